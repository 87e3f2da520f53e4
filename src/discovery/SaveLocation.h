#pragma once

#include <string>
#include <vector>

#include "discovery/GameFinder.h"

namespace vrok {

// The texts of the slots beyond 10 whose SLOTnn folder exists, in number order ("11", "250").
std::vector<std::string> ExtraSlotTexts(const FoundGame& game, FileSystem& files = NativeFileSystem());

// Where the slots' save files lie: the game's save folder + "<sep>slot".
class SaveLocation {
public:
    // Looks at the slots in `files`, which outlive it.
    explicit SaveLocation(FileSystem& files = NativeFileSystem()) : m_files(&files) {}

    // Sets SlotBasePath from the install path, whatever it is (an empty one included): its data<sep>savegame.
    void LocateSaveGames(const std::string& installPath, char separator);

    // Sets SlotBasePath from the game's save folder, and notes the slots beyond 10 whose folders exist now.
    void LocateSaveGames(const FoundGame& game, char separator);

    // The lone save, when one was given. Else SlotBasePath + slot text + "<sep>save.dat", nothing added or removed,
    // spelled as the file lies on disk (the game's SLOT01/SAVE.DAT; of a missing file, what is found of its path); the
    // VirtualStore's copy instead when Windows redirects the game's saves and that slot's file is there.
    std::string SaveFilePath(const std::string& slotText) const;

    const std::string& SlotBasePath() const { return m_slotBasePath; }

    // The game the saves belong to (the game folder empty when none was found).
    const FoundGame& Game() const { return m_game; }

    // "11", "250": the slots after 10 that the slot box lists too.
    const std::vector<std::string>& ExtraSlots() const { return m_extraSlots; }

    // The name of the folder of a save given alone (FoundGame::saveFile), the one slot; empty otherwise.
    const std::string& LoneSlot() const { return m_loneSlot; }

    // The slot box's texts: 01 to 10 and the extra slots, or the lone save's one.
    std::vector<std::string> SlotTexts() const;

private:
    FileSystem* m_files;
    FoundGame m_game;
    std::string m_slotBasePath;
    std::string m_virtualStoreBasePath;
    std::vector<std::string> m_extraSlots;
    std::string m_loneSlot;
    char m_separator = '\\';
};

} // namespace vrok
