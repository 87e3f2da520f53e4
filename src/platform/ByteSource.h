#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vrok {

// Bytes that can be read at any position: a mapped file, or bytes in memory.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads exactly `count` bytes at `offset`; false when that is not possible.
    virtual bool readAt(std::uint64_t offset, char* buffer, std::size_t count) = 0;
    // All `size()` bytes in one piece of memory, when the source has them so (bytes in memory, a mapped file);
    // null otherwise. Readers then take their bytes from there instead of copying them.
    virtual const char* contiguous() const { return nullptr; }
};

class MemoryBytes final : public ByteSource {
public:
    explicit MemoryBytes(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::uint64_t size() const override { return m_bytes.size(); }
    bool readAt(std::uint64_t offset, char* buffer, std::size_t count) override;
    const char* contiguous() const override { return m_bytes.data(); }

private:
    std::string m_bytes;
};

} // namespace vrok
