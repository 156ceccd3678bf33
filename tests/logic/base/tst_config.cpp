/*
 * Checks the lookups of paths, texts and board texts against files put into an AppFolder, and the
 * ConfigError each gives when a file can't be used. A text is found in two stages: config.json
 * gives the path of the text file, and that file gives the text, so damage to either shows in the
 * same call. What has been read is kept for later lookups. A test must therefore make its
 * AppFolder and arrange the files before its first lookup, and a change made afterwards serves to
 * show that nothing is read again.
 */
#include "AppFolder.h"

#include "logic/base/Config.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <unistd.h>

using test_support::AppFolder;

namespace {

// Runs the call and returns the message of its ConfigError, decoded as UTF-8. The marker for no
// failure can't be mistaken for an error with an empty message. Exceptions of other types aren't
// caught here and fail the test.
QString failure_of(const std::function<void()>& call)
{
    try {
        call();
    } catch (const config::ConfigError& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no failure>");
}

} // namespace

class ConfigTest : public QObject {
    Q_OBJECT

private slots:
    void relative_paths_land_under_the_base_directory_whatever_the_working_directory()
    {
        AppFolder app;
        const QString before = QDir::currentPath();
        // Moves away from the application's folder, so a path resolved against the working
        // directory would come out different.
        QDir::setCurrent(QDir::tempPath());
        const QString path = config::get_path(QStringLiteral("text_file"));
        // Put back before the comparison, because a failing QCOMPARE returns at once and would
        // leave the following tests in the temporary folder.
        QDir::setCurrent(before);
        QCOMPARE(path, app.file(QStringLiteral("resources/json/text.json")));
    }

    void absolute_paths_stand_for_themselves()
    {
        AppFolder app;
        app.write_config(R"({"paths": {"images_dir": "/opt/pictures"}})");
        QCOMPARE(config::get_path(QStringLiteral("images_dir")), QStringLiteral("/opt/pictures"));
    }

    void missing_values_fail_with_the_key_named_data()
    {
        QTest::addColumn<QByteArray>("paths");
        // A key that is absent, empty or null counts as missing in the same way, so one message
        // serves all three rows.
        QTest::newRow("absent") << QByteArray(R"({"other": "x"})");
        QTest::newRow("empty text") << QByteArray(R"({"LICENSE": ""})");
        QTest::newRow("null") << QByteArray(R"({"LICENSE": null})");
    }

    void missing_values_fail_with_the_key_named()
    {
        QFETCH(QByteArray, paths);
        AppFolder app;
        // The row's object becomes the value of "paths", as in {"paths": {"LICENSE": null}}.
        app.write_config(R"({"paths": )" + paths + "}");
        QCOMPARE(failure_of([] { config::get_path(QStringLiteral("LICENSE")); }),
                 QStringLiteral("Path 'LICENSE' not found in config."));
    }

    void a_config_without_paths_fails_every_lookup_and_stays_cached()
    {
        AppFolder app;
        app.write_config(R"({"settings": {}})");
        QVERIFY(failure_of([] { config::get_path(QStringLiteral("images_dir")); }).contains("paths"));
        // Parsed once: putting a good file in place changes nothing for this process.
        app.write(QStringLiteral("config/config.json"), R"({"paths": {"images_dir": "x"}})");
        QVERIFY(failure_of([] { config::get_path(QStringLiteral("images_dir")); }).contains("paths"));
    }

    // The counterpart of the test above: a file that was parsed is kept even if it lacks the
    // paths, but a failure to find the file is not kept, and the next lookup tries again.
    void a_missing_config_is_read_once_it_appears()
    {
        AppFolder app;
        app.remove(QStringLiteral("config/config.json"));
        QVERIFY(failure_of([] { config::load_config(); }).contains("config.json"));
        app.write(QStringLiteral("config/config.json"), R"({"paths": {"images_dir": "pics"}})");
        QCOMPARE(config::get_path(QStringLiteral("images_dir")), app.file(QStringLiteral("pics")));
    }

    void files_changed_after_the_first_read_have_no_effect()
    {
        AppFolder app;
        // This first lookup reads both config.json and the text file, so it must come before the
        // writes below. An unknown key gives a bracketed note and not an exception.
        QCOMPARE(config::get_text(QStringLiteral("nothing")), QStringLiteral("[Текст 'nothing' не найден]"));
        const QString description = config::get_text(QStringLiteral("textManagerServo"));
        app.write(QStringLiteral("resources/json/text.json"), R"({"textManagerServo": "changed"})");
        // With these empty paths a second reading would make get_path() fail, so its answer below
        // can only come from memory.
        app.write(QStringLiteral("config/config.json"), R"({"paths": {}})");
        QCOMPARE(config::get_text(QStringLiteral("textManagerServo")), description);
        QCOMPARE(config::get_path(QStringLiteral("text_file")), app.file(QStringLiteral("resources/json/text.json")));
    }

    void unreadable_data_files_fail_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        for (const QString file : {"config/config.json", "resources/json/text.json", "resources/json/boards.json"}) {
            const QByteArray name = file.toUtf8();
            // The JSON after the mark is valid, so the mark alone is the reason for the refusal.
            QTest::newRow(name + " with byte-order mark")
                << file << QByteArray("\xEF\xBB\xBF{\"paths\": {}}") << "byte-order mark";
            QTest::newRow(name + " not JSON") << file << QByteArray("{\"paths\": ") << "parse";
            // The byte C3 opens a two-byte UTF-8 character, and 28, a plain bracket, can't
            // continue it.
            QTest::newRow(name + " not UTF-8") << file << QByteArray("{\"a\": \"\xC3\x28\"}") << "parse";
            QTest::newRow(name + " nested too deep")
                << file << QByteArray(65, '[') + QByteArray(65, ']')
                << "Ошибка в JSON: вложенность глубже 64 уровней (строка 1, символ 65)";
            // The length is given because a QByteArray made from the bare literal would end at the
            // NUL. The document takes 13 characters, so the NUL is the 14th and the x after it the
            // 15th.
            QTest::newRow(name + " NUL after the document")
                << file << QByteArray("{\"paths\": {}}\0x", 15) << "Ошибка в JSON: строка 1, символ 14";
        }
    }

    void unreadable_data_files_fail()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        AppFolder app;
        app.write(file, content);
        // Between them the two calls read all three files. Whichever one the row has damaged, one
        // of the calls throws, and the message must name that file.
        const QString failure = failure_of([] {
            config::get_text(QStringLiteral("textManagerServo"));
            config::boards_text(QStringLiteral("Arduino Uno"));
        });
        QVERIFY2(failure.contains(reason, Qt::CaseInsensitive), qPrintable(failure));
        QVERIFY(failure.contains(app.file(file)));
        QVERIFY2(!failure.contains(QStringLiteral("json.exception")), qPrintable(failure)); // never the library's text
    }

    void a_folder_in_place_of_a_data_file_fails_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("config") << "config/config.json";
        QTest::newRow("texts") << "resources/json/text.json";
    }

    void a_folder_in_place_of_a_data_file_fails()
    {
        QFETCH(QString, file);
        AppFolder app;
        // The file has to go first, since a folder can't be made under a name already taken.
        app.remove(file);
        QDir().mkpath(app.file(file));
        QCOMPARE(failure_of([] { config::get_text(QStringLiteral("textManagerServo")); }),
                 app.file(file) + QStringLiteral(": это не обычный файл"));
    }

    void a_config_that_is_a_broken_link_or_unreadable_fails_data()
    {
        QTest::addColumn<bool>("broken_link");
        QTest::newRow("broken symbolic link") << true;
        QTest::newRow("no read permission") << false;
    }

    void a_config_that_is_a_broken_link_or_unreadable_fails()
    {
        QFETCH(bool, broken_link);
        // Permission bits don't hold root back, so the read would succeed and the row would fail
        // for no fault of the code. The row with the link doesn't depend on this and runs for root
        // too.
        if (!broken_link && geteuid() == 0)
            QSKIP("root reads files without read permission");
        AppFolder app;
        const QString config = app.file(QStringLiteral("config/config.json"));
        if (broken_link) {
            app.remove(QStringLiteral("config/config.json"));
            // Nothing creates nowhere.json, so the link leads to no file. The message is still
            // expected to name config.json, the path that was asked for, and not the link's
            // target.
            QVERIFY(QFile::link(app.file(QStringLiteral("nowhere.json")), config));
        } else {
            // Leaves the file in place with write permission only, so it is found but can't be
            // opened for reading.
            QFile::setPermissions(config, QFileDevice::WriteOwner);
        }
        QCOMPARE(failure_of([] { config::get_path(QStringLiteral("images_dir")); }),
                 config + (broken_link ? QStringLiteral(": нет такого файла или папки")
                                       : QStringLiteral(": доступ запрещён")));
    }

    void texts_are_returned_as_stored()
    {
        AppFolder app;
        app.write(QStringLiteral("resources/json/text.json"),
                  R"({"empty": "", "number": 12, "flag": true, "word": "слово"})");
        // An empty text that is stored comes back empty; the bracketed note is only for keys that
        // aren't there.
        QCOMPARE(config::get_text(QStringLiteral("empty")), QString());
        QCOMPARE(config::get_text(QStringLiteral("word")), QStringLiteral("слово"));
        // Values that aren't strings come back as their JSON spelling.
        QCOMPARE(config::get_text(QStringLiteral("number")), QStringLiteral("12"));
        QCOMPARE(config::get_text(QStringLiteral("flag")), QStringLiteral("true"));
        // The file written above has no such key, so finding the note shows that this file was
        // read.
        QCOMPARE(config::get_text(QStringLiteral("textManagerServo")),
                 QStringLiteral("[Текст 'textManagerServo' не найден]"));
    }

    void text_and_boards_lookups_answer_from_their_own_files_in_either_order_data()
    {
        QTest::addColumn<bool>("boards_first");
        QTest::newRow("texts first") << false;
        QTest::newRow("boards first") << true;
    }

    void text_and_boards_lookups_answer_from_their_own_files_in_either_order()
    {
        QFETCH(bool, boards_first);
        AppFolder app;
        // Both files have the same key with different values, so an answer from the wrong file, or
        // from one cache shared by the two, shows at once.
        app.write(QStringLiteral("resources/json/text.json"), R"({"shared": "from texts"})");
        app.write(QStringLiteral("resources/json/boards.json"), R"({"shared": "from boards"})");
        // Makes the boards file the first to be read in one of the rows; otherwise the texts come
        // first.
        if (boards_first)
            QCOMPARE(config::boards_text(QStringLiteral("shared")), QStringLiteral("from boards"));
        QCOMPARE(config::get_text(QStringLiteral("shared")), QStringLiteral("from texts"));
        QCOMPARE(config::boards_text(QStringLiteral("shared")), QStringLiteral("from boards"));
        QCOMPARE(config::boards_text(QStringLiteral("nothing")), QStringLiteral("[Текст 'nothing' не найден]"));
    }
};

QTEST_GUILESS_MAIN(ConfigTest)
#include "tst_config.moc"
