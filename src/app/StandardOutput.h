#pragma once

#include <streambuf>
#include <string>

namespace vrok {

// The program's standard output through the C library's, keeping why its first write failed: a full disk or a
// closed pipe must not pass for a whole listing.
class StandardOutput final : public std::streambuf {
public:
    // Writes out what is still buffered; false when any write failed.
    bool finish();

    // The system's reason for the first failed write; empty while none failed.
    const std::string& failure() const { return m_failure; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    void noteFailure();

    std::string m_failure;
};

} // namespace vrok
