// The registry's App Paths entry of fallout2.exe as the program's lookup reads it: the game folder it names, when
// no other source finds the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "discovery/GameFinder.h"
#include "testkit/FailurePrinter.h"
#include "testkit/FakeRegistry.h"
#include "testkit/TempFolder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>

#include "testkit/ScopedEnv.h"
#endif

namespace vrok {
namespace {

using test::TempFolder;

#ifndef _WIN32

// Runs the registry lookup with '/' as separator and keeps only the folder it finds.
std::string appPathsFolder()
{
    return test::NativeRegistryLookup('/')().gameFolder;
}

std::string appPaths(const std::string& root, const std::string& valueLine)
{
    // Builds a Wine system.reg text with one App Paths key below root and valueLine under it;
    // backslashes are doubled as the file stores them, and an empty valueLine gives the key with
    // no value.
    return "WINE REGISTRY Version 2\n;; All keys relative to \\\\Machine\n\n[" + root +
           "\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\App Paths\\\\fallout2.exe] 1797370283\n" + valueLine + "\n";
}

// The prefix of WINEPREFIX as Wine lays it out: c: points to ../drive_c.
class AppPathsInWinePrefix : public testing::Test {
protected:
    // The c: link is relative, so it resolves inside whichever temporary prefix this test made.
    void SetUp() override
    {
        std::filesystem::create_directories(test::fsPath(m_prefix.path("dosdevices")));
        std::filesystem::create_directories(test::fsPath(m_prefix.path("drive_c")));
        std::filesystem::create_directory_symlink("../drive_c", m_prefix.path("dosdevices/c:"));
    }

    TempFolder m_prefix;
    // Declared after m_prefix, so the folder exists and its path is known when WINEPREFIX is set
    // to it.
    const test::ScopedEnv m_env{"WINEPREFIX", m_prefix.path().c_str()};
};

TEST_F(AppPathsInWinePrefix, TheValueMappedThroughThePrefix)
{
    // A C: path from the registry is expected below the prefix's drive_c, with its backslashes
    // turned into slashes.
    const std::string drive = m_prefix.path() + "/drive_c";
    struct Case {
        const char* name;
        std::string registry;
        std::string expected;
    };
    // The str(2) value keeps %WINDIR% unexpanded and, having no drive letter, has only its
    // separators changed. The 32-bit view's value wins when it holds text; a missing or empty
    // value there falls back to the native key. No key, an empty value, an empty file or binary
    // bytes give no folder.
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
        // Each case rewrites the same system.reg, so no case sees an earlier one's keys.
        m_prefix.write("system.reg", c.registry);
        EXPECT_EQ(appPathsFolder(), c.expected) << c.name;
    }

    // A value of another type: no folder, and the lookup says why; in the 32-bit view it is the answer.
    for (const std::string& registry : {appPaths("Software", "\"Path\"=dword:00000001"),
                                        appPaths("Software", "\"Path\"=\"C:\\\\Native\"") +
                                            appPaths("Software\\\\Wow6432Node", "\"Path\"=hex:43,00")}) {
        m_prefix.write("system.reg", registry);
        // In the second registry the native key holds text, yet the 32-bit view's hex value
        // decides: no folder, and the failure names the value.
        const FoundGame notText = test::NativeRegistryLookup('/')();
        EXPECT_EQ(notText.gameFolder, "");
        EXPECT_EQ(notText.failure, Failure(Failure::Kind::RegistryValueNotText, "Path"));
    }
}

TEST_F(AppPathsInWinePrefix, UnreadableRegistryFileGivesNoFolder)
{
    // The prefix starts with no system.reg at all.
    EXPECT_EQ(appPathsFolder(), ""); // missing
    // A FIFO named system.reg: reading it must return at once instead of blocking on a pipe with
    // no writer.
    ASSERT_EQ(::mkfifo(m_prefix.path("system.reg").c_str(), 0644), 0);
    EXPECT_EQ(appPathsFolder(), ""); // a pipe nobody writes to: no waiting
    // The FIFO is removed first so that a folder can take its name.
    std::filesystem::remove(m_prefix.path("system.reg"));
    std::filesystem::create_directory(m_prefix.path("system.reg"));
    EXPECT_EQ(appPathsFolder(), ""); // a folder
}

#else

// Deletes the key from both registry views; the results are ignored, so a key that is not there is
// no error.
void removeKey(const wchar_t* subkey)
{
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, subkey, KEY_WOW64_32KEY, 0);
    RegDeleteKeyExW(HKEY_LOCAL_MACHINE, subkey, KEY_WOW64_64KEY, 0);
}

// Creates or opens the key in the 32-bit view and sets its Path value, returning false when either
// step fails; once opened, the key is closed either way.
bool setValue(const wchar_t* subkey, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, subkey, 0, nullptr, 0, KEY_WRITE | KEY_WOW64_32KEY, nullptr, &key,
                        nullptr) != ERROR_SUCCESS) {
        return false;
    }
    // size is in bytes, as RegSetValueExW takes it.
    const bool done = RegSetValueExW(key, L"Path", 0, type, static_cast<const BYTE*>(data), size) == ERROR_SUCCESS;
    RegCloseKey(key);
    return done;
}

// The real entry is written only in Wine's throwaway prefix, never on a system where the game may be installed.
TEST(AppPaths, TheSystemRegistrysEntry)
{
    // Only Wine's ntdll exports wine_get_version, so its presence tells Wine from Windows.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (!ntdll || !GetProcAddress(ntdll, "wine_get_version")) {
        GTEST_SKIP() << "writes the game's registry entry; runs only under Wine";
    }
    const wchar_t* key = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe";
    const auto folder = [] { return test::NativeRegistryLookup('\\')().gameFolder; };
    // Starting with no key makes the first lookup empty whatever an earlier run left behind.
    removeKey(key);
    EXPECT_EQ(folder(), "");
    const std::wstring path = L"C:\\Games\\Fallout 2\\";
    // The size counts the terminating null: 19 characters plus one, at two bytes each, is 40.
    ASSERT_TRUE(setValue(key, REG_SZ, path.c_str(), static_cast<DWORD>((path.size() + 1) * sizeof(wchar_t))));
    // The value comes back as stored, trailing backslash included, since '\\' needs no conversion.
    EXPECT_EQ(folder(), "C:\\Games\\Fallout 2\\");
    const DWORD dword = 1;
    ASSERT_TRUE(setValue(key, REG_DWORD, &dword, sizeof dword));
    // A DWORD value gives no folder and a failure naming the value, as with Wine's registry files.
    const FoundGame notText = test::NativeRegistryLookup('\\')();
    EXPECT_EQ(notText.gameFolder, "");
    EXPECT_EQ(notText.failure, Failure(Failure::Kind::RegistryValueNotText, "Path"));
    // Leaves the registry without the key, as the test found it.
    removeKey(key);
}

#endif

} // namespace
} // namespace vrok
