#pragma once

#include <string>

#include "base/Failure.h"
#include "savegame/SaveGame.h"

namespace vrok {

// The editor's texts for every failure the layers below report, for the windows and the tools alike: the one
// place a message is written.
std::string MessageText(const Failure& failure);

// What a Save that did not happen says; empty when it was written.
std::string WriteMessage(WriteResult result, const SaveGame& save);

} // namespace vrok
