#include "discovery/SaveLocation.h"

#include <algorithm>
#include <set>

#include "discovery/Paths.h"
#include "text/Ascii.h"

namespace vrok {

namespace {

// The slot numbers beyond 10 of the SLOTnn folders in a save folder.
void collectExtraSlots(FileSystem& files, const std::string& saveFolder, std::set<long long>& numbers)
{
    for (const std::string& name : FolderNames(files, saveFolder)) {
        const std::string digits = LowerAscii(name).substr(std::min<std::size_t>(4, name.size()));
        if (name.size() <= 4 || LowerAscii(name.substr(0, 4)) != "slot" || digits.size() > 9 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            continue;
        }
        const long long number = std::stoll(digits);
        // Only the names the game writes, so the slot's own path finds the folder again.
        if (number > 10 && std::to_string(number) == digits && IsFolder(files, JoinPath(saveFolder, name))) {
            numbers.insert(number);
        }
    }
}

// The path as it lies on disk, found as Wine finds the game's files; of a path that is not all there, what is
// found of it and the rest as written. Windows ignores case itself.
std::string foundOnDisk(FileSystem& files, const std::string& path, char separator)
{
#ifdef _WIN32
    (void)files;
    (void)separator;
    return path;
#else
    if (separator != '/') {
        return path;
    }
    for (std::size_t end = path.size(); end != std::string::npos && end > 0; end = path.rfind('/', end - 1)) {
        const std::string found = ResolveCaseBlind(files, path.substr(0, end));
        if (files.status(found).kind != FileKind::None) {
            return found + path.substr(end);
        }
    }
    return path;
#endif
}

} // namespace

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
    // A save given alone is the one slot; no others are listed beside it.
    m_extraSlots = game.saveFile.empty() ? ExtraSlotTexts(game, *m_files) : std::vector<std::string>();
    m_loneSlot.clear();
    if (!game.saveFile.empty()) {
        const char* separators = separator == '\\' ? "\\/" : "/";
        const std::size_t end = game.saveFile.find_last_of(separators);
        const std::string folder = end == std::string::npos ? std::string() : game.saveFile.substr(0, end);
        const std::size_t start = folder.find_last_of(separators);
        m_loneSlot = start == std::string::npos ? folder : folder.substr(start + 1);
    }
}

std::vector<std::string> SaveLocation::SlotTexts() const
{
    if (!m_game.saveFile.empty()) {
        return {m_loneSlot};
    }
    std::vector<std::string> texts;
    for (int slot = 1; slot <= 10; ++slot) {
        texts.push_back((slot < 10 ? "0" : "") + std::to_string(slot));
    }
    texts.insert(texts.end(), m_extraSlots.begin(), m_extraSlots.end());
    return texts;
}

std::string SaveLocation::SaveFilePath(const std::string& slotText) const
{
    if (!m_game.saveFile.empty()) {
        return m_game.saveFile; // the one slot there is
    }
    const std::string file = slotText + m_separator + "save.dat";
    if (!m_virtualStoreBasePath.empty() && IsFile(m_virtualStoreBasePath + file, *m_files)) {
        return m_virtualStoreBasePath + file;
    }
    return foundOnDisk(*m_files, m_slotBasePath + file, m_separator);
}

std::vector<std::string> ExtraSlotTexts(const FoundGame& game, FileSystem& files)
{
    std::set<long long> numbers;
    collectExtraSlots(files, game.saveFolder, numbers);
    collectExtraSlots(files, game.virtualStoreFolder, numbers);
    std::vector<std::string> texts;
    texts.reserve(numbers.size());
    for (const long long number : numbers) {
        texts.push_back(std::to_string(number));
    }
    return texts;
}

} // namespace vrok
