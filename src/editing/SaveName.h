#pragma once

#include <string>
#include <string_view>

#include "discovery/GameFinder.h"

namespace vrok {

// The save's name as UTF-8. The game writes it in the code page of its language, as it does its item names (1250
// for Czech, Polish and Hungarian, 1251 for Russian, 1252 otherwise); with no game found (a save given alone
// included), code page 1250.
std::string SaveNameToUtf8(std::string_view name, const FoundGame& game);

} // namespace vrok
