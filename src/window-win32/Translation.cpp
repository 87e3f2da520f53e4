/*
 * Holds the process-wide window language and looks up texts in it. textsOf gives English its
 * build-time table and every other language an empty one, so Translated returns the Czech source
 * unchanged for those. ChooseWindowLanguage passes the --language option, VROK_LANGUAGE and the
 * system's interface language to ChooseLanguage, and shows each complaint in a plain box.
 * Translated reads g_language at every call, so UseWindowLanguage has to run before any text is
 * looked up.
 */
#include "window-win32/Translation.h"

#include <windows.h>

#include <cstring>
#include <cwchar>
#include <span>
#include <vector>

#include "platform/ProgramArguments.h"
#include "platform/WindowsText.h"
#include "window-win32/MessageBoxes.h"
#include "window-win32/vrok_en.h"

namespace vrok {

namespace {

Language g_language = Language::Czech;

std::span<const form::Translation> textsOf(Language language)
{
    if (language == Language::English)
        return translation::en::kTexts;
    return {};
}

// Tells an unset variable (nullopt) from one set to an empty value; any other failure with zero
// length also gives an empty string.
std::optional<std::string> variable(const wchar_t* name)
{
    // Clears the last error first, so a stale code cannot be taken for ERROR_ENVVAR_NOT_FOUND when
    // the length is zero.
    SetLastError(ERROR_SUCCESS);
    const DWORD length = GetEnvironmentVariableW(name, nullptr, 0);
    if (length == 0)
        return GetLastError() == ERROR_ENVVAR_NOT_FOUND ? std::nullopt : std::optional<std::string>(std::string());
    // The first call's length counts the terminating null; the second returns the characters
    // written without it, and only those are converted.
    std::vector<wchar_t> value(length);
    const DWORD written = GetEnvironmentVariableW(name, value.data(), length);
    return Utf8FromWide(value.data(), written);
}

} // namespace

std::string SystemInterfaceLanguage()
{
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    const LCID locale = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    const int length = LCIDToLocaleName(locale, name, LOCALE_NAME_MAX_LENGTH, 0);
    // The returned count includes the terminating null, hence length - 1; a failed call returns 0,
    // which gives an empty tag.
    return length > 1 ? Utf8FromWide(name, static_cast<std::size_t>(length - 1)) : std::string();
}

Language ChooseWindowLanguage(const std::optional<std::string>& option)
{
    const LanguageChoice choice = ChooseLanguage({option, variable(L"VROK_LANGUAGE")}, SystemInterfaceLanguage());
    for (const std::string& complaint : choice.complaints)
        ShowPlainMessage(nullptr, WideFromUtf8(complaint));
    return choice.language;
}

void UseWindowLanguage(Language language)
{
    g_language = language;
}

const wchar_t* Translated(const char* context, const wchar_t* source)
{
    // Linear search in which both the form's context and the source text must match; the first
    // match wins.
    for (const form::Translation& text : textsOf(g_language)) {
        if (std::strcmp(text.context, context) == 0 && std::wcscmp(text.source, source) == 0)
            return text.text;
    }
    return source;
}

WindowArguments StartInLanguage()
{
    WindowArguments arguments = ParseWindowArguments(ProgramArguments(0, nullptr));
    UseWindowLanguage(ChooseWindowLanguage(arguments.language));
    return arguments;
}

} // namespace vrok
