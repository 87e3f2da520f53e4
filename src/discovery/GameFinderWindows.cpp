/*
 * Fills the lookup's inputs on Windows: the system registry behind GameRegistry, the program
 * folder, %LOCALAPPDATA% and the environment's virtualized folders for the VirtualStore. home
 * stays empty, so the Steam, Heroic and Lutris sources are not asked.
 */
#include "discovery/GameFinder.h"

#include <windows.h>

#include <cstdlib>

#include "platform/ProgramFolder.h"
#include "platform/WindowsRegistry.h"
#include "platform/WindowsText.h"

namespace vrok {

namespace {

std::string environment(const wchar_t* name)
{
    // Reading the wide environment keeps non-ASCII values intact through the UTF-8 conversion; an
    // unset variable gives an empty string.
    const wchar_t* value = _wgetenv(name);
    return value ? Utf8FromWide(value, wcslen(value)) : std::string();
}

class SystemRegistry final : public GameRegistry {
public:
    std::optional<std::string> text(RegistryHive hive, const std::string& key, const std::string& name,
                                    Failure& failure) override
    {
        const std::wstring subkey = WideFromUtf8(key);
        std::string value =
            ReadRegistryText(hive == RegistryHive::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                             subkey.c_str(), WideFromUtf8(name), failure);
        // An empty value is returned as none, so the lookup treats it like a missing one.
        return value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
    }

    // Taken as written: Windows reads Steam's forward slashes too.
    std::string localPath(const std::string& path) const override { return path; }

    std::string winePrefix() const override { return {}; }
};

} // namespace

GameSearch NativeGameSearch(const std::string& commandLinePath)
{
    GameSearch search;
    search.commandLinePath = commandLinePath;
    search.registry = std::make_shared<SystemRegistry>();
    search.programFolder = ProgramFolder();
    search.localAppData = environment(L"LOCALAPPDATA");
    // Unset variables are skipped rather than kept as empty folders.
    for (const wchar_t* name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"SystemRoot"}) {
        if (std::string folder = environment(name); !folder.empty()) {
            search.virtualizedFolders.push_back(std::move(folder));
        }
    }
    search.separator = kPathSeparator;
    return search;
}

} // namespace vrok
