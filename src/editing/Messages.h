#pragma once

#include <string>

#include "base/Failure.h"

namespace vrok {

// The editor's texts for every failure the layers below report, for the windows and the tools alike: the one
// place a message is written.
std::string MessageText(const Failure& failure);

} // namespace vrok
