#pragma once

#include <QLocale>
#include <QString>

class QCoreApplication;

// The language the program speaks. Russian is the source of every text and the default
// whatever the system's locale; English comes from the catalogue built into the program.
namespace ui_language {

enum class Language { Russian, English };

// The kept choice (`ui/language`), as the menu shows it: Russian unless "en" was kept.
Language saved();
// Kept for the next start; the running program keeps the language it started with.
void save(Language language);

// What a start uses: KINETRA_LANGUAGE ("ru" or "en") over the kept choice. Any other value
// of the variable is ignored, so a typo in a script can't leave the program speechless.
Language chosen();
// Whether the kept choice is there but neither "ru" nor "en" while no KINETRA_LANGUAGE
// overrides it: the start then speaks Russian, and the user should hear why.
bool kept_choice_damaged();

// Installs the program's catalogue and Qt's own for chosen(), once at start: Qt's Russian
// texts for Russian, the English catalogue and none of Qt's for English.
void install(QCoreApplication& application);

// The language install() put in place; Russian until then, so a program that installed
// nothing shows the source texts.
Language current();
bool english();

// How numbers and dates read in the current language: "45,0" in Russian, "45.0" in English.
QLocale locale();

// The data file to read for the current language: "text.en.json" beside "text.json" in
// English when it exists, the given file otherwise.
QString localized_file(const QString& path);
// The file beside `path` that holds its English text, whether or not it exists.
QString english_twin(const QString& path);

} // namespace ui_language
