// The command file's format alone, with no window: the layouts it reads, the text it
// writes, the members of other tools it keeps, and where a JSON error is said to be.
#include "CommandFileExample.h"

#include "logic/commands/CommandFile.h"

#include <QTest>

#include <algorithm>

namespace {

// A reference to the shared example, so no copy is made.
const QByteArray& kExample = test_support::kExampleCommandFile;

// The commands as list entries, numbered from 1. Comparing these texts shows the angles, speeds,
// hold time and easing at once.
QStringList entries_of(const std::vector<Command>& commands)
{
    QStringList entries;
    for (std::size_t i = 0; i < commands.size(); ++i)
        entries << command_entry_text(static_cast<int>(i) + 1, commands[i]);
    return entries;
}

// The reason a text is refused for, or empty when it is taken.
QString refusal_of(const QByteArray& text)
{
    // The parsed commands are dropped; what counts is whether parse() throws and with what
    // message.
    try {
        command_file::parse(text);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class CommandFileFormatTest : public QObject {
    Q_OBJECT

private slots:
    // A command takes 14 lines: two for its braces and six for each of the two arrays, that is
    // four numbers and two brackets. The outer brackets add 2, so three commands make 44 lines.
    void each_further_command_adds_fourteen_lines()
    {
        std::vector<Command> commands(3);
        for (Command& command : commands)
            command = {{90, 90, 90, 90}, {50, 50, 50, 50}};
        const QByteArray text = command_file::to_text(commands);
        // The text has no newline at its end, so its lines are one more than its newlines.
        QCOMPARE(text.count('\n') + 1, 14 * 3 + 2);
        // A comma follows each command but the last: two for three commands.
        QCOMPARE(text.count("    },\n"), 2);
        QVERIFY(!text.endsWith('\n'));
    }

    void any_json_layout_loads_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("program's layout") << kExample;
        QTest::newRow("one line") << QByteArray(R"([{"angles":[90,45,135,0],"speeds":[50,50,20,100]}])");
        // Copied first, because replace() changes the array it is called on and the example is
        // const.
        QTest::newRow("CR LF") << QByteArray(kExample).replace("\n", "\r\n");
        QTest::newRow("byte-order mark, as some editors save") << "\xEF\xBB\xBF" + kExample;
        QTest::newRow("members swapped") << QByteArray(R"([{"speeds":[50,50,20,100],"angles":[90,45,135,0]}])");
    }

    void any_json_layout_loads()
    {
        QFETCH(QByteArray, text);
        // The rows all hold the same numbers, so one expected entry serves for them all.
        QCOMPARE(entries_of(command_file::parse(text)),
                 QStringList{"Команда 1: Углы [90, 45, 135, 0], Скорости [50, 50, 20, 100]"});
    }

    void loaded_numbers_are_kept_and_written_back_as_loaded()
    {
        // Mixes fractions and whole numbers, a negative, an exponent and a number too large for 32
        // bits. None of them may be rounded, clamped or refused on loading.
        const std::vector<Command> loaded =
            command_file::parse(R"([{"angles":[90.0,45.5,-5,1000],"speeds":[1e2,0,50,12345678901234]}])");
        // A number written with a point or an exponent stays a fraction, so 90.0 is not shortened
        // to 90 and 1e2 becomes 100.0.
        QCOMPARE(entries_of(loaded),
                 QStringList{"Команда 1: Углы [90.0, 45.5, -5, 1000], Скорости [100.0, 0, 50, 12345678901234]"});
        const QByteArray saved = command_file::to_text(loaded);
        // Twelve spaces are three levels of four: the list, the command and the array. The last
        // number has no comma.
        QVERIFY(saved.contains("            90.0,\n            45.5,\n            -5,\n            1000\n"));
        QVERIFY(saved.contains("            100.0,\n            0,\n            50,\n            12345678901234\n"));
    }

    // The rows are compact for reading; the test itself lays them out as a file before loading
    // them.
    void files_in_the_dump_layout_round_trip_byte_for_byte_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("entry_end"); // how the list entry ends
        const QString plain = QStringLiteral("Скорости [50, 50, 20, 100]");
        QTest::newRow("hold time") << QByteArray(R"([{"angles":[90,45,135,0],"speeds":[50,50,20,100],"delay":300}])")
                                   << "Скорости [50, 50, 20, 100], задержка 300 мс";
        // 2147483647 is the largest 32-bit int. One more, 2147483648, is among the values below
        // that are no hold time.
        QTest::newRow("longest hold time")
            << QByteArray(R"([{"angles":[90,45,135,0],"speeds":[50,50,20,100],"delay":2147483647}])")
            << "Скорости [50, 50, 20, 100], задержка 2147483647 мс";
        // Cyrillic letters and quotes must both come back in their escaped form, or the bytes
        // would differ.
        QTest::newRow("a name after, not ASCII")
            << QByteArray("[{\"angles\":[90,45,135,0],\"speeds\":[50,50,20,100],\"name\":\"Взмах \\\"вверх\\\"\"}]")
            << plain;
        // Members this program does not use, with nested, empty and null values, must survive in
        // their places ahead of the angles.
        QTest::newRow("members before, nested")
            << QByteArray(R"([{"name":"wave","meta":{"by":"other","tags":["a",1.5,null,true],"none":{},"nil":[]},)"
                          R"("angles":[90,45,135,0],"speeds":[50,50,20,100],"delay":250}])")
            << "Скорости [50, 50, 20, 100], задержка 250 мс";
        QTest::newRow("speeds before angles")
            << QByteArray(R"([{"speeds":[50,50,20,100],"angles":[90,45,135,0]}])") << plain;
        // The check of the entry looks at the last command, which has no delay. The 40 of the
        // first is covered by the comparison of the bytes.
        QTest::newRow("delay first") << QByteArray(R"([{"delay":40,"speeds":[50,50,20,100],"angles":[90,45,135,0]},)"
                                                   R"({"angles":[90,45,135,0],"speeds":[50,50,20,100]}])")
                                     << plain; // the second command's entry
        QTest::newRow("eased") << QByteArray(R"([{"angles":[90,45,135,0],"speeds":[50,50,20,100],"easing":"sine"}])")
                               << "Скорости [50, 50, 20, 100], сглаживание: синус";
        QTest::newRow("held and eased")
            << QByteArray(R"([{"angles":[90,45,135,0],"speeds":[50,50,20,100],"delay":300,"easing":"cubic"}])")
            << "Скорости [50, 50, 20, 100], задержка 300 мс, сглаживание: кубическое";
        QTest::newRow("eased before the angles")
            << QByteArray(R"([{"easing":"quad","angles":[90,45,135,0],"speeds":[50,50,20,100]}])")
            << "Скорости [50, 50, 20, 100], сглаживание: квадратичное";
        // Another tool's easing, or a later version's, moves evenly here and is kept as it was.
        for (const char* easing : {"\"bounce\"", "\"Sine\"", "5", "null"})
            QTest::newRow(qPrintable(QStringLiteral("no easing of ours: %1").arg(easing)))
                << QByteArray(R"([{"angles":[90,45,135,0],"speeds":[50,50,20,100],"easing":)") + easing + "}]" << plain;
        // A hold time is a whole number from 1 to 2147483647. Zero, a negative, a fraction (even
        // 300.0), a text, null and a list are not shown in the entry, but are written back as they
        // were.
        for (const char* delay : {"0", "-5", "2.5", "300.0", "\"300\"", "2147483648", "null", "[300]"})
            QTest::newRow(qPrintable(QStringLiteral("no hold time: %1").arg(delay)))
                << QByteArray(R"([{"angles":[90,45,135,0],"speeds":[50,50,20,100],"delay":)") + delay + "}]" << plain;
    }

    // The file written after a load is the file loaded, and the previous version of the
    // program, which reads "angles" and "speeds" alone, still finds them in every command.
    void files_in_the_dump_layout_round_trip_byte_for_byte()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, entry_end);
        const QByteArray file =
            QByteArray::fromStdString(nlohmann::ordered_json::parse(json.toStdString()).dump(4, ' ', true));
        const std::vector<Command> loaded = command_file::parse(file);
        const QStringList entries = entries_of(loaded);
        // The end of the entry is compared, so a hold time or easing wrongly added to a plain
        // command fails here too.
        QVERIFY2(entries.constLast().endsWith(entry_end), qPrintable(entries.constLast()));
        const QByteArray saved = command_file::to_text(loaded);
        QCOMPARE(saved, file);
        // The cast matters where char is signed: a byte such as D0 would be -48 there and pass as
        // less than 0x80.
        QVERIFY(std::all_of(saved.cbegin(), saved.cend(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        // Read again by the JSON library alone, so this check does not lean on the program's own
        // parser.
        for (const auto& command : nlohmann::json::parse(saved.toStdString()))
            for (const char* key : {"angles", "speeds"}) {
                QVERIFY(command.at(key).is_array() && command.at(key).size() == 4);
                for (const auto& value : command.at(key))
                    QVERIFY(value.is_number());
            }
    }

    // A new hold time goes right after the speeds, and one already there is changed where it
    // stands. Removing it takes out a real hold time and leaves any other value under that name.
    void a_hold_time_set_or_removed_keeps_the_other_members_data()
    {
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<int>("hold"); // 0: removed
        QTest::addColumn<QByteArray>("written");
        const QByteArray pose = R"("angles":[1,2,3,4],"speeds":[5,6,7,8])";
        QTest::newRow("set, right after speeds") << "[{\"name\":\"a\"," + pose + ",\"x\":1}]" << 300
                                                 << "[{\"name\":\"a\"," + pose + ",\"delay\":300,\"x\":1}]";
        QTest::newRow("changed in its place")
            << "[{\"delay\":5," + pose + "}]" << 300 << "[{\"delay\":300," + pose + "}]";
        QTest::newRow("removed") << "[{" + pose + ",\"delay\":5}]" << 0 << "[{" + pose + "}]";
        QTest::newRow("removed, the others stay")
            << "[{" + pose + ",\"delay\":5,\"x\":1}]" << 0 << "[{" + pose + ",\"x\":1}]";
        // Setting 300 replaces the text "5", since two members named delay can't stand side by
        // side.
        QTest::newRow("one that was no hold time gives way")
            << "[{" + pose + ",\"delay\":\"5\"}]" << 300 << "[{" + pose + ",\"delay\":300}]";
        // The command had no hold time to begin with, so removing it changes nothing and the text
        // "5" stays in the file.
        QTest::newRow("one that was no hold time is not removed")
            << "[{" + pose + ",\"delay\":\"5\"}]" << 0 << "[{" + pose + ",\"delay\":\"5\"}]";
    }

    void a_hold_time_set_or_removed_keeps_the_other_members()
    {
        QFETCH(QByteArray, loaded);
        QFETCH(int, hold);
        QFETCH(QByteArray, written);
        std::vector<Command> commands = command_file::parse(loaded);
        // The hold time is wrapped in an optional because a plain int and nullopt have no common
        // type for the conditional.
        commands[0].set_delay(hold > 0 ? std::optional<int>(hold) : std::nullopt);
        const QByteArray text = command_file::to_text(commands);
        // The expected row is laid out by the library with its order kept, so a member in the
        // wrong place fails the comparison.
        QCOMPARE(text, QByteArray::fromStdString(nlohmann::ordered_json::parse(written.toStdString()).dump(4)));
        // Read back, the command is the one edited: equal commands are written alike.
        QVERIFY(command_file::parse(text) == commands);
    }

    // The same rules as for the hold time, with Easing::Even standing for "no easing member".
    void an_easing_set_or_removed_keeps_the_other_members_data()
    {
        QTest::addColumn<QByteArray>("loaded");
        // Kept as an int, so the enum need not be declared as a meta-type; the test casts it back.
        QTest::addColumn<int>("easing"); // Easing
        QTest::addColumn<QByteArray>("written");
        const QByteArray pose = R"("angles":[1,2,3,4],"speeds":[5,6,7,8])";
        QTest::newRow("set, after speeds")
            << "[{" + pose + "}]" << int(Easing::Sine) << "[{" + pose + ",\"easing\":\"sine\"}]";
        // With a hold time present the easing goes after it and not straight after the speeds, and
        // still comes before the foreign "x".
        QTest::newRow("set, after the hold time, others kept")
            << "[{\"name\":\"a\"," + pose + ",\"delay\":5,\"x\":1}]" << int(Easing::Quad)
            << "[{\"name\":\"a\"," + pose + ",\"delay\":5,\"easing\":\"quad\",\"x\":1}]";
        QTest::newRow("changed in its place")
            << "[{\"easing\":\"sine\"," + pose + "}]" << int(Easing::Cubic) << "[{\"easing\":\"cubic\"," + pose + "}]";
        // Moving evenly is written by leaving the member out, not by naming it.
        QTest::newRow("removed") << "[{" + pose + ",\"easing\":\"sine\"}]" << int(Easing::Even) << "[{" + pose + "}]";
        QTest::newRow("one of another tool gives way")
            << "[{" + pose + ",\"easing\":\"bounce\"}]" << int(Easing::Sine) << "[{" + pose + ",\"easing\":\"sine\"}]";
        // "bounce" already counts as even here, so setting Even is no change and the other tool's
        // value stays.
        QTest::newRow("one of another tool is not removed")
            << "[{" + pose + ",\"easing\":\"bounce\"}]" << int(Easing::Even)
            << "[{" + pose + ",\"easing\":\"bounce\"}]";
    }

    void an_easing_set_or_removed_keeps_the_other_members()
    {
        QFETCH(QByteArray, loaded);
        QFETCH(int, easing);
        QFETCH(QByteArray, written);
        std::vector<Command> commands = command_file::parse(loaded);
        commands[0].set_easing(static_cast<Easing>(easing));
        const QByteArray text = command_file::to_text(commands);
        QCOMPARE(text, QByteArray::fromStdString(nlohmann::ordered_json::parse(written.toStdString()).dump(4)));
        // Fails if set_easing leaves the command in a state that differs from the one read from
        // its own text.
        QVERIFY(command_file::parse(text) == commands);
    }

    // Lines and characters are counted from 1, and the place named is that of the character that
    // can't be accepted.
    void a_json_error_says_where_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("where");
        QTest::newRow("first character") << QByteArray("x") << "строка 1, символ 1";
        // With no character to point at, the place is the start of the text.
        QTest::newRow("empty file") << QByteArray() << "строка 1, символ 1";
        // The comma promises another value, so the closing bracket, the fourth character, is the
        // error.
        QTest::newRow("after a comma") << QByteArray("[1,]") << "строка 1, символ 4";
        QTest::newRow("third line") << QByteArray("[\n  {\"angles\": [1, 2],\n    x\n") << "строка 3, символ 5";
        QTest::newRow("CR LF") << QByteArray("[\r\n  {\r\n  ]") << "строка 3, символ 3";
        // The second line has 14 characters before the x, which makes it the 15th. Its seven
        // Cyrillic letters take two bytes each, so counting bytes would give 22.
        QTest::newRow("letters, not bytes")
            << QByteArray("[{\"имя\": \"поза\",\n\"ещё\": \"поза\" x") << "строка 2, символ 15";
        // The mark at the start is not counted: the bracket is character 1 and the brace character
        // 2.
        QTest::newRow("after a byte-order mark") << QByteArray("\xEF\xBB\xBF[}") << "строка 1, символ 2";
    }

    void a_json_error_says_where()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, where);
        // The whole message is compared, so nothing of the JSON library's own English wording may
        // follow the place.
        QCOMPARE(refusal_of(text), QStringLiteral("Ошибка в JSON: ") + where);
    }
};

QTEST_GUILESS_MAIN(CommandFileFormatTest)
#include "tst_command_file_format.moc"
