#pragma once

// GoogleTest shows a failure as the text the user would read, so a wrong kind or subject reads plainly.

#include <ostream>

#include "base/Failure.h"
#include "editing/Messages.h"

namespace vrok {

inline std::ostream& operator<<(std::ostream& os, const Failure& failure)
{
    return os << (failure ? '"' + MessageText(failure) + '"' : std::string("no failure"));
}

} // namespace vrok
