// kinetra-cli send on a pseudo-terminal: the servo lines byte for byte, the settle wait,
// stops by signal and ports that can't be opened.
#include "CliProcess.h"
#include "StallingReader.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <csignal>

using test_support::PortHolder;
using test_support::PtyPair;

namespace {

// An exported arm settings file: servo 1 reversed, servo 2 held to 20–160, servo 3 half a
// degree of trim, servo 4 at the defaults.
const QByteArray kArmFile = R"({"servos": [
    {"min": 0, "max": 180, "trim": 0, "reversed": true, "home": 90},
    {"min": 20, "max": 160, "trim": 0, "reversed": false, "home": 90},
    {"min": 0, "max": 180, "trim": 0.5, "reversed": false, "home": 90},
    {"min": 0, "max": 180, "trim": 0, "reversed": false, "home": 90}],
    "restart_ms": "auto", "home_on_connect": false, "note": "kept"})";
// Mapped by kArmFile, servo 1 is turned round to 180 − 30 = 150, servo 2 is raised from 10 to its
// minimum of 20, servo 3 is trimmed to 90.5° and, not being a whole degree, goes in microseconds,
// and servo 4 passes unchanged. kArmWire holds the result.
const QStringList kArmLines{"1,30,50", "2,10,50", "3,90,50", "4,0,50"};
// 544 + 90.5 / 180 * 1856 = 1477
const QByteArray kArmWire = "1,150,50\n2,20,50\n3,1477,50\n4,0,50\n";

// A settings folder (XDG_CONFIG_HOME) holding the window's INI entries.
class SendSettingsHome {
public:
    // The Kinetra subfolder is made first, as opening a QFile doesn't create folders. An empty ini
    // leaves an empty file, which sets nothing. The file is closed when the constructor returns,
    // before the program can look for it.
    explicit SendSettingsHome(const QByteArray& ini)
    {
        QDir(dir_.path()).mkpath(QStringLiteral("Kinetra"));
        QFile file(dir_.filePath(QStringLiteral("Kinetra/ServoManager.ini")));
        if (file.open(QIODevice::WriteOnly))
            file.write(ini);
    }
    QString path() const { return dir_.path(); }
    // Writes a further file at the top of the folder, beside Kinetra, and returns its full path
    // for use on the command line. A file of that name is overwritten.
    QString file(const QString& name, const QByteArray& text) const
    {
        QFile out(dir_.filePath(name));
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return out.fileName();
    }

private:
    // Deletes the folder when the object dies. Tests declare the home before the CliProcess, so
    // the settings outlast the program that reads them.
    QTemporaryDir dir_;
};

// In the INI format of QSettings a backslash in a key separates nested groups, so these are the
// entries of servo1 inside arm; the C++ literal doubles it. Servos 2 to 4 have no entries here.
const QByteArray kReversedColumnIni = "[arm]\nservo1\\min=0\nservo1\\max=180\nservo1\\trim=0\n"
                                      "servo1\\reversed=true\nservo1\\home=90\n";

} // namespace

// The tests judge a run by the bytes on the master side, the exit code and the text on the error
// stream. --settle 0 in a command takes away the wait before the first line, so that the line goes
// out at once.
class SendRunTest : public QObject {
    Q_OBJECT

private slots:
    void a_board_that_stops_reading_gets_whole_lines_and_the_next_run_starts_on_a_new_one()
    {
        PtyPair pty;
        test_support::StallingReader board(pty, 3000);
        // More than the system's queue holds, so the run stalls.
        QStringList lines;
        QByteArray all;
        // The servo changes with each line, the angle with each 4 and the speed with each 4 × 181
        // = 724: n = 0 gives "1,0,1", n = 4 "1,1,1", n = 724 "1,0,2" and n = 3999 "4,94,6". No two
        // lines are alike, so a lost or repeated one shows in the comparison.
        for (int n = 0; n < 4000; ++n) {
            lines << QStringLiteral("%1,%2,%3").arg(n % 4 + 1).arg(n / 4 % 181).arg(1 + n / 724 % 100);
            all += lines.last().toLatin1() + '\n';
        }
        // This run may fail on the stalled port or still get its lines out, so its exit code is
        // left open and its message is checked at the end if it failed.
        CliProcess stalled(QStringList{"send", pty.slave_name()} + lines + QStringList{"--settle", "0"});
        QVERIFY(stalled.finished());
        // Speed 50 doesn't occur among the 4000 lines, whose speeds end at 6, so this line can't
        // be mistaken for one of the first run.
        CliProcess next({"send", pty.slave_name(), "3,167,50", "--settle", "0"});
        QVERIFY(next.finished());
        QCOMPARE(next.exit_code(), 0);
        const QByteArray wire = board.finish();
        // The newline in front shows that the second run's line stands on its own and isn't stuck
        // to the end of a cut one.
        QVERIFY2(wire.endsWith("\n3,167,50\n"), wire.right(100).constData());
        // Takes off the 9 bytes of "3,167,50\n" and keeps the newline before them. The rest must
        // be the beginning of all, so a line cut short and then closed with a newline would not
        // match.
        const QByteArray first_run = wire.chopped(9);
        QVERIFY2(all.startsWith(first_run), first_run.right(100).constData());
        if (stalled.exit_code() != 0)
            QVERIFY2(stalled.err().startsWith(QStringLiteral("Произошла ошибка при отправке данных в порт ")),
                     qPrintable(stalled.err()));
    }

    void lines_go_out_byte_for_byte_in_order_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("one line") << QStringList{"2,135,50"} << QByteArray("2,135,50\n");
        // 9 characters and 5 before the newline: lines have no fixed width and no padding.
        QTest::newRow("longest and shortest") << QStringList{"4,180,100", "1,0,1"} << QByteArray("4,180,100\n1,0,1\n");
        QTest::newRow("four servos") << QStringList{"1,10,5", "2,20,6", "3,30,7", "4,40,8"}
                                     << QByteArray("1,10,5\n2,20,6\n3,30,7\n4,40,8\n");
        // Two lines for one servo must both go out; the later one doesn't replace the earlier.
        QTest::newRow("same servo twice") << QStringList{"3,0,100", "3,180,100"} << QByteArray("3,0,100\n3,180,100\n");
        // The numbers are written anew and not copied from the argument, so "02,090,007" becomes
        // "2,90,7".
        QTest::newRow("leading zeros dropped") << QStringList{"02,090,007"} << QByteArray("2,90,7\n");
    }

    void lines_go_out_byte_for_byte_in_order()
    {
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, wire);
        PtyPair pty;
        CliProcess cli(QStringList{"send", pty.slave_name()} + lines + QStringList{"--settle", "0"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // Asks for one byte more than expected, so that a stray byte after the last line would
        // show in the comparison.
        QCOMPARE(pty.read_bytes(static_cast<int>(wire.size()) + 1, 500), wire);
        QCOMPARE(cli.err(), QString());
        QCOMPARE(cli.out(), QString());
    }

    void a_stop_during_the_settle_wait_sends_nothing_data() { add_stop_signal_rows(); }

    void a_stop_during_the_settle_wait_sends_nothing()
    {
        QFETCH(int, signal_number);
        QFETCH(int, status);
        PtyPair pty;
        CliProcess cli({"send", pty.slave_name(), "1,45,50", "--settle", "60000"});
        // The signal has to wait until the port is open. Sent earlier, it could end the program
        // before the settle wait had begun, and the test would prove nothing about it.
        QVERIFY(cli.holds_open(pty.slave_name()));
        cli.signal(signal_number);
        // Well inside the settle time: the stop ends the wait.
        QVERIFY(cli.finished(10000));
        QCOMPARE(cli.exit_code(), status);
        QVERIFY(pty.slave_released());
        QCOMPARE(pty.read_available(), QByteArray());
        QCOMPARE(cli.err(), QString());
    }

    void the_default_settle_time_holds_the_line_back()
    {
        PtyPair pty;
        // No --settle is given, so the wait is the program's own default. Without one the line
        // would go out as soon as the port is open.
        CliProcess cli({"send", pty.slave_name(), "1,45,50"});
        QVERIFY(cli.holds_open(pty.slave_name()));
        // The port is open and the line not yet written: a stop now leaves the wire empty.
        cli.signal(SIGINT);
        QVERIFY(cli.finished());
        // 130 is 128 + 2, the usual exit status for a stop by SIGINT, whose number is 2.
        QCOMPARE(cli.exit_code(), 130);
        QCOMPARE(pty.read_available(), QByteArray());
    }

    void a_port_that_cannot_be_opened_is_named_with_the_reason()
    {
        const QString port = QStringLiteral("/nonexistent/ttyACM9");
        CliProcess cli({"send", port, "1,90,50", "--settle", "0"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        const QString prefix = QStringLiteral("Не удалось открыть порт %1: ").arg(port);
        const QString err = cli.err();
        QVERIFY2(err.startsWith(prefix) && err.size() > prefix.size() + 1, qPrintable(err));
        QCOMPARE(err.count(u'\n'), 1);
    }

    void an_exported_settings_file_maps_the_angles()
    {
        PtyPair pty;
        const SendSettingsHome home(kReversedColumnIni); // the file comes before the window's
        const QString file = home.file(QStringLiteral("arm.json"), kArmFile);
        // Servo 1 is reversed in both sources, so its 150 doesn't tell them apart. Servo 2's 20
        // and servo 3's 1477 do: the INI has no entries for these servos.
        CliProcess cli(QStringList{"send", pty.slave_name()} + kArmLines +
                           QStringList{"--settle", "0", "--settings", file},
                       QString(), home.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(pty.read_bytes(static_cast<int>(kArmWire.size()) + 1, 500), kArmWire);
        QCOMPARE(cli.err(), QString());
    }

    void the_windows_settings_map_the_angles_unless_raw_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("wire");
        // Reversed by the window's settings, 30 becomes 180 − 30 = 150; with --raw the 30 goes out
        // as it was given.
        QTest::newRow("the window's") << QStringList{} << QByteArray("1,150,50\n");
        QTest::newRow("raw") << QStringList{"--raw"} << QByteArray("1,30,50\n");
    }

    void the_windows_settings_map_the_angles_unless_raw()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, wire);
        PtyPair pty;
        const SendSettingsHome home(kReversedColumnIni);
        CliProcess cli(QStringList{"send", pty.slave_name(), "1,30,50", "--settle", "0"} + options, QString(),
                       home.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(pty.read_bytes(static_cast<int>(wire.size()) + 1, 500), wire);
    }

    void a_damaged_window_setting_is_said_and_its_servo_goes_as_given()
    {
        PtyPair pty;
        // "maybe" is neither true nor false. The servo falls back to its defaults and 30 stays 30;
        // the run still ends with 0, and the damage is told on the error stream.
        const SendSettingsHome home("[arm]\nservo1\\min=0\nservo1\\reversed=maybe\n");
        CliProcess cli({"send", pty.slave_name(), "1,30,50", "--settle", "0"}, QString(), home.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(pty.read_bytes(9, 500), QByteArray("1,30,50\n"));
        QCOMPARE(cli.err(), QStringLiteral("Настройка манипулятора повреждена: взяты значения по умолчанию\n"));
    }

    void a_bad_settings_file_sends_nothing_and_names_the_file_data()
    {
        QTest::addColumn<QByteArray>("text"); // empty: a folder stands there
        QTest::addColumn<QString>("reason");  // FILE stands for the file's path
        // QTest stores a plain string literal as a QString, which suits the reason column; the
        // text column needs its QByteArray spelled out.
        QTest::newRow("not json") << QByteArray("{") << "Ошибка в JSON: строка 1, символ 2";
        // Valid JSON of the wrong shape: the servos array has no entries where four are needed.
        QTest::newRow("three servos") << QByteArray(R"({"servos": [], "restart_ms": "auto", "home_on_connect": false})")
                                      << "Сервоприводы: нужен массив из 4 записей";
        QTest::newRow("a folder") << QByteArray() << "FILE: это не обычный файл";
        // Kept, the member would have been copied recursively; it is refused as it is read.
        QByteArray deep = kArmFile;
        deep.replace(R"("note": "kept")", R"("x": )" + QByteArray(200000, '[') + QByteArray(200000, ']'));
        QTest::newRow("a member 200,000 deep")
            << deep << "Ошибка в JSON: вложенность глубже 64 уровней (строка 6, символ 121)";
        QTest::newRow("a NUL and more after it")
            << kArmFile + QByteArray("\0junk", 5) << "Ошибка в JSON: строка 6, символ 68";
    }

    void a_bad_settings_file_sends_nothing_and_names_the_file()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        PtyPair pty;
        const SendSettingsHome home("");
        QString file = home.file(QStringLiteral("arm.json"), text);
        // file() has already made an empty file under this name. It must go before mkdir can put a
        // folder in its place.
        if (text.isEmpty()) {
            QFile::remove(file);
            QVERIFY(QDir(home.path()).mkdir(QStringLiteral("arm.json")));
        }
        CliProcess cli({"send", pty.slave_name(), "1,30,50", "--settle", "0", "--settings", file}, QString(),
                       home.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        const QString prefix = QStringLiteral("Не удалось прочитать настройку манипулятора %1: ").arg(file);
        QVERIFY2(cli.err().startsWith(prefix), qPrintable(cli.err()));
        // The prefix names the file, and the folder's reason names it again, so FILE is filled in
        // here, where the temporary path is known.
        QCOMPARE(cli.err(), prefix + QString(reason).replace(QStringLiteral("FILE"), file) + u'\n');
        QCOMPARE(pty.read_available(), QByteArray());
    }

    // Which wait wins, seen from the wire: a stop once the port is open leaves it empty while
    // the wait lasts, and a line arrives when the wait is none.
    void the_wait_comes_from_settle_then_settings_then_board_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("waits");
        const QByteArray own_wait = "[arm]\nrestart_ms=5000\n";
        QTest::newRow("settle over settings") << own_wait << QStringList{"--settle", "0"} << false;
        // The rows go down the order of precedence: --settle, then restart_ms from the settings,
        // then the board. In this one restart_ms asks for 5 s and the board is named beside it.
        QTest::newRow("settings over the board") << own_wait << QStringList{"--board", "arduino:avr:leonardo"} << true;
        QTest::newRow("settings' zero over the board")
            << QByteArray("[arm]\nrestart_ms=0\n") << QStringList{"--board", "arduino:avr:uno"} << false;
        QTest::newRow("auto leaves it to the board")
            << QByteArray("[arm]\nrestart_ms=auto\n") << QStringList{"--board", "arduino:avr:uno"} << true;
        // ZERO is replaced in the test by the path of a settings file that exists only while the
        // test runs.
        QTest::newRow("a settings file's zero") << QByteArray() << QStringList{"--settings", "ZERO"} << false;
        QTest::newRow("raw ignores the settings' wait") << own_wait << QStringList{"--raw", "--settle", "0"} << false;
    }

    void the_wait_comes_from_settle_then_settings_then_board()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, options);
        QFETCH(bool, waits);
        PtyPair pty;
        const SendSettingsHome home(ini);
        // kArmFile with its restart_ms changed from "auto" to the number 0. The file is written
        // for each row but used just where the options contain ZERO.
        QByteArray zero = kArmFile;
        zero.replace("\"auto\"", "0");
        options.replaceInStrings(QStringLiteral("ZERO"), home.file(QStringLiteral("zero.json"), zero));
        // Servo 4 stands at its defaults in kArmFile and has no entry in the INI rows, so the line
        // arrives as "4,45,50" whichever settings apply, and the rows differ in the wait alone.
        CliProcess cli(QStringList{"send", pty.slave_name(), "4,45,50"} + options, QString(), home.path());
        if (waits) {
            QVERIFY(cli.holds_open(pty.slave_name()));
            // Sent once the port is open. The wait must still be running then, or the line would
            // be on the wire.
            cli.signal(SIGINT);
            QVERIFY(cli.finished());
            QCOMPARE(cli.exit_code(), 130);
            QCOMPARE(pty.read_available(), QByteArray());
        } else {
            QVERIFY(cli.finished());
            QCOMPARE(cli.exit_code(), 0);
            QCOMPARE(pty.read_bytes(9, 500), QByteArray("4,45,50\n"));
        }
    }

    void a_port_another_program_holds_is_refused_untouched()
    {
        PtyPair pty;
        PortHolder holder(pty.slave_name());
        QVERIFY(holder.holding());
        CliProcess cli({"send", pty.slave_name(), "1,90,50", "--settle", "0"});
        QVERIFY(cli.finished());
        // The holder lets go after the program has exited, so the port was taken during the whole
        // attempt to open it.
        QVERIFY(holder.release());
        QCOMPARE(cli.exit_code(), 1);
        QVERIFY2(cli.err().startsWith(QStringLiteral("Не удалось открыть порт %1: ").arg(pty.slave_name())),
                 qPrintable(cli.err()));
        // Read after the exit: a refused port must not have received a single byte.
        QCOMPARE(pty.read_available(), QByteArray());
    }

    // The system's own part of the message in Russian from the program's table, and Qt's
    // own sentence from Qt's catalogue, as the window has them.
    void a_port_that_cant_be_opened_is_told_in_russian()
    {
        CliProcess missing({"send", "/dev/no-such-kinetra-port", "1,90,50", "--settle", "0"});
        QVERIFY(missing.finished());
        QCOMPARE(missing.exit_code(), 1);
        // The whole text is compared, its last part being Russian for "no such file or directory".
        QCOMPARE(missing.err(),
                 QStringLiteral("Не удалось открыть порт /dev/no-such-kinetra-port: нет такого файла или папки\n"));

        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        QTranslator catalogue;
        // Looks in Qt's own folder for qtserialport_ru_RU and then for shorter names such as
        // qtserialport_ru. Without a catalogue the rest is skipped; the check of the missing port
        // has been made by then.
        if (!catalogue.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtserialport"),
                            QStringLiteral("_"), folder))
            QSKIP("Qt's Russian serial port translation is not installed");
        // The context and the English text are the key into the catalogue and must match Qt's
        // source exactly. A key that isn't found gives an empty string, which the next check
        // catches.
        const QString russian = catalogue.translate("QSerialPort", "Permission error while locking the device");
        QVERIFY(!russian.isEmpty());
        PtyPair pty;
        PortHolder holder(pty.slave_name());
        QVERIFY(holder.holding());
        CliProcess held({"send", pty.slave_name(), "1,90,50", "--settle", "0"});
        QVERIFY(held.finished());
        QVERIFY(holder.release());
        // The expected sentence comes from the installed catalogue, so the test follows Qt's
        // translation and doesn't fix its wording.
        QCOMPARE(held.err(), QStringLiteral("Не удалось открыть порт %1: %2\n").arg(pty.slave_name(), russian));
    }
};

QTEST_GUILESS_MAIN(SendRunTest)
#include "tst_send_run.moc"
