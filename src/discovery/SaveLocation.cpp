#include "discovery/SaveLocation.h"

namespace vrok {

void SaveLocation::LocateSaveGames(const std::string& installPath, char separator)
{
    // Taken as it is: a closing separator stays, an empty path stays empty.
    LocateSaveGames(InstalledGame(installPath, separator), separator);
}

void SaveLocation::LocateSaveGames(const FoundGame& game, char separator)
{
    m_game = game;
    m_separator = separator;
    m_slotBasePath = game.saveFolder + separator + "slot";
    m_virtualStoreBasePath =
        game.virtualStoreFolder.empty() ? std::string() : game.virtualStoreFolder + separator + "slot";
    m_extraSlots = ExtraSlotTexts(game);
}

std::string SaveLocation::SaveFilePath(const std::string& slotText) const
{
    const std::string file = slotText + m_separator + "save.dat";
    if (!m_virtualStoreBasePath.empty() && IsFile(m_virtualStoreBasePath + file)) {
        return m_virtualStoreBasePath + file;
    }
    return m_slotBasePath + file;
}

} // namespace vrok
