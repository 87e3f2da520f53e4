#pragma once

#include <string>

#include "base/Failure.h"

namespace vrok {

// The editor's texts for every failure the layers below report, for the windows and the tools alike: the one
// place a message is written.
std::string MessageText(const Failure& failure);
// A Save of two files whose second write failed: why, then which file was written and which was not.
std::string PartlyWrittenText(const Failure& failure, const std::string& written, const std::string& notWritten);

} // namespace vrok
