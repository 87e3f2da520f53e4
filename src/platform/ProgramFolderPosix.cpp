/*
 * Finds the program's folder through the /proc/self/exe link, keeping the path up to and including
 * its last slash.
 */
#include "platform/ProgramFolder.h"

#include <unistd.h>

#include <string>

namespace vrok {

namespace {

// The kernel's own, already resolved path of the running program file.
std::string programFile()
{
    std::string buffer(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return {};
        }
        // readlink adds no NUL and cuts a long path short, so a result that fills the buffer is
        // read again into one twice the size.
        if (static_cast<std::size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<std::size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

std::string ProgramFolder()
{
    const std::string file = programFile();
    const std::size_t slash = file.rfind('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
}

} // namespace vrok
