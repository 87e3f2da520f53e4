/*
 * Exercises FindGames and LocateGame on temporary folders across each source of a game: a
 * command-line path, a Wine prefix's registry, Steam libraries, launcher files in the home folder
 * and the program's own folder. It checks the order of the results, that each folder appears once,
 * and how malformed, oversized or non-text inputs are passed over or reported. FindGames returns
 * every game found in source order and can fill a list of passed-over failures; LocateGame returns
 * one game, falling back to a registry value or carrying a failure. The fixture builds a fake
 * home, Wine prefixes and Steam folders below one temporary root, and SaveLocation is checked on
 * what the lookups return.
 */
#include "discovery/GameFinder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "discovery/SaveLocation.h"
#include "testkit/FailurePrinter.h"
#include "testkit/FileTrees.h"
#include "testkit/TempFolder.h"

namespace vrok {
namespace {

using test::TempFolder;

// A folder the way each store leaves it: the game's executable and whatever else the case needs.
std::string makeGame(const TempFolder& root, const std::string& folder, const std::string& cfg = {})
{
    // A folder holding fallout2HR.exe is taken as a game folder; the "MZ" content is only a stub.
    root.write(folder + "/fallout2HR.exe", "MZ");
    if (!cfg.empty()) {
        root.write(folder + "/fallout2.cfg", cfg);
    }
    return root.path(folder);
}

// The language the game's texts and saves are in, from the configuration that places the saves.
TEST(FindGames, TheGamesLanguageFromItsConfiguration)
{
    // Only the language in [system] counts, not the one in [sound]; a ConfigFile in ddraw.ini
    // replaces fallout2.cfg, so rp.cfg's language wins over czech.
    const struct {
        const char* name;
        std::string cfg;
        std::string ddraw;
        std::string language;
    } cases[] = {
        {"none", "", "", ""},
        {"fallout2.cfg", "[sound]\nlanguage=german\n[system]\nlanguage=russian\n", "", "russian"},
        {"sfall's ConfigFile", "[system]\nlanguage=czech\n", "[Misc]\nConfigFile=rp.cfg\n", "polish"},
    };
    // Each case gets its own temporary game folder, so no earlier case's files can leak in.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder game;
        game.write("fallout2.exe", "MZ");
        if (!c.cfg.empty()) {
            // The name is written in upper case; the configuration must be found whatever the case
            // of its name.
            game.write("FALLOUT2.CFG", c.cfg);
        }
        game.write("rp.cfg", "[system]\nlanguage=polish\n");
        if (!c.ddraw.empty()) {
            game.write("ddraw.ini", c.ddraw);
        }
        GameSearch search;
        search.commandLinePath = game.path();
        // The command-line folder is the only source set here, so exactly one game is expected.
        const std::vector<FoundGame> games = FindGames(search);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].language, c.language);
        // LocateGame must report the same language as the single FindGames result.
        EXPECT_EQ(LocateGame(search).language, c.language);
    }
}

#ifndef _WIN32

// Formats each result as its how and folder so that order and folders compare in one vector; an
// empty folder leaves a trailing space.
std::vector<std::string> hows(const std::vector<FoundGame>& games)
{
    std::vector<std::string> out;
    out.reserve(games.size());
    for (const FoundGame& game : games) {
        out.push_back(game.how + " " + game.gameFolder);
    }
    return out;
}

// Fake homes and prefixes below one folder; nothing of the real home is looked at.
class GameFinderTest : public testing::Test {
protected:
    // Only home and separator are set; a test adds a registry, a command line or a program folder
    // when it needs one.
    GameSearch search() const
    {
        GameSearch s;
        s.home = m_root.path("home");
        s.separator = '/';
        return s;
    }

    // A Wine prefix with drive c: where Wine puts it, its registry files holding `machine` and `user`.
    std::string makePrefix(const std::string& name, const std::string& machine, const std::string& user = {})
    {
        std::string prefix = m_root.path(name);
        std::filesystem::create_directories(prefix + "/drive_c");
        std::filesystem::create_directories(prefix + "/dosdevices");
        std::filesystem::create_directory_symlink("../drive_c", prefix + "/dosdevices/c:");
        // z: points at the file system root, so a Z: path in a configuration names a Linux folder.
        std::filesystem::create_directory_symlink("/", prefix + "/dosdevices/z:");
        // The standard headers come first, so an empty machine or user string gives a registry
        // with no keys.
        m_root.write(name + "/system.reg",
                     "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n" + machine);
        m_root.write(name + "/user.reg",
                     "WINE REGISTRY Version 2\n;; All keys relative to \\\\User\\\\S-1-5-21\n\n" + user);
        return prefix;
    }

    // A Steam folder whose libraryfolders.vdf lists itself and `others`.
    void makeSteam(const std::string& steam, const std::vector<std::string>& others)
    {
        // Entry "0" is the Steam folder itself, made absolute; the others are written as given and
        // numbered from 1.
        std::string vdf = "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + m_root.path(steam) + "\"\n\t}\n";
        for (std::size_t i = 0; i < others.size(); ++i) {
            vdf += "\t\"" + std::to_string(i + 1) + "\"\n\t{\n\t\t\"path\"\t\t\"" + others[i] + "\"\n\t}\n";
        }
        m_root.write(steam + "/steamapps/libraryfolders.vdf", vdf + "}\n");
    }

    std::string makeSteamGame(const std::string& library)
    {
        // The manifest's installdir names the folder below steamapps/common where the game is then
        // made.
        m_root.write(library + "/steamapps/appmanifest_38410.acf",
                     "\"AppState\"\n{\n\t\"appid\"\t\t\"38410\"\n\t\"installdir\"\t\t\"Fallout 2\"\n}\n");
        return makeGame(m_root, library + "/steamapps/common/Fallout 2");
    }

    TempFolder m_root;
};

// Doubles every backslash as registry files store them and adds the same suffix appPaths uses:
// "A\B" becomes "[A\\B] " plus that number.
std::string key(const std::string& path)
{
    std::string out;
    for (char c : path) {
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return "[" + out + "] 1797370283\n";
}

TEST_F(GameFinderTest, SteamLibrariesOnAnSdCardWithProtonsPrefix)
{
    const std::string sd = m_root.path("run/media/mmcblk0p1");
    makeSteam("home/.local/share/Steam", {sd, m_root.path("elsewhere")});
    // An install folder in the home library without the game's executable is not counted, so the
    // only result is the one on the card.
    std::filesystem::create_directories(m_root.path("home/.local/share/Steam/steamapps/common/Fallout 2"));
    const std::string game = makeSteamGame("run/media/mmcblk0p1");
    // Proton's prefix holds no App Paths entry; the configuration names the data folder by a Windows path.
    makePrefix("run/media/mmcblk0p1/steamapps/compatdata/38410/pfx", "");
    // The expected save folder shows this Z: path resolved to the card's DATA folder.
    m_root.write("run/media/mmcblk0p1/steamapps/common/Fallout 2/fallout2.cfg",
                 "[system]\nmaster_patches=Z:" + sd + "/steamapps/common/Fallout 2/DATA\n");
    // Created in upper case; the save folder is expected as it is spelled on disk.
    std::filesystem::create_directories(game + "/DATA/SAVEGAME");

    // On failure the ASSERT prints every result through hows.
    const std::vector<FoundGame> games = FindGames(search());
    ASSERT_EQ(games.size(), 1u) << testing::PrintToString(hows(games));
    EXPECT_EQ(games[0].how, "Steam library");
    EXPECT_EQ(games[0].gameFolder, game);
    EXPECT_EQ(games[0].saveFolder, game + "/DATA/SAVEGAME");
}

TEST_F(GameFinderTest, EachLinuxSteamHome)
{
    for (const std::string steam :
         {"home/.steam/steam", "home/.local/share/Steam", "home/.var/app/com.valvesoftware.Steam/.local/share/Steam"}) {
        // Removing home between rounds leaves exactly one Steam home in each round.
        std::filesystem::remove_all(m_root.path("home"));
        makeSteam(steam, {});
        const std::string game = makeSteamGame(steam);
        const std::vector<FoundGame> games = FindGames(search());
        ASSERT_EQ(games.size(), 1u) << steam;
        EXPECT_EQ(games[0].gameFolder, game) << steam;
        // Without a configuration the save folder defaults to data/savegame below the game, though
        // that folder was never made.
        EXPECT_EQ(games[0].saveFolder, game + "/data/savegame") << steam;
    }
}

TEST_F(GameFinderTest, WinePrefixWithGogsKeyAndAnAbsoluteDataFolder)
{
    // Both the key below Wow6432Node and the lower-case value name "path" must be accepted.
    const std::string prefix = makePrefix("wine", key("Software\\Wow6432Node\\GOG.com\\Games\\1440151285") +
                                                      "\"path\"=\"C:\\\\GOG Games\\\\Fallout 2\"\n");
    // The configuration uses CR LF and an upper-case Windows path; the expected save folder is the
    // on-disk data/SaveGame, reached through drive_c.
    const std::string game = makeGame(m_root, "wine/drive_c/GOG Games/Fallout 2",
                                      "[system]\r\nmaster_patches=C:\\GOG GAMES\\FALLOUT 2\\DATA\r\n");
    std::filesystem::create_directories(game + "/data/SaveGame");
    GameSearch s = search();
    // Assigning a WinePrefixRegistry of the prefix to s.registry adds the Wine sources to the
    // search.
    s.registry = WinePrefixRegistry(prefix);
    const std::vector<FoundGame> games = FindGames(s);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].how, "Wine GOG");
    EXPECT_EQ(games[0].gameFolder, game);
    EXPECT_EQ(games[0].saveFolder, game + "/data/SaveGame");
}

// The registry is read in pieces of 64 KiB: a key's line or its value's line cut by a piece's end is read whole.
TEST_F(GameFinderTest, WineKeyAcrossTheRegistryReadsPieces)
{
    const std::string header = "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n";
    const std::string gogKey = key("Software\\GOG.com\\GOGFALLOUT2");
    for (const long shift : {-3L, -1L, 0L, 1L, 20L, -static_cast<long>(gogKey.size()) - 5}) {
        SCOPED_TRACE(shift);
        const std::string start = "[Software\\\\Other] 1\n\"x\"=\"";
        const std::string end = "\"\n\n";
        // filler makes the bytes before the store key total 65536 + shift. At 0 the key starts
        // exactly at a piece's end, the negative shifts cut the key line, the positive ones put
        // the cut before it, and the last shift lands the cut five bytes into the value line.
        const std::size_t filler = static_cast<std::size_t>(65536 + shift) - header.size() - start.size() - end.size();
        // The name differs for each shift, so each round gets its own prefix.
        const std::string name = "wine" + std::to_string(shift + 100);
        std::string machine = start;
        // An unrelated key's long value fills the space up to the cut; the store key and its Path
        // value follow it.
        machine.append(filler, 'a').append(end).append(gogKey).append("\"Path\"=\"C:\\\\GOG\"\n");
        const std::string prefix = makePrefix(name, machine);
        const std::string game = makeGame(m_root, name + "/drive_c/GOG");
        GameSearch s = search();
        s.registry = WinePrefixRegistry(prefix);
        const std::vector<FoundGame> games = FindGames(s);
        ASSERT_EQ(games.size(), 1u);
        EXPECT_EQ(games[0].how, "Wine GOG");
        EXPECT_EQ(games[0].gameFolder, game);
    }
}

TEST_F(GameFinderTest, WineRegistryKeysInOrder)
{
    // The machine registry holds three keys and the user registry Steam's path; App Paths is
    // written last but expected first, so results follow the order of the sources, not of the
    // file.
    const std::string prefix = makePrefix(
        "wine",
        key("Software\\GOG.com\\GOGFALLOUT2") + "\"Path\"=\"C:\\\\GOG\"\n" +
            key("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App 38410") +
            "\"InstallLocation\"=\"c:\\\\program files (x86)\\\\steam\\\\steamapps\\\\common\\\\fallout 2\"\n" +
            key("Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe") +
            "\"Path\"=\"C:\\\\CD\"\n",
        key("Software\\Valve\\Steam") + "\"SteamPath\"=\"c:/program files (x86)/steam\"\n");
    const std::string cd = m_root.path("wine/drive_c/CD"); // App Paths needs only the folder
    std::filesystem::create_directories(cd);
    const std::string gog = makeGame(m_root, "wine/drive_c/GOG");
    // The registry names this folder in lower case; the result is expected with its on-disk
    // mixed-case path, and only once.
    const std::string steam = makeGame(m_root, "wine/drive_c/Program Files (x86)/Steam/steamapps/common/Fallout 2");
    // The library list names D:\, which the d: link below maps to drive_c/Lib.
    m_root.write("wine/drive_c/Program Files (x86)/Steam/steamapps/libraryfolders.vdf",
                 "\"libraryfolders\" { \"1\" { \"path\" \"D:\\\\\" } }");
    std::filesystem::create_directory_symlink(m_root.path("wine/drive_c/Lib"), m_root.path("wine/dosdevices/d:"));
    // A one-line manifest holding only installdir is enough to locate F2 in that library.
    m_root.write("wine/drive_c/Lib/steamapps/appmanifest_38410.acf", "\"AppState\" { \"installdir\" \"F2\" }");
    const std::string library = makeGame(m_root, "wine/drive_c/Lib/steamapps/common/F2");

    GameSearch s = search();
    s.registry = WinePrefixRegistry(prefix);
    EXPECT_EQ(hows(FindGames(s)), (std::vector<std::string>{"Wine App Paths " + cd, "Wine GOG " + gog,
                                                            "Wine Steam " + steam, "Wine Steam library " + library}));
}

TEST_F(GameFinderTest, AppPathsAsBefore)
{
    const std::string appPaths = key("Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe");
    GameSearch s = search();

    // A folder that is not there: the next source, and with none the value as before.
    s.registry = WinePrefixRegistry(makePrefix("a", appPaths + "\"Path\"=\"C:\\\\Gone\\\\\"\n"));
    EXPECT_TRUE(FindGames(s).empty());
    const FoundGame fallback = LocateGame(s);
    EXPECT_EQ(fallback.how, "");
    // The fallback keeps the value's trailing slash, so the save folder below it reads
    // "Gone//data/savegame".
    EXPECT_EQ(fallback.gameFolder, m_root.path("a/drive_c/Gone/"));
    EXPECT_EQ(fallback.saveFolder, m_root.path("a/drive_c/Gone/") + "/data/savegame");

    // Nothing anywhere: no folder, the saves from the root as before.
    s.registry = WinePrefixRegistry(makePrefix("b", ""));
    // With an empty game folder, the default save folder becomes "/data/savegame".
    EXPECT_EQ(LocateGame(s).saveFolder, "/data/savegame");

    // A value that is not text: with no game found, the lookup says why; a game another source finds is taken, and
    // the value is passed over with its failure, as any other key of another type is.
    s.registry = WinePrefixRegistry(makePrefix("c", appPaths + "\"Path\"=dword:00000001\n"));
    const Failure notText(Failure::Kind::RegistryValueNotText, "Path");
    EXPECT_EQ(LocateGame(s).failure, notText);
    // A non-text value leaves no folder at all.
    EXPECT_EQ(LocateGame(s).gameFolder, "");
    makeSteam("home/.steam/steam", {});
    const std::string steam = makeSteamGame("home/.steam/steam");
    std::vector<PassedOver> passedOver;
    // The Steam game is found, while the non-text App Paths value is reported in passedOver.
    EXPECT_EQ(hows(FindGames(s, &passedOver)), std::vector<std::string>{"Steam library " + steam});
    EXPECT_EQ(passedOver.at(0), (PassedOver{"Wine App Paths", notText}));
    EXPECT_EQ(LocateGame(s).gameFolder, steam);
    // Once a game is found, LocateGame carries no failure.
    EXPECT_FALSE(LocateGame(s).failure);
    // A non-text value under the store key is passed over the same way, and the Steam game still
    // stands.
    s.registry = WinePrefixRegistry(makePrefix("d", key("Software\\GOG.com\\GOGFALLOUT2") + "\"Path\"=dword:1\n"));
    EXPECT_EQ(FindGames(s, &passedOver).size(), 1u);
    EXPECT_EQ(passedOver.at(0), (PassedOver{"Wine GOG", notText}));
}

TEST_F(GameFinderTest, HeroicAndLutris)
{
    const std::string heroic = makeGame(m_root, "home/Games/Heroic/Fallout 2");
    const std::string flatpak = makeGame(m_root, "home/Games/Flatpak/Fallout 2");
    // Two installed.json files, one in each launcher configuration folder, name one folder each.
    m_root.write("home/.config/heroic/gog_store/installed.json",
                 R"({"installed":[{"appName":"1440151285","install_path":")" + heroic + R"("}]})");
    m_root.write("home/.var/app/com.heroicgameslauncher.hgl/config/heroic/gog_store/installed.json",
                 R"({"installed":[{"appName":"1440151285","install_path":")" + flatpak + R"("}]})");
    const std::string lutris = makeGame(m_root, "home/Games/fallout-2/drive_c/GOG Games/Fallout 2");
    // The exe path is relative to prefix; joined, they give the game folder.
    m_root.write("home/.config/lutris/games/fallout-2-1650000000.yml",
                 "game:\n  exe: drive_c/GOG Games/Fallout 2/fallout2.exe\n  prefix: " +
                     m_root.path("home/Games/fallout-2") + "\nname: Fallout 2\nrunner: wine\n");
    const std::string other = makeGame(m_root, "home/Games/Other");
    // This entry's exe is not the game's executable, so its folder is not reported although it
    // holds one.
    m_root.write("home/.local/share/lutris/games/other.yml", "game:\n  exe: " + other + "/other.exe\n");
    const std::string shared = makeGame(m_root, "home/Games/Shared");
    // A quoted absolute exe in upper case is still taken.
    m_root.write("home/.local/share/lutris/games/shared.yml", "game:\n  exe: \"" + shared + "/FALLOUT2.EXE\"\n");

    // Expected order: the two installed.json files, then the game files in .config and in
    // .local/share.
    EXPECT_EQ(hows(FindGames(search())), (std::vector<std::string>{"Heroic " + heroic, "Heroic " + flatpak,
                                                                   "Lutris " + lutris, "Lutris " + shared}));
}

// Lutris writes `~` for the home folder in the paths of its game files, and expands it when it starts the game.
TEST_F(GameFinderTest, LutrisPathsFromTheHomeFolder)
{
    const std::string game = makeGame(m_root, "home/Games/fallout-2/drive_c/GOG Games/Fallout 2");
    const std::string byPrefix = makeGame(m_root, "home/Games/f2-prefix/drive_c/Fallout 2");
    const std::string byFolder = makeGame(m_root, "home/Games/f2-folder/Fallout 2");
    const std::string inside = makeGame(m_root, "home/Games/~/Fallout 2");
    const std::string user = makeGame(m_root, "home/Games/~x/Fallout 2");
    // A leading ~ in exe and in prefix stands for the fake home.
    m_root.write("home/.config/lutris/games/a-exe.yml",
                 "game:\n  exe: ~/Games/fallout-2/drive_c/GOG Games/Fallout 2/fallout2.exe\n"
                 "  prefix: ~/Games/fallout-2\n");
    m_root.write("home/.config/lutris/games/b-prefix.yml",
                 "game:\n  exe: drive_c/Fallout 2/fallout2.exe\n  prefix: ~/Games/f2-prefix\n");
    // A quoted working_dir gives the folder that the relative exe is taken from; the HR executable
    // name is accepted as well.
    m_root.write("home/.config/lutris/games/c-folder.yml",
                 "game:\n  exe: Fallout 2/fallout2HR.exe\n  working_dir: \"~/Games/f2-folder\"\n");
    // `~` inside a path, or naming another user's home, is a plain name.
    m_root.write("home/.config/lutris/games/d-inside.yml",
                 "game:\n  exe: Fallout 2/fallout2.exe\n  prefix: " + m_root.path("home/Games/~") + "\n");
    // exe starts with "~x", which is read as a folder name below prefix.
    m_root.write("home/.config/lutris/games/e-user.yml",
                 "game:\n  exe: ~x/Fallout 2/fallout2.exe\n  prefix: " + m_root.path("home/Games") + "\n");

    // Results are expected in the order of the file names, a- to e-.
    EXPECT_EQ(hows(FindGames(search())),
              (std::vector<std::string>{"Lutris " + game, "Lutris " + byPrefix, "Lutris " + byFolder,
                                        "Lutris " + inside, "Lutris " + user}));
}

TEST_F(GameFinderTest, SourcesInOrderEachFolderOnce)
{
    // Each source finds one game; the Steam folder is reached three ways but reported once.
    const std::string prefix =
        makePrefix("wine", key("Software\\GOG.com\\GAMES\\2") + "\"Path\"=\"C:\\\\GOG\\\\Fallout 2\"\n");
    const std::string wine = makeGame(m_root, "wine/drive_c/GOG/Fallout 2");
    makeSteam("home/.steam/steam", {});
    const std::string steam = makeSteamGame("home/.steam/steam");
    // The same folder again through Steam's other home and through Lutris.
    std::filesystem::create_directories(m_root.path("home/.local/share"));
    // A link from the second Steam home to the first reaches the same library again.
    std::filesystem::create_directory_symlink(m_root.path("home/.steam/steam"), m_root.path("home/.local/share/Steam"));
    m_root.write("home/.config/lutris/games/f2.yml", "game:\n  exe: " + steam + "/fallout2HR.exe\n");
    const std::string heroic = makeGame(m_root, "home/Games/Heroic/Fallout 2");
    m_root.write("home/.config/heroic/gog_store/installed.json",
                 R"({"installed":[{"appName":"1440151285","install_path":")" + heroic + R"("}]})");
    const std::string given = makeGame(m_root, "given");
    const std::string own = makeGame(m_root, "tools");

    GameSearch s = search();
    // A save file's path walks up to the given game folder.
    s.commandLinePath = given + "/data/SAVEGAME/SLOT01/SAVE.DAT";
    s.registry = WinePrefixRegistry(prefix);
    // The program folder lies two levels below own, and the result is expected to be own.
    s.programFolder = own + "/vrok/bin/";
    EXPECT_EQ(hows(FindGames(s)),
              (std::vector<std::string>{"command line " + given, "Wine GOG " + wine, "Steam library " + steam,
                                        "Heroic " + heroic, "program folder " + own}));
    // LocateGame takes the first result, the command line's.
    EXPECT_EQ(LocateGame(s).gameFolder, given);

    // Malformed store files take nothing away from the sources after them.
    m_root.write("home/.steam/steam/steamapps/libraryfolders.vdf", "\"libraryfolders\" { \"0\" { \"path");
    m_root.write("home/.steam/steam/steamapps/appmanifest_38410.acf", "{{{{");
    m_root.write("home/.config/heroic/gog_store/installed.json", "{\"installed\": [{\"appName\": ");
    m_root.write("home/.config/lutris/games/f2.yml", "game:\n\texe: [\n");
    // The length argument keeps the embedded null byte; without it the string would end after
    // "[system]".
    m_root.write("given/fallout2.cfg", std::string("[system]\0master_patches=\xff", 25));
    // The system.reg is cut off inside a key's line and its value.
    m_root.write("wine/system.reg", "WINE REGISTRY Version 2\n[Software\\\\GOG.com\\\\GAMES\\\\2\n\"Path\"=\"C:\\\\");
    s.registry = WinePrefixRegistry(prefix); // read again
    const std::vector<FoundGame> games = FindGames(s);
    // The Steam library still yields its folder, while the registry and launcher sources yield
    // none.
    EXPECT_EQ(hows(games),
              (std::vector<std::string>{"command line " + given, "Steam library " + steam, "program folder " + own}));
    // The broken fallout2.cfg leaves the default save folder.
    EXPECT_EQ(games[0].saveFolder, given + "/data/savegame");
}

TEST_F(GameFinderTest, CommandLineWalksUpToTheGameFolder)
{
    const std::string game = makeGame(m_root, "Fallout 2");
    std::filesystem::create_directories(game + "/DATA/SAVEGAME/SLOT03");
    m_root.write("Fallout 2/DATA/SAVEGAME/SLOT03/SAVE.DAT", "");
    // The folder, the folder with a slash, the save folder, a slot, a save, a missing slot's save
    // and the executable all walk up to the same game.
    for (const std::string& path :
         {game, game + "/", game + "/DATA/SAVEGAME", game + "/DATA/SAVEGAME/SLOT03",
          game + "/DATA/SAVEGAME/SLOT03/SAVE.DAT", game + "/DATA/SAVEGAME/SLOT99/SAVE.DAT", game + "/fallout2HR.exe"}) {
        GameSearch s = search();
        s.commandLinePath = path;
        const std::vector<FoundGame> games = FindGames(s);
        ASSERT_EQ(games.size(), 1u) << path;
        EXPECT_EQ(games[0].gameFolder, game) << path;
        // The save folder is spelled as it is on disk, DATA/SAVEGAME.
        EXPECT_EQ(games[0].saveFolder, game + "/DATA/SAVEGAME") << path;
    }
    GameSearch s = search();
    // A path under no game yields nothing.
    s.commandLinePath = m_root.path("elsewhere/x");
    EXPECT_TRUE(FindGames(s).empty());
}

// Saves copied out of the game, without its files: the folder above their data folder stands for the game.
TEST_F(GameFinderTest, CommandLineIntoACopyOfTheSavesAlone)
{
    m_root.write("copy/Data/SaveGame/slot02/SAVE.DAT", "");
    const std::string copy = m_root.path("copy");
    // With no game executable around, the folder above Data stands in as the game folder.
    for (const std::string& path : {copy + "/Data/SaveGame", copy + "/Data/SaveGame/slot02/SAVE.DAT"}) {
        GameSearch s = search();
        s.commandLinePath = path;
        const std::vector<FoundGame> games = FindGames(s);
        ASSERT_EQ(games.size(), 1u) << path;
        EXPECT_EQ(games[0].how, "command line");
        EXPECT_EQ(games[0].gameFolder, copy) << path;
        EXPECT_EQ(games[0].saveFolder, copy + "/Data/SaveGame") << path;
    }
    // A folder only named like a save folder, with no data folder around it, names no game.
    m_root.write("SAVEGAME/SLOT01/SAVE.DAT", "");
    GameSearch s = search();
    s.commandLinePath = m_root.path("SAVEGAME/SLOT01");
    EXPECT_TRUE(FindGames(s).empty());
}

// The command line's cases on the disk and in memory alike: a folder, a slot or a save walked up to the game
// folder; a copy of the saves alone; a save file alone; a path that names none of them.
TEST(CommandLineSource, OnDiskAndInMemory)
{
    for (const test::TreeKind kind : {test::TreeKind::Disk, test::TreeKind::Memory}) {
        SCOPED_TRACE(test::TreeKindName(kind));
        const std::unique_ptr<test::FileTree> tree = kind == test::TreeKind::Disk
                                                         ? test::MakeTree(kind)
                                                         : std::make_unique<test::MemoryTree>("/vrok-only-in-memory");
        tree->write("Fallout 2/fallout2HR.exe", "MZ");
        tree->write("Fallout 2/DATA/SAVEGAME/SLOT03/SAVE.DAT", "");
        tree->write("copy/Data/SaveGame/slot02/SAVE.DAT", "");
        const std::string alone = tree->write("Desktop/backup/SAVE.DAT", "save");
        tree->write("SAVEGAME/SLOT01/SAVE.DAT", "");
        const std::string game = tree->path("Fallout 2");
        const std::string copy = tree->path("copy");
        const struct {
            std::string path;
            std::string gameFolder; // all three empty: nothing found
            std::string saveFolder;
            std::string saveFile;
            bool relative = false; // given from the current folder ("/" in memory)
        } cases[] = {
            {"Fallout 2", game, game + "/DATA/SAVEGAME", ""},
            {"Fallout 2/", game, game + "/DATA/SAVEGAME", ""},
            {"Fallout 2/fallout2HR.exe", game, game + "/DATA/SAVEGAME", ""},
            {"Fallout 2/DATA/SAVEGAME/SLOT03", game, game + "/DATA/SAVEGAME", ""},
            {"Fallout 2/DATA/SAVEGAME/SLOT03/SAVE.DAT", game, game + "/DATA/SAVEGAME", ""},
            {"Fallout 2/DATA/SAVEGAME/SLOT99/SAVE.DAT", game, game + "/DATA/SAVEGAME", ""},
            {"Fallout 2/DATA/../DATA/./SAVEGAME/SLOT03", game, game + "/DATA/SAVEGAME", ""},
            {"Fallout 2/DATA/SAVEGAME/SLOT03", game, game + "/DATA/SAVEGAME", "", true},
            {"copy/Data/SaveGame", copy, copy + "/Data/SaveGame", ""},
            {"copy/Data/SaveGame/slot02/SAVE.DAT", copy, copy + "/Data/SaveGame", ""},
            {"Desktop/backup/SAVE.DAT", "", tree->path("Desktop/backup"), alone},
            {"SAVEGAME/SLOT01", "", "", ""}, // only named like a save folder, no data folder around it
            {"elsewhere/x", "", "", ""},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            GameSearch s;
            s.commandLinePath = tree->path(c.path);
            // On disk the relative path is taken from the current folder; in memory, dropping the
            // leading slash makes it relative to "/".
            if (c.relative) {
                s.commandLinePath = kind == test::TreeKind::Memory
                                        ? s.commandLinePath.substr(1)
                                        : std::filesystem::relative(s.commandLinePath).string();
            }
            s.files = &tree->files();
            s.separator = '/';
            const std::vector<FoundGame> games = FindGames(s);
            // An empty saveFolder marks nothing found; gameFolder could not, since a lone save
            // file has none.
            if (c.saveFolder.empty()) {
                EXPECT_TRUE(games.empty());
                continue;
            }
            ASSERT_EQ(games.size(), 1u);
            EXPECT_EQ(games[0].how, "command line");
            EXPECT_EQ(games[0].gameFolder, c.gameFolder);
            EXPECT_EQ(games[0].saveFolder, c.saveFolder);
            // saveFile is set only for the lone save and stays empty in every other case.
            EXPECT_EQ(games[0].saveFile, c.saveFile);
        }
    }
}

// Store files far larger than any real one are passed over, quietly, and so is a list longer than any real one:
// a hostile or broken file cannot stall the start-up.
TEST_F(GameFinderTest, OversizedStoreFilesAndListsArePassedOver)
{
    const std::string heroic = makeGame(m_root, "Games/Heroic/Fallout 2");
    const std::string json = "{\"installed\": [{\"appName\": \"1440151285\", \"install_path\": \"" + heroic + "\"}]}";
    // The 2 MiB of spaces follow the JSON's closing brace, so only its size differs from the real
    // file.
    const std::string padding(std::size_t{2} * 1024 * 1024, ' ');
    std::vector<std::string> sdLibraries;
    sdLibraries.reserve(100);
    for (int i = 0; i < 100; ++i) {
        // A hundred libraries on the card; library3 and library90 each get a game below.
        sdLibraries.push_back(m_root.path("sd/library" + std::to_string(i)));
    }
    const std::string near = makeSteamGame("sd/library3");
    const std::string far = makeSteamGame("sd/library90");
    const struct {
        const char* name;
        std::string installedJson;
        std::vector<std::string> found;
    } cases[] = {
        {"a real size", json, {"Steam library " + near, "Heroic " + heroic}},
        {"2 MB", json + padding, {"Steam library " + near}},
    };
    makeSteam("home/.local/share/Steam", sdLibraries);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_root.write("home/.config/heroic/gog_store/installed.json", c.installedJson);
        // The far library is expected in neither case, so the list is cut short before its entry.
        EXPECT_EQ(hows(FindGames(search())), c.found);
    }
    (void)far; // the library listed 91st is beyond any real list

    // The same libraries in a libraryfolders.vdf padded past the largest real one: none of them.
    std::string vdf = m_root.read("home/.local/share/Steam/steamapps/libraryfolders.vdf");
    // The tabs go before the closing "}\n", keeping the file well formed while it grows past 2
    // MiB.
    vdf.insert(vdf.size() - 2, std::string(std::size_t{2} * 1024 * 1024, '\t'));
    m_root.write("home/.local/share/Steam/steamapps/libraryfolders.vdf", vdf);
    // The real-size installed.json is put back, so only the launcher's game remains.
    m_root.write("home/.config/heroic/gog_store/installed.json", json);
    EXPECT_EQ(hows(FindGames(search())), std::vector<std::string>{"Heroic " + heroic});
}

// A registry value far longer than any path is passed over; the rest of its key is read as ever.
TEST_F(GameFinderTest, HugeWineRegistryValueIsPassedOver)
{
    // A 1 MiB value comes before the store key's path value.
    const std::string prefix = makePrefix("wine", key("Software\\GOG.com\\Games\\1440151285") + "\"junk\"=\"" +
                                                      std::string(std::size_t{1} * 1024 * 1024, 'a') +
                                                      "\"\n\"path\"=\"C:\\\\GOG Games\\\\Fallout 2\"\n");
    const std::string game = makeGame(m_root, "wine/drive_c/GOG Games/Fallout 2");
    GameSearch s = search();
    s.registry = WinePrefixRegistry(prefix);
    std::vector<PassedOver> passedOver;
    EXPECT_EQ(hows(FindGames(s, &passedOver)), std::vector<std::string>{"Wine GOG " + game});
    // The long line is reported once, naming system.reg, and the path value after it is still
    // read.
    EXPECT_EQ(passedOver, (std::vector<PassedOver>{
                              {"Wine registry", {Failure::Kind::RegistryLineTooLong, prefix + "/system.reg", {"256"}}},
                          }));
    Failure failure;
    // Asking for the skipped value gives no text and leaves failure unset; the overlong line shows
    // only in passedOver.
    EXPECT_EQ(s.registry->text(RegistryHive::LocalMachine, "Software\\GOG.com\\Games\\1440151285", "junk", failure)
                  .value_or(std::string()),
              "");
    EXPECT_FALSE(failure);
}

// A mistyped path must not open another game without a word: it is said, and the lookup goes on as without it.
TEST_F(GameFinderTest, CommandLinePathThatNamesNoGameIsSaid)
{
    makeSteam("home/.local/share/Steam", {});
    const std::string steam = makeSteamGame("home/.local/share/Steam");
    m_root.write("docs/notes.txt", "");
    m_root.write("docs/SAVEGAME/SLOT01/notes.dat", "");
    // A missing folder, a folder and a file without a game, and a non-save file in a
    // SAVEGAME/SLOT01 with no data folder around it.
    for (const std::string& path : {m_root.path("Games/Fallout2-typo"), m_root.path("docs"),
                                    m_root.path("docs/notes.txt"), m_root.path("docs/SAVEGAME/SLOT01/notes.dat")}) {
        GameSearch s = search();
        s.commandLinePath = path;
        const FoundGame found = LocateGame(s);
        // The path is reported as NoGameFolder, and the Steam game is still located.
        EXPECT_EQ(found.failure, Failure(Failure::Kind::NoGameFolder, path));
        EXPECT_EQ(found.how, "Steam library") << path;
        EXPECT_EQ(found.gameFolder, steam) << path;
        EXPECT_EQ(CommandLineFailure(s), Failure(Failure::Kind::NoGameFolder, path));
    }
    const std::string game = makeGame(m_root, "Fallout 2");
    // An empty path, a game folder and a missing save inside a game are not failures.
    for (const std::string& path : {std::string(), game, game + "/DATA/SAVEGAME/SLOT99/SAVE.DAT"}) {
        GameSearch s = search();
        s.commandLinePath = path;
        EXPECT_FALSE(LocateGame(s).failure) << path;
        EXPECT_FALSE(CommandLineFailure(s)) << path;
    }
}

// A save copied anywhere, outside any game folder: that file is the one slot, named after its folder.
TEST_F(GameFinderTest, CommandLineSaveFileOutsideAnyGame)
{
    makeSteam("home/.local/share/Steam", {});
    makeSteamGame("home/.local/share/Steam");
    for (const char* name : {"Desktop/backup of slot 3/SAVE.DAT", "Desktop/copy/save.dat"}) {
        const std::string file = m_root.write(name, "save");
        GameSearch s = search();
        s.commandLinePath = file;
        const FoundGame found = LocateGame(s);
        EXPECT_EQ(found.how, "command line") << name;
        EXPECT_EQ(found.gameFolder, "") << name;
        EXPECT_EQ(found.saveFile, file) << name;
        EXPECT_FALSE(found.failure) << name;
        // With no game folder, the formatted result is "command line" followed by a space.
        EXPECT_EQ(hows(FindGames(s)).front(), "command line ") << name;

        // A default SaveLocation is given the found save directly.
        SaveLocation location;
        location.LocateSaveGames(found, '/');
        const std::string folder = std::filesystem::path(file).parent_path().filename().string();
        // The only slot is named after the file's folder: "backup of slot 3" or "copy".
        EXPECT_EQ(location.SlotTexts(), std::vector<std::string>{folder});
        EXPECT_EQ(location.SaveFilePath(folder), file);
        EXPECT_TRUE(location.ExtraSlots().empty());
    }
    // Within a game the game is taken, as ever, with all its slots.
    const std::string game = makeGame(m_root, "Fallout 2");
    const std::string inGame = m_root.write("Fallout 2/DATA/SAVEGAME/SLOT03/SAVE.DAT", "save");
    GameSearch s = search();
    s.commandLinePath = inGame;
    SaveLocation location;
    location.LocateSaveGames(LocateGame(s), '/');
    EXPECT_EQ(location.Game().gameFolder, game);
    EXPECT_EQ(location.Game().saveFile, "");
    // A save inside a game yields the game's ten slots rather than a single-file slot.
    EXPECT_EQ(location.SlotTexts().size(), 10u);
    EXPECT_EQ(location.SaveFilePath("03"), inGame);
}

#else

TEST(VirtualStore, TheRedirectedCopyOfASlotWhenItIsThere)
{
    TempFolder root;
    const std::string game = makeGame(root, "Program Files (x86)\\Fallout 2");
    root.write("Program Files (x86)\\Fallout 2\\data\\savegame\\slot01\\save.dat", "original");
    root.write("Program Files (x86)\\Fallout 2\\data\\savegame\\slot02\\save.dat", "original");
    const std::string local = root.path("Local");
    // substr(2) drops the drive, such as "C:", so the store mirrors the game's path below
    // VirtualStore.
    const std::string store = local + "\\VirtualStore" + game.substr(2) + "\\data\\savegame";
    root.write("Local\\VirtualStore" + game.substr(2) + "\\data\\savegame\\slot02\\save.dat", "redirected");
    // An empty slot12 folder in the store is enough to count as an extra slot.
    std::filesystem::create_directories(test::fsPath(store + "\\slot12"));

    GameSearch search;
    search.commandLinePath = game;
    search.localAppData = local;
    search.virtualizedFolders = {root.path("Program Files"), root.path("Program Files (x86)")};
    const FoundGame found = LocateGame(search);
    EXPECT_EQ(found.gameFolder, game);
    EXPECT_EQ(found.virtualStoreFolder, store);

    SaveLocation location;
    location.LocateSaveGames(found, '\\');
    EXPECT_EQ(location.SaveFilePath("01"), game + "\\data\\savegame\\slot01\\save.dat");
    EXPECT_EQ(location.SaveFilePath("02"), store + "\\slot02\\save.dat");
    EXPECT_EQ(location.ExtraSlots(), std::vector<std::string>{"12"});

    // "Program Files" is a text prefix of the game's "Program Files (x86)" path but not a folder
    // above it, so no store is expected.
    search.virtualizedFolders = {root.path("Program Files")};
    EXPECT_EQ(LocateGame(search).virtualStoreFolder, "");
}

#endif

} // namespace
} // namespace vrok
