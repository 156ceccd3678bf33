// A board's full name as the command line takes it: arduino-cli's grammar, checked before
// anything runs, and every board the program ships passes it.
#include "logic/firmware/Fqbn.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

// A table of accepted and rejected names, then the same check over the shipped board lists, so a
// change to the grammar that shuts out a shipped board fails here too. Qt Test runs each test once
// per row that its _data namesake adds.
class FqbnTest : public QObject {
    Q_OBJECT

private slots:
    void the_grammar_is_arduino_clis_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("well_formed");
        QTest::newRow("three names") << "arduino:avr:uno" << true;
        QTest::newRow("one option") << "arduino:avr:nano:cpu=atmega328old" << true;
        QTest::newRow("two options") << "esp8266:esp8266:generic:xtal=160,baud=57600" << true;
        QTest::newRow("dots, dashes, underscores") << "my-vendor:avr_2:board.v1" << true;
        // The option's name ends at the first equals sign, so this is opt with the value x=y; a
        // check that splits on each sign would reject it.
        QTest::newRow("equals sign in a value") << "a:b:c:opt=x=y" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("board alone") << "uno" << false;
        QTest::newRow("two names") << "arduino:avr" << false;
        QTest::newRow("empty vendor") << ":avr:uno" << false;
        QTest::newRow("empty board") << "arduino:avr:" << false;
        QTest::newRow("five parts") << "arduino:avr:nano:cpu=atmega328old:x" << false;
        // A colon after the board promises at least one option: the three names alone pass, the
        // same names with a bare colon do not.
        QTest::newRow("empty options") << "arduino:avr:nano:" << false;
        QTest::newRow("option without a value") << "arduino:avr:nano:cpu" << false;
        QTest::newRow("option with an empty value") << "arduino:avr:nano:cpu=" << false;
        QTest::newRow("option without a name") << "arduino:avr:nano:=atmega328" << false;
        QTest::newRow("trailing comma") << "arduino:avr:nano:cpu=atmega328old," << false;
        QTest::newRow("space") << "arduino:avr:uno " << false;
        QTest::newRow("slash") << "arduino/avr/uno" << false;
        QTest::newRow("Cyrillic") << "arduino:avr:уно" << false;
    }

    void the_grammar_is_arduino_clis()
    {
        QFETCH(QString, text);
        QFETCH(bool, well_formed);
        QCOMPARE(fqbn::is_well_formed(text), well_formed);
    }

    // Each list of boards the program ships, in either language.
    void every_shipped_board_passes_data()
    {
        QTest::addColumn<QString>("file");
        const QDir data(QStringLiteral(KINETRA_SOURCE_DIR "/data/resources/json"));
        const QStringList files = data.entryList({QStringLiteral("boards*.json")}, QDir::Files, QDir::Name);
        // The exact list is pinned: a missing folder, which gives an empty list, or a renamed file
        // fails here instead of quietly dropping rows. A new boards file has to be added to it.
        QCOMPARE(files, (QStringList{"boards.en.json", "boards.json"}));
        for (const QString& file : files)
            QTest::newRow(qPrintable(file)) << data.filePath(file);
    }

    void every_shipped_board_passes()
    {
        QFETCH(QString, file);
        QFile boards(file);
        QVERIFY(boards.open(QIODevice::ReadOnly));
        const QJsonObject list = QJsonDocument::fromJson(boards.readAll()).object();
        // Unparsable JSON gives an empty object, so it fails here, before the loop runs over
        // nothing.
        QVERIFY(list.size() >= 10);
        int with_options = 0;
        for (auto board = list.begin(); board != list.end(); ++board) {
            // A value that is not a string becomes an empty one, which the grammar rejects.
            const QString name = board.value().toString();
            QVERIFY2(fqbn::is_well_formed(name), qPrintable(board.key() + u' ' + name));
            // Two colons part the three names; a third opens the options, as in
            // arduino:avr:nano:cpu=atmega328old.
            with_options += name.count(u':') == 3 ? 1 : 0;
        }
        // The old-bootloader Nano and the two Pro Minis.
        QCOMPARE(with_options, 3);
    }
};

QTEST_GUILESS_MAIN(FqbnTest)
#include "tst_fqbn.moc"
