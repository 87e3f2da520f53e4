/*
 * Converts a save's name to UTF-8: code page 1250 without a found game, else its language's,
 * defaulting to english.
 */
#include "editing/SaveName.h"

#include "text/CodePages.h"

namespace vrok {

std::string SaveNameToUtf8(std::string_view name, const FoundGame& game)
{
    if (game.how.empty() || game.gameFolder.empty()) {
        return CodePageToUtf8(name, CodePage::Cp1250);
    }
    return CodePageToUtf8(name, CodePageOfLanguage(game.language.empty() ? "english" : game.language));
}

} // namespace vrok
