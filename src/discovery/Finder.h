#pragma once

// The lookup's sources, for the units of discovery alone: the command line and the program's folder
// (GameFinder.cpp), the registry and the stores (StoreSources.cpp).

#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "discovery/GameFinder.h"

namespace vrok {

// Runs the sources in the lookup's order, each game folder once.
class Finder {
public:
    Finder(const GameSearch& search, bool firstOnly) : m_search(search), m_firstOnly(firstOnly) {}

    std::vector<FoundGame> run();

    // The candidates passed over by run(), in the order they were looked at.
    std::vector<PassedOver> takePassedOver() { return std::move(m_passedOver); }

    // Whether the command line's path named a game, a copy of the saves or a save file; known once run() ran.
    bool commandLineFound() const { return m_commandLineFound; }

private:
    // A source that fails for any reason is skipped; the next one is looked at. None once the first game is
    // all that was asked for and it is found.
    template <typename Source>
    void tolerant(Source source);

    FileSystem& files() const { return *m_search.files; }

    void passOver(const std::string& how, Failure reason) { m_passedOver.push_back({how, std::move(reason)}); }

    // A store or configuration file read whole; why it was not read is noted unless it is not there at all.
    std::string readStoreFile(const std::string& how, const std::string& path, std::uintmax_t maxSize);

    void add(const std::string& how, const std::string& folder, const std::string& winePrefix);

    // The folder a source named, when it is a game folder; passed over otherwise, and why.
    void addGameFolder(const std::string& how, const std::string& folder, const std::string& winePrefix);

    // The folder itself when it is the game's, else the nearest folder above it that is; failing both, a copy of
    // the saves alone (a path through data/SAVEGAME) is taken as the game folder above its data folder; failing
    // that too, a save file (a SAVE.DAT) is taken alone.
    void commandLine();

    void addSaveFile(const std::filesystem::path& file);

    void registrySources(GameRegistry& registry);

    // Steam's own folder is its first library; libraryfolders.vdf lists the others, SD cards too.
    void steamHome(const std::string& home, const std::string& how,
                   const std::function<std::string(const std::string&)>& localPath, const std::string& winePrefix);

    void steamLibrary(const std::string& library, const std::string& how, const std::string& winePrefix);

    void linuxSteam();

    void heroic();

    void lutris();

    // Lutris writes `~` for the home folder at the start of its paths, as a shell would.
    std::string fromLutrisHome(const std::string& path) const;

    void lutrisGame(const std::string& file);

    void programFolder();

    const GameSearch& m_search;
    const bool m_firstOnly;
    std::vector<FoundGame> m_found;
    std::vector<PassedOver> m_passedOver;
    std::set<std::string> m_seen;
    std::set<std::string> m_steamHomes;
    bool m_commandLineFound = false;
};

template <typename Source>
void Finder::tolerant(Source source)
{
    if (m_firstOnly && !m_found.empty()) {
        return;
    }
    try {
        source();
    } catch (const std::exception&) {
    }
}

} // namespace vrok
