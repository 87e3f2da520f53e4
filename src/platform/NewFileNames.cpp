/*
 * Names the temporary files made beside a file before they replace it, and recognises such names
 * again, so both sides keep one spelling rule.
 */
#include <algorithm>

#include "platform/FileSystem.h"

namespace vrok {

namespace {

constexpr std::uint32_t kNewFileNumbers = 1000000;
constexpr std::string_view kNewFileEnd = ".tmp";

} // namespace

std::string NewFileName(std::string_view name, std::uint32_t number)
{
    // The modulo keeps the number to six digits at most, as IsNewFileName expects: SAVE.DAT with
    // 1234567 gives SAVE.DAT.234567.tmp.
    return std::string(name) + "." + std::to_string(number % kNewFileNumbers) + std::string(kNewFileEnd);
}

bool IsNewFileName(std::string_view name, std::string_view candidate)
{
    // The size test needs at least one character between the dot and .tmp, so SAVE.DAT..tmp is
    // refused.
    if (candidate.size() <= name.size() + 1 + kNewFileEnd.size() || !candidate.starts_with(name) ||
        candidate[name.size()] != '.' || !candidate.ends_with(kNewFileEnd)) {
        return false;
    }
    const std::string_view number =
        candidate.substr(name.size() + 1, candidate.size() - name.size() - 1 - kNewFileEnd.size());
    // Any one to six ASCII digits pass, leading zeros included.
    return number.size() <= 6 && std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool FileSystem::isNewFileName(std::string_view name, std::string_view candidate) const
{
    return IsNewFileName(name, candidate);
}

} // namespace vrok
