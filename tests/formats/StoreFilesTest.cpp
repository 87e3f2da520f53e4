/*
 * Checks the store-file readers SteamLibraryPaths, AppManifestInstallDir, HeroicInstallPath,
 * ReadLutrisGame and ReadIniValue against hand-written texts. Most tests are tables: each row
 * gives one input and the single result expected, and the row's name is streamed into the failure
 * message so a failing row can be told apart. The malformed rows fix the shared rule that broken,
 * truncated or foreign input gives an empty result or no value. The one exception is that
 * SteamLibraryPaths keeps the libraries it read before a break.
 */
#include "formats/StoreFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vrok {
namespace {

using Paths = std::vector<std::string>;

TEST(SteamLibraryPaths, BothFormsOfLibraryFolders)
{
    // One row: a label shown on failure, the whole file text, and the library paths expected in
    // file order.
    struct Case {
        const char* name;
        std::string vdf;
        Paths expected;
    };
    // The current layout. Each numbered block gives its folder under "path", and the other keys,
    // including the nested "apps" block, must be passed over without adding paths.
    const std::string current = "\"libraryfolders\"\n{\n"
                                "\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/deck/.local/share/Steam\"\n"
                                "\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"38410\"\t\t\"123\"\n\t\t}\n\t}\n"
                                "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/run/media/mmcblk0p1\"\n\t}\n}\n";
    // The braced list of Case builds an initializer_list whose backing array lives for the whole
    // loop, so binding each row by reference is valid.
    for (const Case& c : {
             // The other rows expect the following. In the older form, numbered keys hold the path
             // directly, named keys beside them are ignored, and the doubled backslash in the file
             // becomes one. Comments and bracketed conditions are skipped, and unquoted tokens are
             // read. Another root, an open quote, stray closings before the root or binary bytes
             // give nothing. A nesting break after a good library keeps only the libraries before
             // it.
             Case{"current", current, {"/home/deck/.local/share/Steam", "/run/media/mmcblk0p1"}},
             Case{"older, values by number",
                  "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\"1\"\n\t\"ContentStatsID\"\t\"-1\"\n"
                  "\t\"1\"\t\t\"D:\\\\SteamLibrary\"\n}\n",
                  {"D:\\SteamLibrary"}},
             Case{"comments, conditions and a byte order mark",
                  "\xEF\xBB\xBF// written by Steam\n\"libraryfolders\" { \"0\" { \"path\" \"/a\" [$LINUX] } }",
                  {"/a"}},
             Case{"unquoted tokens", "libraryfolders { 0 { path /a } }", {"/a"}},
             Case{"another root", "\"AppState\" { \"1\" { \"path\" \"/a\" } }", {}},
             Case{"empty", "", {}},
             Case{"open quote to the end", "\"libraryfolders\" { \"0\" { \"path\" \"/a", {}},
             Case{"a good library before a broken rest",
                  "\"libraryfolders\" { \"0\" { \"path\" \"/a\" } \"1\" { { } } \"2\" { \"path\" \"/b\" } }",
                  {"/a"}},
             Case{"too many closings", "} } \"libraryfolders\" { \"0\" { \"path\" \"/a\" } }", {}},
             Case{"binary junk", std::string("\0\xff{{{\"\x01", 7), {}},
         }) {
        // Comparing whole vectors checks order and count as well as content.
        EXPECT_EQ(SteamLibraryPaths(c.vdf), c.expected) << c.name;
    }
}

TEST(AppManifestInstallDir, TheFolderBelowCommon)
{
    // The top-level installdir is taken even though a nested block follows it.
    EXPECT_EQ(
        AppManifestInstallDir("\"AppState\"\n{\n\t\"appid\"\t\t\"38410\"\n\t\"name\"\t\t\"Fallout 2\"\n"
                              "\t\"installdir\"\t\t\"Fallout 2\"\n\t\"UserConfig\" { \"language\" \"english\" }\n}\n"),
        "Fallout 2");
    // An installdir inside the nested UserConfig block is not the app's, so nothing is found.
    EXPECT_EQ(AppManifestInstallDir("\"AppState\" { \"UserConfig\" { \"installdir\" \"x\" } }"), "");
    // A key cut off before its value gives the empty text.
    EXPECT_EQ(AppManifestInstallDir("\"AppState\" { \"installdir\" "), "");
}

TEST(HeroicInstallPath, TheEntryOfTheApp)
{
    struct Case {
        const char* name;
        std::string json;
        std::string expected;
    };
    // The app is found by its appName, not its position. In the first row, the first entry belongs
    // to another app and the wanted entry holds null, numbers and booleans that must be passed
    // over.
    for (const Case& c : {
             Case{"current",
                  R"({"installed": [{"appName": "1207658930", "install_path": "/g/Other"},
                     {"platform": "windows", "executable": "", "install_path": "/home/p/Games/Heroic/Fallout 2",
                      "install_size": "548.11 MiB", "is_dlc": false, "version": "2.1.0.18", "appName": "1440151285",
                      "installedWith": "gog-dl", "language": "en-US", "versionEtag": null, "buildId": 5}]})",
                  "/home/p/Games/Heroic/Fallout 2"},
             Case{"escapes", R"({"installed":[{"appName":"1440151285","install_path":"\/g\/F\u00e1llout \"2\""}]})",
                  "/g/F\xc3\xa1llout \"2\""},
             Case{"a bare list", R"([{"appName":"1440151285","install_path":"/g/F2"}])", "/g/F2"},
             Case{"a byte order mark", "\xef\xbb\xbf[{\"appName\":\"1440151285\",\"install_path\":\"/g/F2\"}]",
                  "/g/F2"},
             Case{"entries that are no objects",
                  R"({"installed":[7, "1440151285", null, {"appName":"1440151285","install_path":"/g/F2"}]})", "/g/F2"},
             Case{"installed not a list", R"({"installed":{"appName":"1440151285","install_path":"/g/F2"}})", ""},
             Case{"not UTF-8", "{\"installed\":[{\"appName\":\"1440151285\",\"install_path\":\"/g/F\xff\"}]}", ""},
             Case{"not installed", R"({"installed":[{"appName":"1207658930","install_path":"/g/Other"}]})", ""},
             Case{"path not a text", R"({"installed":[{"appName":"1440151285","install_path":7}]})", ""},
             Case{"cut short", R"({"installed":[{"appName":"1440151285","install_path":"/g/F2"})", ""},
             Case{"trailing junk", R"({"installed":[{"appName":"1440151285","install_path":"/g/F2"}]} x)", ""},
             Case{"nested far too deep", std::string(100000, '['), ""},
             Case{"empty", "", ""},
         }) {
        // Every row asks for the same app id. Across the rows, the list may sit under "installed"
        // or be the whole document, and escapes are decoded to UTF-8. Non-object entries are
        // skipped. Invalid UTF-8, a non-object "installed", trailing text, a cut document or
        // 100000 open brackets each give the empty text.
        EXPECT_EQ(HeroicInstallPath(c.json, "1440151285"), c.expected) << c.name;
    }
}

TEST(ReadLutrisGame, TheKeysOfTheGameSection)
{
    // Only keys indented under the top-level game: section count, so the exe under wine: is not
    // taken. Surrounding quotes are removed, and a # comment after a quoted value is dropped.
    const LutrisGame game = ReadLutrisGame("game:\n"
                                           "  args: ''\n"
                                           "  exe: /home/p/Games/fallout-2/drive_c/GOG Games/Fallout 2/fallout2.exe\n"
                                           "  prefix: '/home/p/Games/fallout-2' # the wine prefix\n"
                                           "  working_dir: \"/home/p/Games/fallout-2/drive_c/GOG Games\"\n"
                                           "game_slug: fallout-2\n"
                                           "name: Fallout 2\n"
                                           "runner: wine\n"
                                           "wine:\n"
                                           "  exe: /not/this.exe\n");
    EXPECT_EQ(game.exe, "/home/p/Games/fallout-2/drive_c/GOG Games/Fallout 2/fallout2.exe");
    EXPECT_EQ(game.prefix, "/home/p/Games/fallout-2");
    EXPECT_EQ(game.workingDir, "/home/p/Games/fallout-2/drive_c/GOG Games");

    // Each of these gives no exe: a flow-style mapping, an indented key with no game: parent, an
    // unclosed quote, a key one level too deep, control bytes, and empty input.
    for (const char* malformed :
         {"game: {exe: /a/fallout2.exe}\n", "  exe: /a/fallout2.exe\n", "game:\n  exe: '/a/fallout2.exe\n",
          "game:\n  system:\n    exe: /a/fallout2.exe\n", "\x01\x02game:\n\xff", ""}) {
        EXPECT_EQ(ReadLutrisGame(malformed).exe, "") << malformed;
    }
}

TEST(ReadIniValue, SectionsAndKeysInAnyCase)
{
    // Section names are trimmed and, like keys, compared ignoring case. Blanks around = are
    // trimmed, a line starting with ; is a comment, and a ; after the value ends it. CRLF ends a
    // line as LF does. The same key in the sections before and after must not be taken.
    const std::string cfg = "[sound]\nmaster_patches=wrong\n"
                            "[ System ]\r\n"
                            "executable=game\r\n"
                            "; master_patches=commented\r\n"
                            "MASTER_PATCHES = C:\\GAMES\\FALLOUT2\\DATA ; the CD installer's\r\n"
                            "[preferences]\nmaster_patches=wrong too\n";
    EXPECT_EQ(ReadIniValue(cfg, "system", "master_patches"), "C:\\GAMES\\FALLOUT2\\DATA");
    // A repeated key gives its last value.
    EXPECT_EQ(ReadIniValue("[system]\nmaster_patches=a\nmaster_patches=b\n", "system", "master_patches"), "b");
    // An empty value is present as the empty text, unlike the no-value results for malformed input
    // below.
    EXPECT_EQ(ReadIniValue("[system]\nmaster_patches=\n", "system", "master_patches"), "");
    EXPECT_EQ(ReadIniValue("[Misc]\nConfigFile=mods\\f2.cfg\n", "misc", "configfile"), "mods\\f2.cfg");
    // Each of these gives no value: a key before any section, an unclosed header, a line without
    // =, and a NUL byte in the text. The length 25 keeps that NUL inside the std::string.
    for (const std::string& malformed :
         std::vector<std::string>{"master_patches=data\n", "[system\nmaster_patches=data\n",
                                  "[system]\nmaster_patches\n", std::string("[system]\0master_patches=x", 25)}) {
        EXPECT_FALSE(ReadIniValue(malformed, "system", "master_patches").has_value()) << malformed;
    }
}

} // namespace
} // namespace vrok
