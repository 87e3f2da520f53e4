#include "platform/WindowsRegistry.h"

#include <vector>

#include "platform/WindowsText.h"

namespace vrok {

namespace {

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
    bool open(HKEY root, const wchar_t* subkey, REGSAM view)
    {
        return RegOpenKeyExW(root, subkey, 0, KEY_READ | view, &m_key) == ERROR_SUCCESS;
    }
    HKEY get() const { return m_key; }

private:
    HKEY m_key = nullptr;
};

// The value's text in one view; empty when the view has no key, no such value or empty data.
std::string readViewText(HKEY root, const wchar_t* subkey, REGSAM view, const std::wstring& valueName, Failure& failure)
{
    Key key;
    if (!key.open(root, subkey, view)) {
        return {};
    }
    const std::string name = Utf8FromWide(valueName.data(), valueName.size());
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || size == 0) {
        return {};
    }
    std::vector<wchar_t> data(size / sizeof(wchar_t) + 1, L'\0');
    DWORD fetched = size;
    if (RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &fetched) != ERROR_SUCCESS) {
        failure = {Failure::Kind::RegistryValueUnreadable, name};
        return {};
    }
    if (type != REG_SZ && type != REG_EXPAND_SZ) {
        failure = {Failure::Kind::RegistryValueNotText, name};
        return {};
    }
    std::size_t length = 0;
    const std::size_t units = fetched / sizeof(wchar_t);
    while (length < units && data[length] != L'\0') {
        ++length;
    }
    return Utf8FromWide(data.data(), length);
}

} // namespace

std::string ReadRegistryText(HKEY root, const wchar_t* subkey, const std::wstring& valueName, Failure& failure)
{
    // The 32-bit view first, where the game's 32-bit installer writes, then the native one when that gives no text;
    // a 32-bit value that is not text is the answer.
    std::string text = readViewText(root, subkey, KEY_WOW64_32KEY, valueName, failure);
    if (text.empty() && !failure) {
        text = readViewText(root, subkey, 0, valueName, failure);
    }
    return text;
}

} // namespace vrok
