#pragma once

// GoogleTest shows a failure as the text the user would read, so a wrong kind or subject reads plainly.

#include <ostream>

#include "base/Failure.h"
#include "discovery/GameFinder.h"
#include "editing/Messages.h"

// In Failure's own namespace, the one place of the testkit outside vrok::test: GoogleTest finds the operator
// there by argument-dependent lookup.
namespace vrok {

inline std::ostream& operator<<(std::ostream& os, const Failure& failure)
{
    return os << (failure ? '"' + MessageText(failure) + '"' : std::string("no failure"));
}

inline void PrintTo(const PassedOver& passed, std::ostream* os)
{
    *os << passed.source << ": " << passed.reason;
}

} // namespace vrok
