/*
 * Tests how Windows paths map into a Wine prefix and how text is read from the Windows registry.
 * Off Windows, MapWinePath follows the dosdevices links of a temporary prefix that SetUp builds,
 * and WinePrefix takes the prefix from the environment, which ScopedEnv sets for each test. On
 * Windows, ReadRegistryText reports problems through a Failure out-parameter instead of throwing.
 * A missing key, a missing value or empty data gives an empty string and no failure. Non-empty
 * data of a type that is not text gives an empty string and a RegistryValueNotText failure.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/Failure.h"
#include "testkit/ScopedEnv.h"
#include "testkit/TempFolder.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/WindowsRegistry.h"
#else
#include <sys/stat.h>

#include "platform/WinePrefix.h"
#endif

namespace vrok {
namespace {

using test::TempFolder;

#ifndef _WIN32

using test::ScopedEnv;

// A prefix as Wine lays it out: c: points to ../drive_c, d: somewhere absolute.
class WinePrefixTest : public testing::Test {
protected:
    // c: is relative and resolves from dosdevices to the prefix's drive_c. d: is absolute and
    // points outside the prefix, so the mapping must follow the links.
    void SetUp() override
    {
        std::filesystem::create_directories(test::fsPath(m_prefix.path("dosdevices")));
        std::filesystem::create_directories(test::fsPath(m_prefix.path("drive_c")));
        std::filesystem::create_directory_symlink("../drive_c", m_prefix.path("dosdevices/c:"));
        std::filesystem::create_directory_symlink(m_elsewhere.path(), m_prefix.path("dosdevices/d:"));
    }

    TempFolder m_prefix;
    TempFolder m_elsewhere;
};

// A drive letter of either case goes through its link. An unlinked E: stays under dosdevices/e:,
// UNC paths go under dosdevices/unc, and text with no drive only has its backslashes swapped. Each
// input is checked again with a trailing slash on the prefix, which must give the same result.
TEST_F(WinePrefixTest, MapsDrivesThroughDosDevices)
{
    const std::string prefix = m_prefix.path();
    const std::string d = m_elsewhere.path();
    struct Case {
        std::string windows;
        std::string expected;
    };
    for (const Case& c :
         {Case{"C:\\Games\\Fallout2", prefix + "/drive_c/Games/Fallout2"},
          Case{"c:\\Games\\Fallout2\\", prefix + "/drive_c/Games/Fallout2/"}, Case{"C:\\", prefix + "/drive_c/"},
          Case{"D:\\Hry\\F2", d + "/Hry/F2"}, Case{"E:\\F2", prefix + "/dosdevices/e:/F2"},
          Case{"\\\\server\\share\\F2", prefix + "/dosdevices/unc/server/share/F2"},
          Case{"%ProgramFiles%\\F2", "%ProgramFiles%/F2"}, Case{"", ""}}) {
        EXPECT_EQ(MapWinePath(c.windows, prefix), c.expected) << c.windows;
        EXPECT_EQ(MapWinePath(c.windows, prefix + "/"), c.expected) << c.windows;
    }
}

// With the c: link gone, drive_c is used. Once the link exists it wins, and pointing it at the
// root maps "C:\\Games\\F2" to "/Games/F2".
TEST_F(WinePrefixTest, DriveCWithoutItsLinkIsDriveC)
{
    std::filesystem::remove(m_prefix.path("dosdevices/c:"));
    EXPECT_EQ(MapWinePath("C:\\Games\\F2", m_prefix.path()), m_prefix.path() + "/drive_c/Games/F2");
    std::filesystem::create_directory_symlink("/", m_prefix.path("dosdevices/c:"));
    EXPECT_EQ(MapWinePath("C:\\Games\\F2", m_prefix.path()), "/Games/F2");
}

// WINEPREFIX is used when set, an empty one counts as unset, and then HOME plus "/.wine" is used.
// The inner scope restores WINEPREFIX before the empty case.
TEST(WinePrefix, ComesFromWinePrefixElseHome)
{
    {
        const ScopedEnv prefix("WINEPREFIX", "/opt/games/prefix");
        EXPECT_EQ(WinePrefix(), "/opt/games/prefix");
    }
    const ScopedEnv prefix("WINEPREFIX", "");
    const ScopedEnv home("HOME", "/home/player");
    EXPECT_EQ(WinePrefix(), "/home/player/.wine");
}

#else

// A key of the tests' own, which Wine, like Windows, keeps apart in the 32-bit and the native view.
const wchar_t kTestKey[] = L"SOFTWARE\\Vrok tests\\App Paths\\fallout2.exe";

// Creates the key in the given view and writes Path only when data is non-null, so null data makes
// a key with no value. Returns false on either failure and closes the handle it opened.
bool setValue(const wchar_t* subkey, REGSAM view, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, nullptr, 0, KEY_WRITE | view, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    const bool done =
        !data || RegSetValueExW(key, L"Path", 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return done;
}

// Passes the text with its terminating NUL, so a 6-character string takes 14 bytes.
bool setText(REGSAM view, DWORD type, const std::wstring& text)
{
    return setValue(kTestKey, view, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Both views are cleared because a case may have written to either; failures are ignored.
void removeKey(const wchar_t* subkey)
{
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, subkey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, subkey, KEY_WOW64_64KEY, 0);
}

class RegistryTest : public testing::Test {
protected:
    // A probe write decides whether HKLM can be written, and the test is skipped if not. The probe
    // key is deleted so each test starts empty.
    void SetUp() override
    {
        removeKey(kTestKey);
        if (!setValue(kTestKey, KEY_WOW64_64KEY, REG_SZ, nullptr, 0)) {
            GTEST_SKIP() << "HKLM cannot be written here";
        }
        removeKey(kTestKey);
    }
    void TearDown() override { removeKey(kTestKey); }

    // The text where none of another type is expected.
    static std::string read()
    {
        // The failure is checked here, so a type failure fails the calling test while the text is
        // still returned for comparison, and its subject names the value.
        Failure failure;
        std::string text = ReadRegistryText(HKEY_LOCAL_MACHINE, kTestKey, L"Path", failure);
        EXPECT_FALSE(failure) << failure.subject;
        return text;
    }
};

TEST_F(RegistryTest, TextValues)
{
    struct Case {
        const char* name;
        std::function<bool()> write;
        std::string expected;
    };
    // The path's 11 characters, a NUL, then "junk", 16 in all; only the part before the NUL may
    // come back.
    const std::wstring withNul(L"C:\\Games\\F2\0junk", 16);
    // Text types come back as UTF-8 and unexpanded. Unterminated data reads whole, empty data of
    // any type reads empty, and the 32-bit view is searched first.
    for (const Case& c : {
             Case{"REG_SZ", [] { return setText(KEY_WOW64_64KEY, REG_SZ, L"C:\\Games\\Fallout2"); },
                  "C:\\Games\\Fallout2"},
             Case{"REG_EXPAND_SZ unexpanded",
                  [] { return setText(KEY_WOW64_64KEY, REG_EXPAND_SZ, L"%ProgramFiles%\\F2"); }, "%ProgramFiles%\\F2"},
             Case{"NUL inside", [&] { return setText(KEY_WOW64_64KEY, REG_SZ, withNul); }, "C:\\Games\\F2"},
             Case{"not terminated",
                  [] { return setValue(kTestKey, KEY_WOW64_64KEY, REG_SZ, L"C:\\F2", 5 * sizeof(wchar_t)); }, "C:\\F2"},
             Case{"non-ASCII as UTF-8", [] { return setText(KEY_WOW64_64KEY, REG_SZ, L"C:\\Hry\\\u011b\u0161\u010d"); },
                  "C:\\Hry\\\xc4\x9b\xc5\xa1\xc4\x8d"},
             Case{"no key", [] { return true; }, ""},
             Case{"no value", [] { return setValue(kTestKey, KEY_WOW64_64KEY, REG_SZ, nullptr, 0); }, ""},
             Case{"empty value", [] { return setText(KEY_WOW64_64KEY, REG_SZ, L""); }, ""},
             Case{"no data at all", [] { return setValue(kTestKey, KEY_WOW64_64KEY, REG_SZ, L"", 0); }, ""},
             Case{"empty data of another type", [] { return setValue(kTestKey, KEY_WOW64_64KEY, REG_BINARY, L"", 0); },
                  ""},
             Case{"32-bit view", [] { return setText(KEY_WOW64_32KEY, REG_SZ, L"C:\\Wow\\F2"); }, "C:\\Wow\\F2"},
             Case{"32-bit view first",
                  [] {
                      // Both views hold a value, and the 32-bit one must win.
                      return setText(KEY_WOW64_64KEY, REG_SZ, L"C:\\Native") &&
                             setText(KEY_WOW64_32KEY, REG_SZ, L"C:\\Wow");
                  },
                  "C:\\Wow"},
             Case{"32-bit key without the value gives way to the native view",
                  [] {
                      return setText(KEY_WOW64_64KEY, REG_SZ, L"C:\\Native") &&
                             setValue(kTestKey, KEY_WOW64_32KEY, REG_SZ, nullptr, 0);
                  },
                  "C:\\Native"},
             Case{"32-bit key with an empty value gives way to the native view",
                  [] {
                      return setText(KEY_WOW64_64KEY, REG_SZ, L"C:\\Native") && setText(KEY_WOW64_32KEY, REG_SZ, L"");
                  },
                  "C:\\Native"},
         }) {
        // Clears both views so a case never sees what the previous one wrote.
        removeKey(kTestKey);
        ASSERT_TRUE(c.write()) << c.name;
        EXPECT_EQ(read(), c.expected) << c.name;
    }
}

// Non-empty data that is not text: a 4-byte dword, 2 bytes of binary, and a multi-string of 7 wide
// characters.
TEST_F(RegistryTest, OtherTypesAreAnError)
{
    const DWORD dword = 42;
    const std::wstring multi(L"C:\\F2\0\0", 7);
    struct Case {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
    };
    for (const Case& c : {Case{"REG_DWORD", REG_DWORD, &dword, sizeof dword}, Case{"REG_BINARY", REG_BINARY, &dword, 2},
                          Case{"REG_MULTI_SZ", REG_MULTI_SZ, multi.c_str(), 7 * sizeof(wchar_t)}}) {
        removeKey(kTestKey);
        ASSERT_TRUE(setValue(kTestKey, KEY_WOW64_64KEY, c.type, c.data, c.size));
        Failure failure;
        // Wrong-typed data gives an empty string, not the data read as text.
        EXPECT_EQ(ReadRegistryText(HKEY_LOCAL_MACHINE, kTestKey, L"Path", failure), "") << c.name;
        // Expects exactly a RegistryValueNotText failure whose subject is the value's name.
        EXPECT_EQ(failure, Failure(Failure::Kind::RegistryValueNotText, "Path")) << c.name;
    }
}

#endif

} // namespace
} // namespace vrok
