#pragma once

#include <string>

namespace vrok {

// Where the slots' save files lie: the game's folder + "<sep>data<sep>savegame<sep>slot".
class SaveLocation {
public:
    // Sets SlotBasePath from the install path, whatever it is (an empty one included).
    void LocateSaveGames(const std::string& installPath, char separator);

    // SlotBasePath + slot text + "<sep>save.dat", nothing added or removed.
    std::string SaveFilePath(const std::string& slotText) const;

    const std::string& SlotBasePath() const { return m_slotBasePath; }

private:
    std::string m_slotBasePath;
    char m_separator = '\\';
};

} // namespace vrok
