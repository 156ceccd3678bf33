/*
 * Checks how the interface language is chosen, kept and applied, and which files are read for it.
 * The choice comes from the KINETRA_LANGUAGE variable if it names a language, else from the kept
 * setting, else it is Russian. The order of the tests matters: those up to
 * english_installs_the_catalogue_and_none_of_qts need a process that still speaks Russian, and
 * those after it rely on the English it installed. init() clears the variable before each test, so
 * the later ones get their English from that install and not from the environment.
 */
#include "AppFolder.h"
#include "StreamCapture.h"

#include "logic/base/Config.h"
#include "logic/base/UiLanguage.h"

#include <QCoreApplication>
#include <QTest>

using test_support::AppFolder;
using test_support::StreamCapture;
using ui_language::Language;

// The expected language is a test column, which needs the enum known as a meta-type.
Q_DECLARE_METATYPE(Language)

class UiLanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Runs before each data row too, so a variable set by one row can't decide the next, nor can
    // one set in the shell that started the test.
    void init() { qunsetenv("KINETRA_LANGUAGE"); }
    void cleanupTestCase() { qunsetenv("KINETRA_LANGUAGE"); }

    // A kept choice that is no language is damage only when it decides: a start speaks Russian
    // then, and says why (see damaged_settings).
    void the_variable_overrides_the_kept_choice_data()
    {
        QTest::addColumn<QByteArray>("kept");
        // A null value leaves the variable unset, while an empty one sets it to an empty string;
        // the two are separate cases.
        QTest::addColumn<QByteArray>("variable");
        QTest::addColumn<Language>("expected");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("nothing kept") << QByteArray() << QByteArray() << Language::Russian << false;
        QTest::newRow("English kept") << QByteArray("en") << QByteArray() << Language::English << false;
        QTest::newRow("junk kept") << QByteArray("de") << QByteArray() << Language::Russian << true;
        QTest::newRow("en over Russian") << QByteArray("ru") << QByteArray("en") << Language::English << false;
        QTest::newRow("ru over English") << QByteArray("en") << QByteArray("ru") << Language::Russian << false;
        // Case and surrounding spaces don't count, so " EN " is English.
        QTest::newRow("EN, spaced") << QByteArray() << QByteArray(" EN ") << Language::English << false;
        QTest::newRow("other value ignored") << QByteArray("en") << QByteArray("fr") << Language::English << false;
        QTest::newRow("empty ignored") << QByteArray("en") << QByteArray("") << Language::English << false;
        // The kept "de" is no language, but the variable decides here, so it is not reported as
        // damage. In the next row "fr" decides nothing, the kept "de" is used after all, and the
        // damage shows.
        QTest::newRow("junk kept, en over it") << QByteArray("de") << QByteArray("en") << Language::English << false;
        QTest::newRow("junk kept, junk over it") << QByteArray("de") << QByteArray("fr") << Language::Russian << true;
        // Two quote characters, so the file gets language="" with a key that is present but empty.
        // That is damage, unlike the absent key of the first row.
        QTest::newRow("kept empty") << QByteArray("\"\"") << QByteArray() << Language::Russian << true;
        // QSettings reads an unquoted comma in an INI value as a list separator, so the value is a
        // list of two and not a text.
        QTest::newRow("kept as a list") << QByteArray("en, ru") << QByteArray() << Language::Russian << true;
    }

    void the_variable_overrides_the_kept_choice()
    {
        QFETCH(QByteArray, kept);
        QFETCH(QByteArray, variable);
        QFETCH(Language, expected);
        QFETCH(bool, damaged);
        const AppFolder app;
        app.write_settings(kept.isEmpty() ? QByteArray() : "[ui]\nlanguage=" + kept + "\n");
        // isNull() and not isEmpty(): the "empty ignored" row must really set an empty variable.
        if (!variable.isNull())
            qputenv("KINETRA_LANGUAGE", variable);
        QCOMPARE(ui_language::chosen(), expected);
        QCOMPARE(ui_language::kept_choice_damaged(), damaged);
    }

    void a_saved_choice_is_read_back_and_not_applied_now()
    {
        const AppFolder app;
        ui_language::save(Language::English);
        QCOMPARE(ui_language::saved(), Language::English);
        // saved() follows the new choice at once, while current() stays with the language the
        // process runs in.
        QCOMPARE(ui_language::current(), Language::Russian);
        ui_language::save(Language::Russian);
        QCOMPARE(ui_language::saved(), Language::Russian);
    }

    void the_english_twin_sits_before_the_extension_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("twin");
        QTest::newRow("json") << "/a/resources/json/text.json"
                              << "/a/resources/json/text.en.json";
        QTest::newRow("txt") << "/a/about.txt"
                             << "/a/about.en.txt";
        QTest::newRow("no extension") << "/a/LICENSE"
                                      << "/a/LICENSE.en";
        // The dot belongs to a folder, so the name has no extension and the suffix goes to its
        // end.
        QTest::newRow("dotted folder") << "/a.b/LICENSE"
                                       << "/a.b/LICENSE.en";
        // Whatever follows the last dot counts as the extension, here "0", so ".en" lands before
        // it.
        QTest::newRow("last dot only") << "/a/LICENSE-GPL-3.0"
                                       << "/a/LICENSE-GPL-3.en.0";
    }

    void the_english_twin_sits_before_the_extension()
    {
        QFETCH(QString, path);
        QFETCH(QString, twin);
        QCOMPARE(ui_language::english_twin(path), twin);
    }

    void russian_reads_the_russian_files_even_beside_english_ones()
    {
        const AppFolder app;
        // The English twin is there as well, so the Russian title shows that the language decides
        // and not which files exist.
        app.write(QStringLiteral("resources/json/text.en.json"), R"({"title": "English"})");
        app.write(QStringLiteral("resources/json/text.json"), R"({"title": "Русский"})");
        QCOMPARE(config::get_text(QStringLiteral("title")), QStringLiteral("Русский"));
        QCOMPARE(ui_language::locale().decimalPoint(), QStringLiteral(","));
    }

    // From here on the process speaks English: install() can't be undone.
    void english_installs_the_catalogue_and_none_of_qts()
    {
        const AppFolder app;
        qputenv("KINETRA_LANGUAGE", "en");
        ui_language::install(*qApp);
        QVERIFY(ui_language::english());
        // The Russian source text is the key in the catalogue, looked up under the context
        // "config".
        QCOMPARE(QCoreApplication::translate("config", "Не удалось прочитать %1: %2. Используется русский текст."),
                 QStringLiteral("Could not read %1: %2. The Russian text is used instead."));
        // Qt's own texts are English already and must come back as they are.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
        QCOMPARE(ui_language::locale().decimalPoint(), QStringLiteral("."));
    }

    void english_reads_the_twin_and_falls_back_to_russian_data()
    {
        QTest::addColumn<QByteArray>("twin");
        // The title that get_text must return; "Русский" means the twin was passed over.
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("complains");
        QTest::newRow("twin read") << QByteArray(R"({"title": "English"})") << "English" << false;
        // A missing twin is an ordinary case and brings no complaint; a twin that is there but
        // can't be used brings one.
        QTest::newRow("no twin") << QByteArray() << "Русский" << false;
        QTest::newRow("twin broken") << QByteArray(R"({"title": )") << "Русский" << true;
        QTest::newRow("twin with a BOM") << QByteArray("\xEF\xBB\xBF{}") << "Русский" << true;
    }

    void english_reads_the_twin_and_falls_back_to_russian()
    {
        QFETCH(QByteArray, twin);
        QFETCH(QString, expected);
        QFETCH(bool, complains);
        const AppFolder app;
        app.write(QStringLiteral("resources/json/text.json"), R"({"title": "Русский"})");
        // An empty twin in the row means no file at all, so none may be left in place before the
        // row writes its own.
        app.remove(QStringLiteral("resources/json/text.en.json"));
        if (!twin.isEmpty())
            app.write(QStringLiteral("resources/json/text.en.json"), twin);
        // Started after the files are written, so that the captured text is what get_text says.
        const StreamCapture errors(stderr);
        QCOMPARE(config::get_text(QStringLiteral("title")), expected);
        const QString said = errors.text();
        // Exactly one line for each failed read: a second complaint about the same file would fail
        // here as well.
        QCOMPARE(said.count(u'\n'), complains ? 1 : 0);
        if (complains)
            QVERIFY2(said.startsWith(QStringLiteral("Could not read ") +
                                     app.file(QStringLiteral("resources/json/text.en.json"))),
                     qPrintable(said));
    }

    void an_unreadable_english_text_file_falls_back()
    {
        const AppFolder app;
        app.write(QStringLiteral("about.txt"), "О программе");
        QCOMPARE(config::readable_localized_file(app.file(QStringLiteral("about.txt"))),
                 app.file(QStringLiteral("about.txt")));
        app.write(QStringLiteral("about.en.txt"), "About");
        QCOMPARE(config::readable_localized_file(app.file(QStringLiteral("about.txt"))),
                 app.file(QStringLiteral("about.en.txt")));
        app.remove(QStringLiteral("about.en.txt"));
        // A folder under the twin's name exists but can't be read as a file. Permission bits would
        // not do for this, as they don't stop a test run as root.
        QVERIFY(QDir().mkpath(app.file(QStringLiteral("about.en.txt"))));
        const StreamCapture errors(stderr);
        QCOMPARE(config::readable_localized_file(app.file(QStringLiteral("about.txt"))),
                 app.file(QStringLiteral("about.txt")));
        // The fallback is reported once, in one line.
        QCOMPARE(errors.text().count(u'\n'), 1);
    }
};

QTEST_GUILESS_MAIN(UiLanguageTest)
#include "tst_ui_language.moc"
