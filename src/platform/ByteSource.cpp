#include "platform/ByteSource.h"

#include <cstring>

namespace vrok {

bool MemoryBytes::readAt(std::uint64_t offset, char* buffer, std::size_t count)
{
    if (offset > m_bytes.size() || count > m_bytes.size() - offset) {
        return false;
    }
    std::memcpy(buffer, m_bytes.data() + offset, count);
    return true;
}

} // namespace vrok
