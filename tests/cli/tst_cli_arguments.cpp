// The command line as kinetra-cli reads it: every usage error ends with status 2 before
// the port is touched, and says in Russian what is wrong.
#include "CliProcess.h"
#include "TestSupport.h"

#include <QTest>

using test_support::PtyPair;

// Every test runs the built program as a child process and judges it by its exit status and its
// two output streams. The functions ending in _data fill the rows for the test of the same name,
// which Qt Test then runs once for each row.
class CliArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    void usage_errors_end_with_status_2_and_send_nothing_data()
    {
        // The test replaces PORT with the pty's name inside each argument, so a row must not use
        // these capitals for anything else.
        QTest::addColumn<QStringList>("arguments"); // PORT stands for the pty
        // This is the whole first line of standard error, compared exactly, so a change to the
        // program's wording or quotes has to be made here too.
        QTest::addColumn<QString>("message");
        // True when the usage text follows the message, false when the message must be the only
        // line.
        QTest::addColumn<bool>("usage");

        QTest::newRow("no subcommand") << QStringList{} << "Не указана команда" << true;
        QTest::newRow("unknown subcommand") << QStringList{"move", "PORT"} << "Неизвестная команда «move»" << true;
        // The servo line before the option is valid, so the option alone can be the cause of the
        // error.
        QTest::newRow("unknown option") << QStringList{"send", "PORT", "1,90,50", "--fast"}
                                        << "Неизвестный параметр «--fast»" << true;
        // An option that exists, but for play, gets a message of its own instead of being called
        // unknown.
        QTest::newRow("option of another subcommand") << QStringList{"send", "PORT", "1,90,50", "--smooth"}
                                                      << "Команда send не принимает параметр --smooth" << true;
        QTest::newRow("send without lines")
            << QStringList{"send", "PORT"} << "Команде send не хватает аргумента N,A,S" << true;
        QTest::newRow("play without file")
            << QStringList{"play", "PORT"} << "Команде play не хватает аргумента ФАЙЛ" << true;
        QTest::newRow("flash without board")
            << QStringList{"flash", "PORT"} << "Команде flash не хватает аргумента FQBN" << true;
        // No test creates a.json: the arguments are judged before the file is looked for,
        // otherwise these rows would end in a message about the file.
        QTest::newRow("play with a third argument")
            << QStringList{"play", "PORT", "a.json", "b.json"} << "Лишний аргумент «b.json»" << true;
        // The option is the last argument, so nothing is left to be its value.
        QTest::newRow("value missing") << QStringList{"play", "PORT", "a.json", "--delay"}
                                       << "Не задано значение параметра --delay" << true;
        // A switch rejects a value joined by "=" even when the value agrees with it.
        QTest::newRow("value to a switch") << QStringList{"play", "PORT", "a.json", "--smooth=yes"}
                                           << "Параметр --smooth не принимает значения" << true;
        // Zero is out of range for the delay, whereas --settle accepts it.
        QTest::newRow("delay 0") << QStringList{"play", "PORT", "a.json", "--delay", "0"}
                                 << "Неверное значение --delay «0»: нужно целое число миллисекунд больше 0" << true;
        // This row also covers the "=" form. The whole value must be a number, so 500ms is not
        // read as 500.
        QTest::newRow("delay with a unit")
            << QStringList{"play", "PORT", "a.json", "--delay=500ms"}
            << "Неверное значение --delay «500ms»: нужно целое число миллисекунд больше 0" << true;
        // The -1 is taken as the value of --settle although it begins with a dash: the message
        // calls the value wrong, not missing or an unknown option.
        QTest::newRow("negative settle")
            << QStringList{"send", "PORT", "1,90,50", "--settle", "-1"}
            << "Неверное значение --settle «-1»: нужно целое число миллисекунд, 0 или больше" << true;
        QTest::newRow("loop count 0") << QStringList{"play", "PORT", "a.json", "--loop-count", "0"}
                                      << "Неверное значение --loop-count «0»: нужно целое число от 1" << true;
        // Contradicting switches are an error whatever their order, so neither one silently wins
        // over the other.
        QTest::newRow("smooth and no smooth") << QStringList{"play", "PORT", "a.json", "--smooth", "--no-smooth"}
                                              << "Параметры --smooth и --no-smooth нельзя задать вместе" << true;
        // Endless repetition and a fixed number of rounds exclude each other, even though the
        // count of 2 is valid by itself.
        QTest::newRow("loop and loop count") << QStringList{"play", "PORT", "a.json", "--loop", "--loop-count", "2"}
                                             << "Параметры --loop и --loop-count нельзя задать вместе" << true;
        QTest::newRow("synchronized either way")
            << QStringList{"play", "PORT", "a.json", "--synchronized", "--no-synchronized"}
            << "Параметры --synchronized и --no-synchronized нельзя задать вместе" << true;
        QTest::newRow("synchronized for send") << QStringList{"send", "PORT", "1,90,50", "--synchronized"}
                                               << "Команда send не принимает параметр --synchronized" << true;
        QTest::newRow("help on an unknown command")
            << QStringList{"help", "nonsense"} << "Неизвестная команда «nonsense»" << true;
        // Asking for help does not excuse a wrong command: the status is still 2, not the 0 of a
        // help request.
        QTest::newRow("--help after an unknown command")
            << QStringList{"nonsense", "--help"} << "Неизвестная команда «nonsense»" << true;
        QTest::newRow("help on two commands")
            << QStringList{"help", "send", "play"} << "Лишний аргумент «play»" << true;

        // The virtual board always runs the sketch: there is nothing to flash onto it.
        QTest::newRow("flash the virtual board")
            << QStringList{"flash", "virtual", "arduino:avr:uno"}
            << "Виртуальную плату прошивать не нужно: она всегда выполняет скетч контроллера." << false;
        // A board's full name that arduino-cli could not take is named before anything runs.
        const QString fqbn = QStringLiteral("Неверное полное имя платы «%1»: нужно "
                                            "производитель:архитектура:плата[:параметр=значение[,параметр=значение…]], "
                                            "например arduino:avr:uno");
        // The name needs at least three parts separated by colons; this row has one and the next
        // has two.
        QTest::newRow("flash to a board alone") << QStringList{"flash", "PORT", "uno"} << fqbn.arg("uno") << false;
        QTest::newRow("flash to two names")
            << QStringList{"flash", "PORT", "arduino:avr"} << fqbn.arg("arduino:avr") << false;
        // A fourth part is allowed, but it must be a list of parameter=value pairs, and "cpu" has
        // no value.
        QTest::newRow("flash to an option without a value")
            << QStringList{"flash", "PORT", "arduino:avr:nano:cpu"} << fqbn.arg("arduino:avr:nano:cpu") << false;
        QTest::newRow("flash to an empty name") << QStringList{"flash", "PORT", ""} << fqbn.arg("") << false;
        // The --board option goes through the same check as the argument of flash and gives the
        // same message.
        QTest::newRow("board of a send") << QStringList{"send", "PORT", "1,90,50", "--board", "arduino uno"}
                                         << fqbn.arg("arduino uno") << false;
        // The trailing colon opens a fourth part with nothing in it, so the three good parts
        // before it are not enough.
        QTest::newRow("board of a play") << QStringList{"play", "PORT", "a.json", "--board=arduino:avr:nano:"}
                                         << fqbn.arg("arduino:avr:nano:") << false;

        QTest::newRow("reach without Z") << QStringList{"reach", "1", "2"} << "Команде reach не хватает аргумента Z"
                                         << true;
        QTest::newRow("reach with a fourth number")
            << QStringList{"reach", "1", "2", "3", "4"} << "Лишний аргумент «4»" << true;
        QTest::newRow("reach raw") << QStringList{"reach", "1", "2", "3", "--raw"}
                                   << "Команда reach не принимает параметр --raw" << true;
        // A leading dash is accepted only where a number follows. As -4x is not one, it is
        // reported as an option, not as a bad coordinate.
        QTest::newRow("a negative coordinate that is no number")
            << QStringList{"reach", "-4x", "2", "3"} << "Неизвестный параметр «-4x»" << true;
        // Here -40 passes as the X coordinate, which is why the complaint is about --settings and
        // not about an unknown option.
        QTest::newRow("reach's settings without a file, after a negative coordinate")
            << QStringList{"reach", "-40", "120", "60", "--settings"} << "Не задано значение параметра --settings"
            << true;
        // A bad coordinate names itself on one line, without the usage.
        const QString coordinate =
            QStringLiteral("Неверная координата «%1»: нужно число миллиметров с точкой, например -40 или 12.5");
        // The first three bad coordinates stand in the first, second and third place in turn, so
        // each of X, Y and Z is seen to be checked.
        QTest::newRow("a decimal comma") << QStringList{"reach", "1,5", "2", "3"} << coordinate.arg("1,5") << false;
        QTest::newRow("an exponent") << QStringList{"reach", "0", "1e3", "3"} << coordinate.arg("1e3") << false;
        QTest::newRow("a word") << QStringList{"reach", "0", "120", "высоко"} << coordinate.arg("высоко") << false;
        QTest::newRow("a point without a fraction")
            << QStringList{"reach", "12.", "120", "60"} << coordinate.arg("12.") << false;
        // Only a minus is accepted as a sign, although many number parsers would read +12 as 12.
        QTest::newRow("a plus") << QStringList{"reach", "+12", "120", "60"} << coordinate.arg("+12") << false;

        // A bad servo line names itself on one line, without the usage.
        const QString line = QStringLiteral("Неверная строка сервопривода «%1»: ");
        // One of these endings is appended after the line itself has been filled in. The shape is
        // reported for a wrong number of fields, the other three for the field that is out of
        // range or no whole number.
        const QString shape = QStringLiteral("нужно N,A,S — номер сервопривода, угол и скорость через запятую");
        const QString servo = QStringLiteral("номер сервопривода — целое число от 1 до 4");
        const QString angle = QStringLiteral("угол — целое число от 0 до 180");
        const QString speed = QStringLiteral("скорость — целое число от 1 до 100");
        QTest::newRow("two fields") << QStringList{"send", "PORT", "1,90"} << line.arg("1,90") + shape << false;
        QTest::newRow("four fields") << QStringList{"send", "PORT", "1,90,50,7"} << line.arg("1,90,50,7") + shape
                                     << false;
        // The servo rows lie just outside the range of 1 to 4 on either side.
        QTest::newRow("servo 0") << QStringList{"send", "PORT", "0,90,50"} << line.arg("0,90,50") + servo << false;
        QTest::newRow("servo 5") << QStringList{"send", "PORT", "5,90,50"} << line.arg("5,90,50") + servo << false;
        // A servo line may begin with a dash without being taken for an option, so the user is
        // told about the servo number.
        QTest::newRow("negative servo") << QStringList{"send", "PORT", "-1,90,50"} << line.arg("-1,90,50") + servo
                                        << false;
        QTest::newRow("angle 181") << QStringList{"send", "PORT", "1,181,50"} << line.arg("1,181,50") + angle << false;
        QTest::newRow("negative angle") << QStringList{"send", "PORT", "1,-5,50"} << line.arg("1,-5,50") + angle
                                        << false;
        // A fraction is refused, not rounded to 45 or 46.
        QTest::newRow("fractional angle")
            << QStringList{"send", "PORT", "1,45.5,50"} << line.arg("1,45.5,50") + angle << false;
        // The space stays part of the field and makes it invalid, so nothing is trimmed on the
        // user's behalf.
        QTest::newRow("angle with a space")
            << QStringList{"send", "PORT", "1, 45,50"} << line.arg("1, 45,50") + angle << false;
        // The speed starts at 1, unlike the angle, for which 0 is valid; the next row is just
        // above the upper limit of 100.
        QTest::newRow("speed 0") << QStringList{"send", "PORT", "1,90,0"} << line.arg("1,90,0") + speed << false;
        QTest::newRow("speed 101") << QStringList{"send", "PORT", "1,90,101"} << line.arg("1,90,101") + speed << false;
        // The program is stricter than the sketch, which acts on a line with an empty speed.
        QTest::newRow("empty speed") << QStringList{"send", "PORT", "1,90,"} << line.arg("1,90,") + speed << false;
        // A place marker typed in the line is shown as typed, not filled with the range.
        QTest::newRow("percent sign in a line")
            << QStringList{"send", "PORT", "%2,90,%3"} << line.arg("%2,90,%3") + servo << false;
        // Nothing goes out even when the lines before the bad one are good.
        QTest::newRow("bad line after good ones")
            << QStringList{"send", "PORT", "1,90,50", "2,45,50", "3,x,50"} << line.arg("3,x,50") + angle << false;
    }

    void usage_errors_end_with_status_2_and_send_nothing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFETCH(bool, usage);
        PtyPair pty;
        // This changes the fetched copy only, and rows without PORT pass through as they are.
        arguments.replaceInStrings(QStringLiteral("PORT"), pty.slave_name());
        CliProcess cli(arguments);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 2);
        // Empty parts are skipped so that the final line feed and blank lines do not count when
        // the number of lines is checked.
        const QStringList lines = cli.err().split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.first(), message);
        // This works in both directions: a row with usage needs more than one line, and a row
        // without it must have exactly one.
        QCOMPARE(lines.size() > 1, usage);
        if (usage)
            QCOMPARE(lines.at(1), QStringLiteral("Использование:"));
        // Errors belong on standard error alone, so a script that captures the output does not
        // take a message for a result.
        QCOMPARE(cli.out(), QString());
        // The child has ended by now, so this covers its whole run: a single byte on the port
        // fails the row.
        QCOMPARE(pty.read_available(100), QByteArray());
    }

    void help_and_version_end_with_status_0_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Only the beginning is compared, so the rest of the help can grow without a change here.
        QTest::addColumn<QString>("starts_with");
        QTest::newRow("--help") << QStringList{"--help"} << "kinetra-cli управляет рукой-манипулятором";
        QTest::newRow("help") << QStringList{"help"} << "kinetra-cli управляет рукой-манипулятором";
        QTest::newRow("help help") << QStringList{"help", "help"} << "kinetra-cli управляет рукой-манипулятором";
        // After a subcommand, -h prints that subcommand's usage, not the general introduction that
        // the rows above expect.
        QTest::newRow("-h after a subcommand")
            << QStringList{"play", "-h"} << "Использование:\n  kinetra-cli play ПОРТ";
        // KINETRA_VERSION is a string literal joined to the text at compile time, so the test and
        // the program must be built with the same version.
        QTest::newRow("--version") << QStringList{"--version"} << "kinetra-cli " KINETRA_VERSION;
        QTest::newRow("-v") << QStringList{"-v"} << "kinetra-cli " KINETRA_VERSION;
    }

    void help_and_version_end_with_status_0()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, starts_with);
        CliProcess cli(arguments);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QVERIFY2(cli.out().startsWith(starts_with), qPrintable(cli.out()));
        // Help that was asked for is a normal result: it goes to standard output and leaves
        // standard error empty.
        QCOMPARE(cli.err(), QString());
    }

    // A subcommand's part of the help: its usage, what it does and its own options, nothing else.
    void help_on_a_subcommand_is_its_part_alone_data()
    {
        QTest::addColumn<QString>("subcommand");
        QTest::addColumn<QStringList>("options"); // its options, in the help's order
        // An empty list also means that the heading for options must be absent.
        QTest::newRow("ports") << "ports" << QStringList{};
        QTest::newRow("send") << "send" << QStringList{"--settle", "--board", "--settings", "--raw", "--trace"};
        // The lists are compared in order, so a new or moved option in the help needs the same
        // change here.
        QTest::newRow("play") << "play" << QStringList{"--settle",    "--board",        "--settings",        "--raw",
                                                       "--delay",     "--loop",         "--loop-count",      "--smooth",
                                                       "--no-smooth", "--synchronized", "--no-synchronized", "--quiet",
                                                       "--trace"};
        QTest::newRow("check") << "check" << QStringList{};
        QTest::newRow("flash") << "flash" << QStringList{};
    }

    void help_on_a_subcommand_is_its_part_alone()
    {
        QFETCH(QString, subcommand);
        QFETCH(QStringList, options);
        // The three children run side by side, as each starts in its constructor and the waiting
        // begins only afterwards.
        CliProcess whole({QStringLiteral("--help")});
        CliProcess asked({QStringLiteral("help"), subcommand});
        CliProcess option({subcommand, QStringLiteral("--help")});
        QVERIFY(whole.finished() && asked.finished() && option.finished());
        QCOMPARE(asked.exit_code(), 0);
        QCOMPARE(option.exit_code(), 0);
        QCOMPARE(asked.err(), QString());
        const QString part = asked.out();
        // Both ways of asking must print the same text, so the checks below need to look at only
        // one of them.
        QCOMPARE(option.out(), part);
        QVERIFY2(part.startsWith(QStringLiteral("Использование:\n  kinetra-cli %1").arg(subcommand)), qPrintable(part));
        // What it does, as the whole help says it, and its options with their explanations.
        const QString help = whole.out();
        // The leading line feed, two spaces and trailing space pick out the line that begins with
        // the subcommand's name. The usage lines do not match, as they begin with kinetra-cli.
        const qsizetype description = help.indexOf(QStringLiteral("\n  %1 ").arg(subcommand));
        QVERIFY(description > 0);
        // The length takes in the closing line feed: with a match at 100 and the next line feed at
        // 140, it copies the 40 characters from 101 to 140. The line must therefore end at the
        // same point in the subcommand's help.
        const QString first_line = help.mid(description + 1, help.indexOf(u'\n', description + 1) - description);
        QVERIFY2(part.contains(first_line), qPrintable(first_line));
        QStringList shown;
        // An option's own line has exactly two spaces before its dashes, so explanations that
        // continue further in are passed over. From "  --settle МС" the two spaces are cut and the
        // text up to the next space is kept, which gives "--settle".
        for (const QString& line : part.split(u'\n'))
            if (line.startsWith(QStringLiteral("  --")))
                shown << line.mid(2).section(u' ', 0, 0);
        QCOMPARE(shown, options);
        QCOMPARE(part.contains(QStringLiteral("Параметры:")), !options.isEmpty());
        // No other subcommand, and none of the whole help's common parts.
        for (const QString& other : {"ports", "send", "play", "check", "flash"})
            if (other != subcommand) {
                // Two forms are looked for, the usage line and the description line, since either
                // could slip in from the whole help without the other.
                QVERIFY2(!part.contains(QStringLiteral("kinetra-cli %1").arg(other)), qPrintable(other));
                QVERIFY2(!part.contains(QStringLiteral("\n  %1 ").arg(other)), qPrintable(other));
            }
        // These are pieces of the general introduction, the list of commands and the closing
        // sections, which belong to the whole help only.
        for (const char* common : {"kinetra-cli управляет", "Команды:", "Коды выхода", "--version", "Остановка"})
            QVERIFY2(!part.contains(QString::fromUtf8(common)), common);
        // A rough bound on size that catches extra text which none of the searches above would
        // name.
        QVERIFY(help.size() > 2 * part.size());
    }

    void help_explains_the_settle_time_and_the_exit_statuses()
    {
        CliProcess cli({QStringLiteral("--help")});
        QVERIFY(cli.finished());
        const QString help = cli.out();
        // The pieces are searched for one by one, so the sentences around them and their order may
        // change. The statuses 130 and 143, 129 and 131 are those that add_stop_signal_rows()
        // expects after a stop by signal.
        for (const char* part : {"--settle МС", "по умолчанию 2000", "перезапускаются при открытии порта", "задайте 0",
                                 "--smooth", "130, 143", "129, 131", "141", "Коды выхода",
                                 "kinetra-cli reach X Y Z [--settings ФАЙЛ]", "reach -40 120 60"})
            QVERIFY2(help.contains(QString::fromUtf8(part)), part);
    }
};

// No window is needed here, so the tests run without a display.
QTEST_GUILESS_MAIN(CliArgumentsTest)
#include "tst_cli_arguments.moc"
