/*
 * Builds the game's search order as a list of places, folders and opened DAT2 archives, and
 * answers lookups of a game path against them in that order. open() clears the places and appends
 * them from highest priority down: the patch folder, the mods of mods_order.txt, patchNNN.dat
 * archives, then the master archive; the first broken archive stops it. whereIs() and read() walk
 * the places front to back and stop at the first that has the name. Archives are searched through
 * their own index, and folders through per-place listings filled on first use, so each folder is
 * listed from the disk at most once.
 */
#include "gamedata/GameData.h"

#include "platform/CaseBlindLookup.h"
#include "text/Ascii.h"
#include "text/CaseFolding.h"
#include "text/Utf8.h"

#include <algorithm>
#include <optional>

namespace vrok {

bool GameData::isPlainFile(const std::string& path)
{
    return m_files->status(path).kind == FileKind::PlainFile;
}

Failure GameData::open(const FoundGame& game)
{
    // open() may run again on the same object; clearing first keeps an earlier game's places out
    // of the new order.
    m_places.clear();
    // An empty language becomes "english", the same default GameConfig carries.
    m_config = GameConfig{game.masterDat, game.patchFolder, game.language.empty() ? "english" : game.language};
    const std::string& gameFolder = game.gameFolder;
    std::string text;
    Failure failure;

    // Added first, so its loose files win over every mod and archive; when there is no such folder
    // it is skipped without a failure.
    if (m_files->status(game.patchFolder).kind == FileKind::Folder) {
        addFolder(game.patchFolder);
    }

    // sfall's mods: a later line of mods_order.txt wins over an earlier one.
    const std::string modsFolder = FindCaseBlind(*m_files, gameFolder, "mods");
    const std::string order =
        modsFolder.empty() ? std::string() : FindCaseBlind(*m_files, modsFolder, "mods_order.txt");
    // A missing mods folder, a missing order file or one that cannot be read leaves the mods out;
    // that read's failure is not returned.
    if (!order.empty() && m_files->readWhole(order, text, failure)) {
        std::vector<std::string> mods;
        for (std::string_view line : SplitLines(text)) {
            line = TrimAscii(line);
            // A line holding ';' or '#' anywhere is skipped whole, not cut at the sign: "a.dat ;
            // note" is dropped.
            if (line.empty() || line.find_first_of(";#") != std::string_view::npos) {
                continue;
            }
            const std::string mod = FindCaseBlind(*m_files, modsFolder, line);
            if (!mod.empty()) {
                mods.push_back(mod);
            }
        }
        // Walked from the last line back, so a later line's place lands earlier in m_places and is
        // searched first. A name that is neither folder nor plain file is skipped, and a broken
        // mod archive ends open() with the places added so far.
        for (auto mod = mods.rbegin(); mod != mods.rend(); ++mod) {
            const FileKind kind = m_files->status(*mod).kind;
            if (kind == FileKind::Folder) {
                addFolder(*mod);
            } else if (kind == FileKind::PlainFile) {
                if (Failure broken = addArchive(*mod)) {
                    return broken;
                }
            }
        }
    }

    // patchNNN.dat: a higher number wins.
    std::vector<std::pair<std::string, std::string>> patchArchives;
    std::vector<std::string> names;
    m_files->list(gameFolder, names);
    for (const std::string& name : names) {
        const std::string normal = NormalGameName(name);
        // "patch001.dat" is 12 characters: "patch", three digits at 5 to 7, ".dat". "Patch001.DAT"
        // matches through its normal form; "patch1.dat" does not.
        if (normal.size() == 12 && normal.starts_with("patch") && normal.ends_with(".dat") &&
            std::all_of(normal.begin() + 5, normal.begin() + 8, [](char c) { return c >= '0' && c <= '9'; }) &&
            isPlainFile(JoinPath(gameFolder, name))) {
            patchArchives.emplace_back(normal, JoinPath(gameFolder, name));
        }
    }
    // Descending by normal name; the fixed three digits make string order numeric order, so
    // patch002.dat comes before patch001.dat.
    std::sort(patchArchives.rbegin(), patchArchives.rend());
    for (const auto& patch : patchArchives) {
        if (Failure broken = addArchive(patch.second)) {
            return broken;
        }
    }

    // A master archive that is not there (or not a plain file) leaves the game to its other places.
    return isPlainFile(game.masterDat) ? addArchive(game.masterDat) : Failure();
}

// Only an archive whose directory opens is appended. A map that fails gives ArchiveCannotOpen; an
// open() failure gets the path as its subject, which Dat2Archive leaves to the caller.
Failure GameData::addArchive(const std::string& path)
{
    auto archive = std::make_unique<Dat2Archive>();
    std::unique_ptr<ByteSource> bytes = m_files->map(path);
    if (bytes == nullptr) {
        return {Failure::Kind::ArchiveCannotOpen, path};
    }
    if (Failure broken = archive->open(std::move(bytes))) {
        broken.subject = path;
        return broken;
    }
    Place place;
    place.path = path;
    place.archive = std::move(archive);
    m_places.push_back(std::move(place));
    return {};
}

void GameData::addFolder(const std::string& path)
{
    Place place;
    place.path = path;
    m_places.push_back(std::move(place));
}

// Each folder is listed once: a name is then found in any case without a look at the disk.
const GameData::Listing& GameData::listing(Place& place, const std::string& folder)
{
    const auto known = place.listings.find(folder);
    if (known != place.listings.end()) {
        return known->second;
    }
    // operator[] makes the entry before the listing, so a folder that lists as empty is cached as
    // well.
    Listing& listing = place.listings[folder];
    std::vector<std::string> names;
    m_files->list(folder, names);
    for (std::string& name : names) {
        // When names fold alike, such as "Foo" and "foo", the byte-smallest is kept: 'F' sorts
        // before 'f', so "Foo".
        auto [smallest, added] = listing.byFoldedName.try_emplace(FoldedName(name), name);
        if (!added && name < smallest->second) {
            smallest->second = name;
        }
        // Moved only after try_emplace has copied it into the map.
        listing.names.insert(std::move(name));
    }
    return listing;
}

// FindCaseBlind's rule over the listings: the exact spelling first, else the smallest name the same in any case.
std::string GameData::findInFolder(Place& place, std::string_view name)
{
    // Walks the name one part at a time, split at '/' or '\', matching each against its folder's
    // listing and joining the matched spelling. "proto/items" can become "PROTO/Items". A missing
    // part gives empty; the result is not checked to be a file.
    std::string path = place.path;
    while (true) {
        const std::size_t end = name.find_first_of("/\\");
        const std::string part(name.substr(0, end));
        const Listing& names = listing(place, path);
        if (names.names.contains(part)) {
            path = JoinPath(path, part);
        } else if (const auto found = names.byFoldedName.find(FoldedName(part)); found != names.byFoldedName.end()) {
            path = JoinPath(path, found->second);
        } else {
            return {};
        }
        if (end == std::string_view::npos) {
            return path;
        }
        name.remove_prefix(end + 1);
    }
}

// Walks the places as read() does, so it names the place read() would use: an archive's path with
// the entry's shown name, or the loose file's path.
std::string GameData::whereIs(std::string_view name)
{
    for (Place& place : m_places) {
        if (place.archive != nullptr) {
            if (const std::optional<Dat2Archive::Entry> entry = place.archive->find(name)) {
                return place.path + " (" + ShownName(entry->name) + ")";
            }
        } else if (std::string path = findInFolder(place, name); isPlainFile(path)) {
            return path;
        }
    }
    return {};
}

bool GameData::read(std::string_view name, std::string& contents, Failure& failure)
{
    // Cleared so that false with no failure means the name is nowhere.
    failure = {};
    for (Place& place : m_places) {
        if (place.archive != nullptr) {
            if (const std::optional<Dat2Archive::Entry> entry = place.archive->find(name)) {
                // An archive that has the entry but cannot read it ends the search; later places
                // are not tried.
                if (Failure broken = place.archive->read(*entry, contents)) {
                    broken.subject = place.path;
                    failure = std::move(broken);
                    return false;
                }
                return true;
            }
            continue;
        }
        // Plain files only: a folder or a pipe of that name is no file of the game's.
        const std::string path = findInFolder(place, name);
        const FileStatus file = m_files->status(path);
        if (file.kind != FileKind::PlainFile) {
            continue;
        }
        // Checked before reading: a 5 MB file is over the 4 MB limit, and the message carries "4"
        // (4 << 20, shifted back by 20).
        if (file.size > kLargestGameFile) {
            failure = {Failure::Kind::GameFileTooLarge, path, {std::to_string(kLargestGameFile >> 20)}};
            return false;
        }
        // readWhole's own failure is dropped for GameFileUnreadable with the path.
        if (Failure unread; !m_files->readWhole(path, contents, unread)) {
            failure = {Failure::Kind::GameFileUnreadable, path};
            return false;
        }
        return true;
    }
    return false;
}

} // namespace vrok
