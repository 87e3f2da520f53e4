/*
 * Copies only after holds confirms the whole range lies inside, so reads are never partial.
 */
#include "platform/ByteSource.h"

#include <cstring>

namespace vrok {

bool ContiguousBytes::readAt(std::uint64_t offset, char* buffer, std::size_t count)
{
    if (!holds(offset, count)) {
        return false;
    }
    std::memcpy(buffer, m_data + offset, count);
    return true;
}

} // namespace vrok
