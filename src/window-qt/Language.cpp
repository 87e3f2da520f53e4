/*
 * Picks the window's language at start-up and installs Qt translators for it. StartInLanguage
 * reads the arguments, then ChooseWindowLanguage weighs the `--language` option, VROK_LANGUAGE and
 * the system's interface language through ChooseLanguage. UseWindowLanguage then swaps the
 * translators in. The system's language is checked against the C library's message locale
 * variables first, so a locale that LocaleNamesNoLanguage rejects gives an empty string even when
 * QLocale lists languages.
 */
#include "window-qt/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

#include "platform/ProgramArguments.h"

namespace vrok {

namespace {

// The file name's suffix of each language's translations ("vrok_en.qm", "qtbase_cs.qm").
const char* suffix(Language language)
{
    // Every language but English gets the Czech suffix.
    return language == Language::English ? "en" : "cs";
}

// Tells unset (nullopt) apart from set but empty, which is passed on as an empty string.
std::optional<std::string> variable(const char* name)
{
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return qgetenv(name).toStdString();
}

} // namespace

std::string SystemInterfaceLanguage()
{
    // The locale of messages as the C library picks it: the first of these that is set and not empty.
    QByteArray locale;
    // With LC_ALL unset and LANG=cs_CZ.UTF-8, the loop stops at LANG; if all three are empty,
    // `locale` stays empty for the check below.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = qgetenv(name);
        if (!locale.isEmpty())
            break;
    }
    if (LocaleNamesNoLanguage(locale.toStdString()))
        return {};
    const QStringList languages = QLocale::system().uiLanguages();
    return languages.isEmpty() ? std::string() : languages.front().toStdString();
}

Language ChooseWindowLanguage(const std::optional<std::string>& option)
{
    // The option comes before VROK_LANGUAGE in the list given to ChooseLanguage.
    const LanguageChoice choice = ChooseLanguage({option, variable("VROK_LANGUAGE")}, SystemInterfaceLanguage());
    for (const std::string& complaint : choice.complaints)
        std::fprintf(stderr, "vrok: %s\n", complaint.c_str());
    return choice.language;
}

void UseWindowLanguage(Language language)
{
    // Static so each translator outlives its installation; removing both first lets a later call
    // replace the language instead of stacking translators.
    static QTranslator window;
    static QTranslator qt;
    QCoreApplication::removeTranslator(&window);
    QCoreApplication::removeTranslator(&qt);
    const QString name = QString::fromLatin1(suffix(language));
    // Czech loads no window translation, so the forms' own texts show; a translation that fails to
    // load is simply not installed.
    if (language != Language::Czech && window.load(QStringLiteral(":/i18n/vrok_") + name))
        QCoreApplication::installTranslator(&window);
    if (qt.load(QStringLiteral("qtbase_") + name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qt);
}

WindowArguments StartInLanguage(int argc, const char* const* argv)
{
    // Parsed before choosing, since the `--language` option comes from these arguments.
    WindowArguments arguments = ParseWindowArguments(ProgramArguments(argc, argv));
    UseWindowLanguage(ChooseWindowLanguage(arguments.language));
    return arguments;
}

} // namespace vrok
