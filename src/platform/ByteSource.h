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

protected:
    // Whether `count` bytes at `offset` lie inside the source: no read reaches past its end.
    bool holds(std::uint64_t offset, std::size_t count) const { return offset <= size() && count <= size() - offset; }
};

// Bytes in one piece of memory that the source holds for as long as it lives (a mapped view, a string).
class ContiguousBytes : public ByteSource {
public:
    std::uint64_t size() const override { return m_size; }
    bool readAt(std::uint64_t offset, char* buffer, std::size_t count) override;
    const char* contiguous() const override { return m_data; }

protected:
    ContiguousBytes(const char* data, std::uint64_t size) : m_data(data), m_size(size) {}
    void view(const char* data, std::uint64_t size)
    {
        m_data = data;
        m_size = size;
    }

private:
    const char* m_data;
    std::uint64_t m_size;
};

class MemoryBytes final : public ContiguousBytes {
public:
    explicit MemoryBytes(std::string bytes) : ContiguousBytes(nullptr, 0), m_bytes(std::move(bytes))
    {
        view(m_bytes.data(), m_bytes.size());
    }
    MemoryBytes(const MemoryBytes&) = delete;
    MemoryBytes& operator=(const MemoryBytes&) = delete;

private:
    std::string m_bytes;
};

} // namespace vrok
