/*
 * Checks how the game's install folder is found. Off Windows, ReadInstallPath reads the App Paths
 * entry from system.reg in the prefix named by WINEPREFIX and turns the stored Windows path into a
 * host path. On Windows, ReadRegistryText is tested directly and ReadInstallPath returns the
 * stored Windows path as it is. The Wine cases rewrite system.reg inside a temporary prefix whose
 * dosdevices links SetUp builds, with ScopedEnv pointing WINEPREFIX at it. The Windows cases write
 * a key of their own under HKLM and delete it in both registry views, so no case sees another's
 * values.
 */
#include "platform/InstallPath.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "platform/Exception.h"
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

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
public:
    // Saves the current value before changing it; a null value unsets the variable, which is how a
    // test runs with it absent.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The text is copied now because setenv below may overwrite the storage that getenv's
        // pointer refers to.
        if (const char* old = std::getenv(name)) {
            m_old = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // Restores the saved text, or unsets the variable if it had none, so an unset variable does
    // not come back as an empty one.
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }
    // Copying is deleted so that only one object restores a given change.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    // Only the caller's pointer is kept, so the name must outlive this object; string literals do.
    const char* m_name;
    // Empty when the variable was unset at construction.
    std::optional<std::string> m_old;
};

// Builds system.reg text holding one App Paths key for the game under root, followed by one value
// line. Backslashes are doubled because the file escapes them. A root of "Software\\\\Wow6432Node"
// makes the key the 32-bit view's copy, and an empty valueLine gives the key with no value.
std::string appPaths(const std::string& root, const std::string& valueLine)
{
    return "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n[" + root +
           "\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\fallout2.exe] 1797370283\n" + valueLine + "\n";
}

// A prefix as Wine lays it out: c: points to ../drive_c, d: somewhere absolute.
class WinePrefixTest : public testing::Test {
protected:
    // dosdevices/c: is a relative link resolved from dosdevices, so it lands on the prefix's own
    // drive_c. d: is absolute and leads outside the prefix, which shows that mapping follows the
    // links rather than assuming drive_c.
    void SetUp() override
    {
        std::filesystem::create_directories(test::fsPath(m_prefix.path("dosdevices")));
        std::filesystem::create_directories(test::fsPath(m_prefix.path("drive_c")));
        std::filesystem::create_directory_symlink("../drive_c", m_prefix.path("dosdevices/c:"));
        std::filesystem::create_directory_symlink(m_elsewhere.path(), m_prefix.path("dosdevices/d:"));
    }

    // Both folders are temporary and new for each test.
    TempFolder m_prefix;
    TempFolder m_elsewhere;
};

// Drive letters ignore case, so C: and c: both reach drive_c. E: has no link, so its path stays
// under dosdevices/e: unresolved. A UNC path goes under dosdevices/unc. Text with no drive only
// has its backslashes turned into slashes. A trailing backslash survives as a trailing slash.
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
        // Each input is mapped again with a trailing slash on the prefix, which must not change
        // the result; the input is streamed so a failure names its case.
        EXPECT_EQ(MapWinePath(c.windows, prefix), c.expected) << c.windows;
        EXPECT_EQ(MapWinePath(c.windows, prefix + "/"), c.expected) << c.windows;
    }
}

// Without the c: link the mapping falls back to drive_c. Once the link exists it is followed, here
// to the filesystem root, so "C:\\Games\\F2" becomes "/Games/F2".
TEST_F(WinePrefixTest, DriveCWithoutItsLinkIsDriveC)
{
    std::filesystem::remove(m_prefix.path("dosdevices/c:"));
    EXPECT_EQ(MapWinePath("C:\\Games\\F2", m_prefix.path()), m_prefix.path() + "/drive_c/Games/F2");
    std::filesystem::create_directory_symlink("/", m_prefix.path("dosdevices/c:"));
    EXPECT_EQ(MapWinePath("C:\\Games\\F2", m_prefix.path()), "/Games/F2");
}

TEST_F(WinePrefixTest, ReadInstallPathReadsThePrefixInWinePrefix)
{
    // Every case below rereads system.reg from this prefix.
    const ScopedEnv prefix("WINEPREFIX", m_prefix.path().c_str());
    const std::string drive = m_prefix.path() + "/drive_c";
    struct Case {
        const char* name;
        std::string registry;
        std::string expected;
    };
    // The Wow6432Node copy wins when it holds a non-empty Path. A key there with no value or an
    // empty value gives way to the native key. A str(2) value comes back unexpanded. A missing
    // key, an empty value, an empty file or bytes that are not registry text all give an empty
    // path, not an error.
    for (const Case& c : {
             Case{"native", appPaths("Software", "\"Path\"=\"C:\\\\Games\\\\Fallout 2\""), drive + "/Games/Fallout 2"},
             Case{"expand", appPaths("Software", "\"Path\"=str(2):\"%WINDIR%\\\\F2\""), "%WINDIR%/F2"},
             Case{"32-bit view first",
                  appPaths("Software", "\"Path\"=\"C:\\\\Native\"") +
                      appPaths("Software\\\\Wow6432Node", "\"Path\"=\"C:\\\\Wow\""),
                  drive + "/Wow"},
             Case{"32-bit view key without the value",
                  appPaths("Software", "\"Path\"=\"C:\\\\Native\"") + appPaths("Software\\\\Wow6432Node", ""),
                  drive + "/Native"},
             Case{"32-bit view key with an empty value",
                  appPaths("Software", "\"Path\"=\"C:\\\\Native\"") +
                      appPaths("Software\\\\Wow6432Node", "\"Path\"=\"\""),
                  drive + "/Native"},
             Case{"no key", "WINE REGISTRY Version 2\n", ""},
             Case{"empty value", appPaths("Software", "\"Path\"=\"\""), ""},
             Case{"empty file", "", ""},
             Case{"not text",
                  std::string("\x7f"
                              "ELF\x02\x01\x01\0\0\0[\"\xff\xfe",
                              14),
                  ""},
         }) {
        // The same file is overwritten for each case, so no case inherits the previous one's keys.
        m_prefix.write("system.reg", c.registry);
        EXPECT_EQ(ReadInstallPath(), c.expected) << c.name;
    }

    // A dword value is not text, so unlike the empty cases it must throw with the message below.
    m_prefix.write("system.reg", appPaths("Software", "\"Path\"=dword:00000001"));
    try {
        ReadInstallPath();
        // Reached only when nothing was thrown.
        ADD_FAILURE() << "no error";
    } catch (const RegistryException& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'Path'");
    }
}

TEST_F(WinePrefixTest, UnreadableRegistryFileGivesNoPath)
{
    const ScopedEnv prefix("WINEPREFIX", m_prefix.path().c_str());
    EXPECT_EQ(ReadInstallPath(), ""); // missing
    // An ordinary blocking open of a FIFO for reading waits for a writer, so this case would hang
    // if the file were opened that way.
    ASSERT_EQ(::mkfifo(m_prefix.path("system.reg").c_str(), 0644), 0);
    EXPECT_EQ(ReadInstallPath(), ""); // a pipe nobody writes to: no waiting
    std::filesystem::remove(m_prefix.path("system.reg"));
    // The FIFO is removed first because create_directory would otherwise find the name taken.
    std::filesystem::create_directory(m_prefix.path("system.reg"));
    EXPECT_EQ(ReadInstallPath(), ""); // a folder
}

// An empty WINEPREFIX counts as unset, so HOME plus "/.wine" is used.
TEST(WinePrefix, ComesFromWinePrefixElseHome)
{
    {
        // The inner scope restores WINEPREFIX before the second half sets it empty.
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
// The game's real key. Only the test that runs under Wine writes it.
const wchar_t kAppPathsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe";

// Creates subkey under HKLM in the chosen view and, when data is non-null, sets its Path value to
// size bytes of data. Null data leaves the key with no value, which is how the tests make an empty
// key. Returns false if either step fails, and closes the handle whenever it was opened.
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

// The size counts the terminating NUL: L"C:\\Wow" has 6 characters, so it takes 7 wide characters,
// which is 14 bytes.
bool setText(REGSAM view, DWORD type, const std::wstring& text)
{
    return setValue(kTestKey, view, type, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// Deletes the key in both views and ignores failures, since a case may have written to either view
// or to neither.
void removeKey(const wchar_t* subkey)
{
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, subkey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, subkey, KEY_WOW64_64KEY, 0);
}

class RegistryTest : public testing::Test {
protected:
    // Creating the key probes for write access, and the test is skipped where HKLM is read-only.
    // The probe key is then removed so each test starts with no key.
    void SetUp() override
    {
        removeKey(kTestKey);
        if (!setValue(kTestKey, KEY_WOW64_64KEY, REG_SZ, nullptr, 0)) {
            GTEST_SKIP() << "HKLM cannot be written here";
        }
        removeKey(kTestKey);
    }
    void TearDown() override { removeKey(kTestKey); }

    // No view is passed, so the order in which views are searched is ReadRegistryText's own, and
    // the 32-bit cases below pin it down.
    static std::string read() { return ReadRegistryText(HKEY_LOCAL_MACHINE, kTestKey, L"Path"); }
};

TEST_F(RegistryTest, TextValues)
{
    struct Case {
        const char* name;
        std::function<bool()> write;
        std::string expected;
    };
    // Sixteen wide characters: the path's 11, a NUL and "junk". The read must stop at the NUL.
    const std::wstring withNul(L"C:\\Games\\F2\0junk", 16);
    // The not-terminated case writes "C:\\F2" as 5 wide characters with no NUL and must still read
    // back whole. Empty data, whether REG_SZ or REG_BINARY, reads as empty rather than as a type
    // error. Non-ASCII text comes back as UTF-8.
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
                      // Both views hold a value here, and the 32-bit one must win.
                      return setText(KEY_WOW64_64KEY, REG_SZ, L"C:\\Native") &&
                             setText(KEY_WOW64_32KEY, REG_SZ, L"C:\\Wow");
                  },
                  "C:\\Wow"},
             Case{"32-bit key without the value gives way to the native view",
                  [] {
                      // Null data leaves the 32-bit key present but with no value.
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
        // Each case starts with no key in either view, because the previous case may have left
        // values in both.
        removeKey(kTestKey);
        // ASSERT ends the test if the write failed, so a failed write is never taken for a read
        // result.
        ASSERT_TRUE(c.write()) << c.name;
        EXPECT_EQ(read(), c.expected) << c.name;
    }
}

// Non-empty data of a type that is not text throws: a 4-byte REG_DWORD, 2 bytes as REG_BINARY, and
// a REG_MULTI_SZ of "C:\\F2" plus two NULs, 7 wide characters in all.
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
        try {
            read();
            // Reached only if read returned instead of throwing.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const RegistryException& e) {
            EXPECT_STREQ(e.what(), "Invalid data type for 'Path'") << c.name;
        }
    }
}

// The real entry is written only in Wine's throwaway prefix, never on a system where the game may be installed.
TEST(InstallPath, ReadsTheGamesAppPathsEntry)
{
    // Wine's ntdll exports wine_get_version and Windows' does not, so this tells the two apart
    // without writing anything.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) {
        GTEST_SKIP() << "writes the game's registry entry; runs only under Wine";
    }
    // Clears any earlier value so that the first read must find nothing.
    removeKey(kAppPathsKey);
    EXPECT_EQ(ReadInstallPath(), "");
    const std::wstring path = L"C:\\Games\\Fallout 2\\";
    // The value goes in the 32-bit view, which ReadInstallPath must search.
    ASSERT_TRUE(setValue(kAppPathsKey, KEY_WOW64_32KEY, REG_SZ, path.c_str(),
                         static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))));
    // The path comes back as stored, with its backslashes and trailing separator and no drive
    // mapping.
    EXPECT_EQ(ReadInstallPath(), "C:\\Games\\Fallout 2\\");
    const DWORD dword = 1;
    ASSERT_TRUE(setValue(kAppPathsKey, KEY_WOW64_32KEY, REG_DWORD, &dword, sizeof dword));
    // Replacing the value with a dword makes the read throw instead of returning text.
    EXPECT_THROW(ReadInstallPath(), RegistryException);
    removeKey(kAppPathsKey);
}

#endif

} // namespace
} // namespace vrok
