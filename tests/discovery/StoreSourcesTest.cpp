/*
 * Tests how game discovery follows store sources, run only on builds other than Windows, against
 * an in-memory file tree. The fixture's `search()` builds a `GameSearch` rooted at the tree's
 * "home" folder with '/' as separator, and its helpers write Steam's libraryfolders.vdf and an app
 * manifest so that `FindGames` can go from a library to the game folder. Each test checks the
 * games found and the `PassedOver` list, which holds each rejected candidate with its source,
 * failure kind and subject, in the order it was looked at. The table test rebuilds the tree and
 * the registry before each case, so no case sees another's files.
 */
#include "discovery/GameFinder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "discovery/Paths.h"
#include "testkit/FailurePrinter.h"
#include "testkit/FakeRegistry.h"
#include "testkit/FileTrees.h"

namespace vrok {

namespace {

#ifndef _WIN32

using test::MemoryTree;

// The stores' files in memory: every folder and file the lookup looks at comes from there.
class StoresInMemory : public testing::Test {
protected:
    // Each call builds a new `GameSearch` over the current `m_tree`, so it has to be called again
    // after `m_tree` is replaced; the registry is left unset here and the table test assigns it
    // afterwards.
    GameSearch search()
    {
        GameSearch s;
        s.home = path("home");
        s.files = &m_tree->files();
        s.separator = '/';
        return s;
    }

    // Expected subjects go through this so that they match the full paths `FindGames` reports.
    std::string path(const std::string& relative) const { return m_tree->path(relative); }
    void write(const std::string& relative, const std::string& bytes) { m_tree->write(relative, bytes); }

    // A Steam folder whose libraryfolders.vdf lists `libraries` after itself.
    void steam(const std::string& home, const std::vector<std::string>& libraries)
    {
        // Entry "0" is the Steam folder itself, so that folder is listed as a library too; the
        // listed libraries follow as "1".."n". For example, steam("h", {"a", "b"}) writes entries
        // 0 = h, 1 = a and 2 = b.
        std::string vdf = "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"" + path(home) + "\"\n\t}\n";
        for (std::size_t i = 0; i < libraries.size(); ++i) {
            vdf += "\t\"" + std::to_string(i + 1) + "\"\n\t{\n\t\t\"path\"\t\t\"" + path(libraries[i]) + "\"\n\t}\n";
        }
        write(home + "/steamapps/libraryfolders.vdf", vdf + "}\n");
    }

    // The game's manifest in a Steam library, and the game's folder it names unless `installed` is false.
    std::string steamGame(const std::string& library, bool installed = true)
    {
        // The expected game folders below pair this manifest's installdir with the
        // steamapps/common/Fallout 2 path returned at the end.
        write(library + "/steamapps/appmanifest_38410.acf",
              "\"AppState\"\n{\n\t\"appid\"\t\t\"38410\"\n\t\"installdir\"\t\t\"Fallout 2\"\n}\n");
        if (installed) {
            // Without the exe the folder counts as no game: the case that passes false expects
            // NotAGameFolder.
            write(library + "/steamapps/common/Fallout 2/fallout2.exe", "MZ");
        }
        // The path is returned whether or not the game's files were written.
        return path(library + "/steamapps/common/Fallout 2");
    }

    // Replaced with an empty tree before each table case.
    std::unique_ptr<MemoryTree> m_tree = std::make_unique<MemoryTree>();
    // Null unless a case installs a fake registry.
    std::shared_ptr<GameRegistry> m_registry;
};

TEST_F(StoresInMemory, SteamLibrariesAndTheSaveFolderTheirGameConfigures)
{
    // "run/media/gone" is listed but never written, so it gives NoSuchFolder; the home Steam
    // folder has no manifest, so it gives NoSteamGame. "sd" holds the game and is therefore not
    // passed over.
    steam("home/.local/share/Steam", {"run/media/sd", "run/media/gone"});
    const std::string game = steamGame("run/media/sd");
    // The cfg names DATA in upper case, while the save written next lays out "Data"; the expected
    // save folder keeps the spelling found on disk.
    write("run/media/sd/steamapps/common/Fallout 2/FALLOUT2.CFG", "[system]\nmaster_patches=DATA\\\n");
    write("run/media/sd/steamapps/common/Fallout 2/Data/SaveGame/SLOT01/SAVE.DAT", "save");

    std::vector<PassedOver> passedOver;
    const std::vector<FoundGame> games = FindGames(search(), &passedOver);
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0].how, "Steam library");
    EXPECT_EQ(games[0].gameFolder, game);
    EXPECT_EQ(games[0].saveFolder, game + "/Data/SaveGame"); // as Wine finds DATA\SAVEGAME
    // `LocateGame` settles on the same folder as the single game `FindGames` returns.
    EXPECT_EQ(LocateGame(search()).gameFolder, game);
    EXPECT_EQ(passedOver, (std::vector<PassedOver>{
                              {"Steam library", {Failure::Kind::NoSteamGame, path("home/.local/share/Steam")}},
                              {"Steam library", {Failure::Kind::NoSuchFolder, path("run/media/gone")}},
                          }));
}

// Every candidate a source named and the lookup passed over is kept with why, in the order it was looked at.
TEST_F(StoresInMemory, EachSourcePassedOverKeepsWhy)
{
    using Kind = Failure::Kind;
    const std::string cfg = "[system]\nmaster_patches=data\n";
    // Writes a Heroic GOG list holding one entry whose install_path is the given text.
    const auto heroic = [this](const std::string& installPath) {
        write("home/.config/heroic/gog_store/installed.json",
              R"({"installed":[{"appName":"1440151285","install_path":")" + installPath + R"("}]})");
    };
    // Past the 64th library listed and the 500th Lutris game file none is looked at, and that is said.
    std::vector<std::string> gone;
    // Expected result for the over-cap case: first the cap notice carrying "64", then the home
    // folder's NoSteamGame, then NoSuchFolder for gone0..gone63, which are filled in below.
    std::vector<PassedOver> libraries{
        {"Steam library", {Kind::TooManySteamLibraries, "home/.steam/steam/steamapps/libraryfolders.vdf", {"64"}}},
        {"Steam library", {Kind::NoSteamGame, "home/.steam/steam"}}};
    for (int i = 0; i < 64; ++i) {
        gone.push_back("gone" + std::to_string(i));
        libraries.push_back({"Steam library", {Kind::NoSuchFolder, gone.back()}});
    }
    // "sd" becomes the 65th listed library and is the only one that holds the game; because it
    // lies past the cap, that case finds no game.
    gone.push_back("sd");
    const struct {
        const char* name;
        std::function<void()> make;
        std::vector<PassedOver> passedOver; // subjects below the tree
        std::size_t found;
    } cases[] = {
        {"a library listed that is not there",
         [&] {
             steam("home/.steam/steam", {"sd"});
             steamGame("home/.steam/steam");
         },
         {{"Steam library", {Kind::NoSuchFolder, "sd"}}},
         1},
        {"a library without the game",
         [&] {
             steam("home/.steam/steam", {"sd"});
             write("sd/steamapps/appmanifest_70.acf", "\"AppState\" { }");
         },
         {{"Steam library", {Kind::NoSteamGame, "home/.steam/steam"}}, {"Steam library", {Kind::NoSteamGame, "sd"}}},
         0},
        {"a manifest whose folder holds no game",
         [&] {
             steam("home/.steam/steam", {});
             steamGame("home/.steam/steam", false);
             write("home/.steam/steam/steamapps/common/Fallout 2/readme.txt", "");
         },
         {{"Steam library", {Kind::NotAGameFolder, "home/.steam/steam/steamapps/common/Fallout 2"}}},
         0},
        {"libraryfolders.vdf over the cap",
         [&] {
             steam("home/.steam/steam", {"sd"});
             steamGame("sd");
             // Rewrites the vdf one byte past kMaxStoreFileSize, so no library is read. The game
             // in "sd" is then not found, and only the home folder is also passed over.
             write("home/.steam/steam/steamapps/libraryfolders.vdf", std::string(kMaxStoreFileSize + 1, ' '));
         },
         {{"Steam library", {Kind::StoreFileTooLarge, "home/.steam/steam/steamapps/libraryfolders.vdf", {"1024"}}},
          {"Steam library", {Kind::NoSteamGame, "home/.steam/steam"}}},
         0},
        {"a game whose fallout2.cfg is over the cap",
         [&] {
             steam("home/.steam/steam", {});
             steamGame("home/.steam/steam");
             // The cfg is pushed past the cap, yet the game is still found (found is 1) and only
             // the cfg is reported.
             write("home/.steam/steam/steamapps/common/Fallout 2/fallout2.cfg",
                   cfg + std::string(kMaxStoreFileSize, ';'));
         },
         {{"Steam library",
           {Kind::StoreFileTooLarge, "home/.steam/steam/steamapps/common/Fallout 2/fallout2.cfg", {"1024"}}}},
         1},
        {"more Steam libraries listed than looked at",
         [&] {
             steam("home/.steam/steam", gone);
             steamGame("sd");
         },
         libraries, 0},
        {"more Lutris game files than looked at",
         [&] {
             // Five hundred files whose exe under /x is never laid out; the expected list holds
             // only the TooManyLutrisGames notice and none of their folders.
             for (int i = 0; i < 500; ++i) {
                 write("home/.config/lutris/games/a" + std::to_string(1000 + i) + ".yml", "game:\n  exe: /x/x.exe\n");
             }
             write("home/.config/lutris/games/b.yml", "game:\n  exe: /f2/fallout2.exe\n");
             // Written at an absolute path outside the test tree because the exe path in b.yml is
             // absolute; the expected subjects starting with '/' are therefore left unmapped.
             m_tree->memory().addTextFile("/f2/fallout2.exe", "MZ"); // a game the 501st file names
         },
         {{"Lutris", {Kind::TooManyLutrisGames, "home/.config/lutris/games", {"500"}}}},
         0},
        {"Heroic without the game",
         [&] {
             // Lists a different appName only, so the file is reported as NoGameListed.
             write("home/.config/heroic/gog_store/installed.json",
                   R"({"installed":[{"appName":"1207658930","install_path":"/games/f1"}]})");
         },
         {{"Heroic", {Kind::NoGameListed, "home/.config/heroic/gog_store/installed.json"}}},
         0},
        {"Heroic naming a folder that is gone",
         [&] { heroic("/gone/Fallout 2"); },
         {{"Heroic", {Kind::NoSuchFolder, "/gone/Fallout 2"}}},
         0},
        {"a Lutris game file over its cap",
         [&] {
             // The padding takes the file past 64 * 1024 bytes, which matches the "64" in the
             // expected reason.
             write("home/.config/lutris/games/f2.yml",
                   "game:\n  exe: /f2/fallout2.exe\n" + std::string(std::size_t{64} * 1024, '#'));
         },
         {{"Lutris", {Kind::StoreFileTooLarge, "home/.config/lutris/games/f2.yml", {"64"}}}},
         0},
        {"a Lutris game whose folder is gone",
         [&] { write("home/.config/lutris/games/f2.yml", "game:\n  exe: /gone-f2/fallout2.exe\n"); },
         {{"Lutris", {Kind::NoSuchFolder, "/gone-f2"}}},
         0},
        {"registry values naming folders that are gone or hold no game, or not text",
         [&] {
             // Four registry sources, one failure each: App Paths names the missing "cd", GOG
             // names "gog", the Steam uninstall value fails as not text, and the Wine Steam path
             // names the missing "wine-steam".
             auto registry = std::make_shared<test::FakeRegistry>();
             registry->set(RegistryHive::LocalMachine, test::kAppPathsKey, "Path", path("cd"));
             registry->set(RegistryHive::LocalMachine, "SOFTWARE\\GOG.com\\GOGFALLOUT2", "Path", path("gog"));
             registry->fail(RegistryHive::LocalMachine,
                            "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Steam App 38410",
                            "InstallLocation", {Kind::RegistryValueNotText, "InstallLocation"});
             registry->set(RegistryHive::CurrentUser, "Software\\Valve\\Steam", "SteamPath", path("wine-steam"));
             // "gog" exists but holds only an icon, so it is a folder yet no game folder.
             write("gog/goggame.ico", "");
             m_registry = registry;
         },
         {{"App Paths", {Kind::NoSuchFolder, "cd"}},
          {"GOG", {Kind::NotAGameFolder, "gog"}},
          {"Steam", {Kind::RegistryValueNotText, "InstallLocation"}},
          {"Steam library", {Kind::NoSuchFolder, "wine-steam"}}},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree and registry for each case, so that files written by earlier cases are not
        // found.
        m_tree = std::make_unique<MemoryTree>();
        m_registry.reset();
        c.make();
        // Built after `make()`, because `make()` may set `m_registry`, which is copied into the
        // search next.
        GameSearch s = search();
        s.registry = m_registry;
        std::vector<PassedOver> passedOver;
        EXPECT_EQ(FindGames(s, &passedOver).size(), c.found);
        std::vector<PassedOver> expected = c.passedOver;
        for (PassedOver& passed : expected) {
            // Relative subjects are mapped to tree paths. Absolute ones, and RegistryValueNotText
            // subjects, which hold a value name rather than a path, are compared as written.
            if (passed.reason.subject.front() != '/' && passed.reason.kind != Kind::RegistryValueNotText) {
                passed.reason.subject = path(passed.reason.subject);
            }
        }
        EXPECT_EQ(passedOver, expected);
    }
}

#endif

} // namespace
} // namespace vrok
