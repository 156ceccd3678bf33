/*
 * Checks which boards BoardManager offers and which fqbn a name leads to when its JSON file is
 * missing, oddly filled or left as AppFolder supplies it. A test prepares the AppFolder first and
 * only then constructs BoardManager, because the constructor already reads
 * resources/json/boards.json and prints its complaint. Where that output matters, a StreamCapture
 * on stdout is opened between the two steps, or the line would be missed. Slots ending in _data
 * supply the rows for the test of the same name.
 */
#include "AppFolder.h"
#include "StreamCapture.h"

#include "logic/firmware/BoardManager.h"

#include <QFile>
#include <QTest>

using namespace test_support;

class BoardCatalogueTest : public QObject {
    Q_OBJECT

private slots:
    void without_a_file_the_built_in_table_is_used_with_one_line()
    {
        AppFolder app;
        app.remove(QStringLiteral("resources/json/boards.json"));
        StreamCapture out(stdout);
        BoardManager boards;
        QCOMPARE(out.text(),
                 QStringLiteral("Файл %1 не найден!\n").arg(app.file(QStringLiteral("resources/json/boards.json"))));
        // The built-in table has an order of its own: sorted by name, the Mega would come first.
        QCOMPARE(boards.get_board_options(), (QStringList{"Arduino Uno", "Arduino Nano", "Arduino Mega"}));
        QCOMPARE(boards.fqbn_of(QStringLiteral("Arduino Mega")).value_or(QString()),
                 QStringLiteral("arduino:avr:mega"));
        // A name outside the table gives no value at all, which is why the line above needs
        // value_or.
        QVERIFY(!boards.fqbn_of(QStringLiteral("Arduino Due")));
    }

    void a_broken_link_counts_as_no_file()
    {
        AppFolder app;
        const QString boards_file = app.file(QStringLiteral("resources/json/boards.json"));
        app.remove(QStringLiteral("resources/json/boards.json"));
        // The removal above frees the name for the link. Nothing here creates gone.json, so the
        // directory entry exists but leads nowhere.
        QVERIFY(QFile::link(app.file(QStringLiteral("gone.json")), boards_file));
        StreamCapture out(stdout);
        BoardManager boards;
        QCOMPARE(out.text(), QStringLiteral("Файл %1 не найден!\n").arg(boards_file));
        QCOMPARE(boards.get_board_options().size(), 3);
    }

    // A board chosen in one language is found again in the other, where its name may differ.
    void a_board_kept_in_either_language_is_found_by_its_fqbn_data()
    {
        QTest::addColumn<bool>("english_list");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Russian name, English list") << true << "Arduino Nano (старый загрузчик)"
                                                    << "Arduino Nano (old bootloader)";
        QTest::newRow("English name, Russian list") << false << "Arduino Pro Mini (3.3 V, 8 MHz)"
                                                    << "Arduino Pro Mini (3,3 В, 8 МГц)";
        QTest::newRow("same in both") << true << "Arduino Uno"
                                      << "Arduino Uno";
        QTest::newRow("unknown kept as it is") << false << "Arduino Due"
                                               << "Arduino Due";
        QTest::newRow("nothing kept") << true << ""
                                      << "";
    }

    void a_board_kept_in_either_language_is_found_by_its_fqbn()
    {
        QFETCH(bool, english_list);
        QFETCH(QString, kept);
        QFETCH(QString, shown);
        const AppFolder app;
        // The constructor loads the default list, with Russian names; the English rows then load
        // the other file over it.
        BoardManager boards;
        if (english_list)
            boards.load_boards_from_json(app.file(QStringLiteral("resources/json/boards.en.json")));
        QCOMPARE(boards.current_name_of(kept), shown);
    }

    void the_file_is_taken_as_it_stands_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("probe");
        QTest::addColumn<QString>("fqbn");
        // An empty catalogue still counts as a file: the built-in boards do not step in, so even
        // the Uno has no fqbn.
        QTest::newRow("empty object") << QByteArray("{}") << QStringList{} << "Arduino Uno"
                                      << "";
        // A container sorted by key would give Alpha, Mid, Zeta instead.
        QTest::newRow("file order") << QByteArray(R"({"Zeta": "z:z:z", "Alpha": "a:a:a", "Mid": "m:m:m"})")
                                    << QStringList{"Zeta", "Alpha", "Mid"} << "Alpha"
                                    << "a:a:a";
        // The name keeps the place of its first entry but takes the value of its last.
        QTest::newRow("repeated name") << QByteArray(R"({"Uno": "first", "Nano": "n", "Uno": "last"})")
                                       << QStringList{"Uno", "Nano"} << "Uno"
                                       << "last";
        // The name stays listed although 5 is no text. An absent fqbn and an empty one both pass,
        // since value_or turns the first into the second.
        QTest::newRow("value not a text") << QByteArray(R"({"Odd": 5})") << QStringList{"Odd"} << "Odd"
                                          << "";
    }

    void the_file_is_taken_as_it_stands()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, names);
        QFETCH(QString, probe);
        QFETCH(QString, fqbn);
        AppFolder app;
        app.write(QStringLiteral("resources/json/boards.json"), content);
        StreamCapture out(stdout);
        BoardManager boards;
        QCOMPARE(out.text(), QString());
        QCOMPARE(boards.get_board_options(), names);
        QCOMPARE(boards.fqbn_of(probe).value_or(QString()), fqbn);
    }

    void the_shipped_catalogue_starts_with_the_uno()
    {
        AppFolder app;
        BoardManager boards;
        const QStringList names = boards.get_board_options();
        // Guards first() below, which needs a non-empty list, and keeps the loop from passing
        // without checking anything.
        QVERIFY(names.size() >= 3);
        QCOMPARE(names.first(), QStringLiteral("Arduino Uno"));
        // A name without an fqbn becomes an empty text here and so fails the prefix check too.
        for (const QString& name : names)
            QVERIFY2(boards.fqbn_of(name).value_or(QString()).startsWith(QStringLiteral("arduino:avr:")),
                     qPrintable(name));
    }
};

QTEST_MAIN(BoardCatalogueTest)
#include "tst_board_catalogue.moc"
