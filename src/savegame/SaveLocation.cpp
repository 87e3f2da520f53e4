#include "savegame/SaveLocation.h"

namespace vrok {

void SaveLocation::LocateSaveGames(const std::string& installPath, char separator)
{
    m_separator = separator;
    // Taken as it is: a closing separator stays, an empty path stays empty.
    m_slotBasePath = installPath;
    m_slotBasePath += separator;
    m_slotBasePath += "data";
    m_slotBasePath += separator;
    m_slotBasePath += "savegame";
    m_slotBasePath += separator;
    m_slotBasePath += "slot";
}

std::string SaveLocation::SaveFilePath(const std::string& slotText) const
{
    std::string path = m_slotBasePath;
    path += slotText;
    path += m_separator;
    path += "save.dat";
    return path;
}

} // namespace vrok
