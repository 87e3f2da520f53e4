/*
 * Sends each character and block to the C library's stdout and records the reason for the first
 * failed write; finish flushes and tells whether any write failed.
 */
#include "app/StandardOutput.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vrok {

bool StandardOutput::finish()
{
    sync();
    return m_failure.empty();
}

StandardOutput::int_type StandardOutput::overflow(int_type c)
{
    // An eof argument carries no character; not_eof answers success.
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    if (std::fputc(traits_type::to_char_type(c), stdout) == EOF) {
        noteFailure();
        return traits_type::eof();
    }
    return c;
}

std::streamsize StandardOutput::xsputn(const char* text, std::streamsize count)
{
    const std::size_t written = std::fwrite(text, 1, static_cast<std::size_t>(count), stdout);
    // A short write is recorded, and returning the shorter count lets the stream see it too.
    if (written != static_cast<std::size_t>(count))
        noteFailure();
    return static_cast<std::streamsize>(written);
}

int StandardOutput::sync()
{
    if (std::fflush(stdout) != 0) {
        noteFailure();
        return -1;
    }
    return 0;
}

void StandardOutput::noteFailure()
{
    // Only the first failure's reason is kept; an errno of 0 gives a plain text.
    if (m_failure.empty())
        m_failure = errno != 0 ? std::strerror(errno) : "write error";
}

} // namespace vrok
