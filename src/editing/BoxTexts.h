#pragma once

#include <string_view>

namespace vrok {

// The texts of the boxes both windows show, UTF-8.
inline constexpr std::string_view kSaveChangesText = "Save changes?";
inline constexpr std::string_view kConfirmTitle = "Confirm";

// The authorship notice the Info box shows.
inline constexpr std::string_view kAuthorshipNotice = "Vrok 1.01\n"
                                                      "Editor of the player's inventory in Fallout 2 saved games:\n"
                                                      "add any item, remove an entry, exchange an item for another\n"
                                                      "of its kind or change its count.\n"
                                                      "\n"
                                                      "Free software under the MIT licence, without any warranty.";

} // namespace vrok
