#include "platform/InstallPath.h"

#include <windows.h>

#include <vector>

#include "platform/Exception.h"
#include "platform/WindowsText.h"

namespace vrok {

namespace {

const wchar_t kAppPathsKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\fallout2.exe";

class Key {
public:
    Key() = default;
    ~Key()
    {
        if (m_key) {
            RegCloseKey(m_key);
        }
    }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    // Read-only: the program never writes here, and full access may be refused.
    bool open(REGSAM view)
    {
        return RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, KEY_READ | view, &m_key) == ERROR_SUCCESS;
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

} // namespace

std::string ReadInstallPath()
{
    Key key;
    // The 32-bit view first, where the game's 32-bit installer writes, then the native one.
    if (!key.open(KEY_WOW64_32KEY) && !key.open(0)) {
        return {};
    }
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), L"Path", nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0) {
        return {};
    }
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD fetched = size;
    if (RegQueryValueExW(key.get(), L"Path", nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &fetched) !=
        ERROR_SUCCESS) {
        throw RegistryException("Failed to get data for 'Path'");
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        throw RegistryException("Invalid data type for 'Path'");
    }
    std::size_t length = 0;
    const std::size_t units = fetched / sizeof(wchar_t);
    while (length < units && data[length] != L'\0') {
        ++length;
    }
    return Utf8FromWide(data.data(), length);
}

} // namespace vrok
