/*
 * Settles the interface language at start and answers for it afterwards. install() takes its
 * decision from chosen(), which puts the environment before the settings, and records in
 * installed_language what was really put in place; current(), english(), locale() and
 * localized_file() go by that record alone. save() touches only the settings, so saved() and
 * current() can differ until the next start.
 */
#include "logic/base/UiLanguage.h"

#include "logic/base/QtTranslations.h"
#include "logic/base/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTranslator>
#include <QVariant>

#include <optional>

namespace ui_language {
namespace {

const QString kSettingKey = QStringLiteral("ui/language");
const QString kEnglishCode = QStringLiteral("en");
const QString kRussianCode = QStringLiteral("ru");

Language installed_language = Language::Russian;

// The match is exact: " EN " in the variable passes because language_of_variable() trims and
// lowers it first, but "EN" in the settings counts as unknown.
std::optional<Language> language_of_code(const QString& code)
{
    if (code == kEnglishCode)
        return Language::English;
    if (code == kRussianCode)
        return Language::Russian;
    return std::nullopt;
}

} // namespace

Language saved()
{
    return language_of_code(user_settings::text(kSettingKey)).value_or(Language::Russian);
}

void save(Language language)
{
    user_settings::set_text(kSettingKey, language == Language::English ? kEnglishCode : kRussianCode);
}

namespace {

std::optional<Language> language_of_variable()
{
    return language_of_code(qEnvironmentVariable("KINETRA_LANGUAGE").trimmed().toLower());
}

} // namespace

Language chosen()
{
    return language_of_variable().value_or(saved());
}

bool kept_choice_damaged()
{
    if (language_of_variable())
        return false;
    // Read as a QVariant, since text() gives an empty string both for a key never kept and for one
    // kept empty; only the second is damage.
    const QVariant kept = user_settings::value(kSettingKey);
    return kept.isValid() && !language_of_code(kept.toString());
}

void install(QCoreApplication& application)
{
    if (chosen() == Language::Russian) {
        install_qt_translations(application);
        installed_language = Language::Russian;
        return;
    }
    auto* catalogue = new QTranslator(&application);
    if (catalogue->load(QStringLiteral(":/i18n/kinetra_en.qm")) && QCoreApplication::installTranslator(catalogue)) {
        installed_language = Language::English;
        return;
    }
    delete catalogue;
    // Without its catalogue the program can only speak Russian, Qt's texts included.
    install_qt_translations(application);
    installed_language = Language::Russian;
}

Language current()
{
    return installed_language;
}

bool english()
{
    return installed_language == Language::English;
}

QLocale locale()
{
    return english() ? QLocale(QLocale::English, QLocale::UnitedStates) : QLocale(QLocale::Russian, QLocale::Russia);
}

QString english_twin(const QString& path)
{
    const QFileInfo file(path);
    const QString name = file.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The last dot splits the name: "a.b.json" becomes "a.b.en.json". A name with no dot, or only
    // a leading one, gets the suffix at its end: ".rc" becomes ".rc.en".
    const QString twin =
        dot > 0 ? name.left(dot) + QStringLiteral(".en") + name.mid(dot) : name + QStringLiteral(".en");
    return file.dir().filePath(twin);
}

QString localized_file(const QString& path)
{
    if (!english())
        return path;
    const QString twin = english_twin(path);
    return QFileInfo::exists(twin) ? twin : path;
}

} // namespace ui_language
