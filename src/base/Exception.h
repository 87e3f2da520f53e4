#pragma once

#include <stdexcept>
#include <string>

namespace vrok {

// The platform's errors. Only their messages are used; the program's own code raises none.
class Exception : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vrok
