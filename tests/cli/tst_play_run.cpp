// kinetra-cli play on a pseudo-terminal: the same playback as the window's, its lines
// byte for byte, smooth motion, loops, progress, bad files, stops and a lost port.
#include "CliProcess.h"
#include "SmoothRamp.h"
#include "StallingReader.h"
#include "TestSupport.h"

#include "logic/commands/CommandFile.h"
#include "logic/motion/LinePace.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <csignal>

using test_support::PtyPair;

namespace {

// One command of a play list: an angle and a speed for each of the four servos. Index 0 belongs to
// servo 1, so lines_of adds one when it writes the servo number.
struct Pose {
    std::array<int, 4> angles;
    std::array<int, 4> speeds;
};

// Builds the JSON text of a command file, one object per pose in list order. An empty list gives
// "[]"; the tests of bad files write their text by hand instead.
QByteArray json_of(const QList<Pose>& poses)
{
    QByteArray text = "[";
    for (const Pose& pose : poses) {
        // The text starts as "[", size 1, so a longer text means that a pose is already in it and
        // a comma must come first.
        if (text.size() > 1)
            text += ',';
        // Both arrays close with "]", but "]}" occurs once per pose, at the end of its speeds. The
        // hold time test replaces that pair to slip in a delay, so a change of layout here must
        // keep it.
        text += QStringLiteral("{\"angles\": [%1, %2, %3, %4], \"speeds\": [%5, %6, %7, %8]}")
                    .arg(pose.angles[0])
                    .arg(pose.angles[1])
                    .arg(pose.angles[2])
                    .arg(pose.angles[3])
                    .arg(pose.speeds[0])
                    .arg(pose.speeds[1])
                    .arg(pose.speeds[2])
                    .arg(pose.speeds[3])
                    .toLatin1();
    }
    return text + "]";
}

// The four lines of a pose sent at once.
QByteArray lines_of(const Pose& pose)
{
    QByteArray lines;
    // Servos in the order 1 to 4, each line being servo, angle, speed and a newline. kUp gives
    // "1,10,50", "2,20,50", "3,30,50" and "4,40,50": 8 bytes a line with the newline, 32 in all.
    for (int i = 0; i < 4; ++i)
        lines += QByteArray::number(i + 1) + ',' + QByteArray::number(pose.angles[i]) + ',' +
                 QByteArray::number(pose.speeds[i]) + '\n';
    return lines;
}

// The poses share no angle and no speed, and kDown gives each servo a speed of its own, so swapped
// servos, fields or poses all change the bytes.
const Pose kUp{{10, 20, 30, 40}, {50, 50, 50, 50}};
const Pose kDown{{170, 160, 150, 140}, {5, 6, 7, 8}};

// A command file in a temporary folder.
class CommandFile {
public:
    // The QFile is local, so it is closed and its text written out when the constructor returns,
    // before a test starts the program that reads it. dir_ can be used here because members are
    // initialized before the constructor's body runs.
    explicit CommandFile(const QByteArray& text)
    {
        QFile file(path());
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    QString path() const { return dir_.filePath(QStringLiteral("commands.json")); }

private:
    // Owns the folder and deletes it with its contents when the object dies. Tests declare the
    // CommandFile before the CliProcess, so it is destroyed after it and the path stays valid
    // while the program runs.
    QTemporaryDir dir_;
};

// A --delay of 50 ms is longer than the line needs for either pose (37.5 ms for kDown's
// 36 bytes), so such a run goes at its delay and has nothing to say about it.

// Whole lines only, and the first of what a full run would have sent.
bool whole_lines_from(const QByteArray& wire, const QByteArray& run)
{
    // The run must be at least as long as the wire, or startsWith fails even for the right bytes.
    // Callers therefore repeat one pass wire.size() / pass.size() + 1 times: 200 bytes on the wire
    // and 64 a pass give 4 passes, 256 bytes.
    return !wire.isEmpty() && wire.endsWith('\n') && run.startsWith(wire);
}

} // namespace

// Each private slot is a test of its own, and a slot ending in _data fills the table for the slot
// named the same without that ending. Tests share no state: each makes its own pseudo-terminal and
// files, gives the slave side to the program as its port and reads what was sent from the master
// side.
class PlayRunTest : public QObject {
    Q_OBJECT

private slots:
    void the_list_is_played_once_in_order()
    {
        PtyPair pty;
        CommandFile file(json_of({kUp, kDown}));
        CliProcess cli({"play", pty.slave_name(), file.path(), "--settle", "0", "--delay", "50"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // Read after the program has exited, so a line too many would be among these bytes and
        // break the equality.
        QCOMPARE(pty.read_available(), lines_of(kUp) + lines_of(kDown));
        // Progress goes to the error stream, one line per command when that stream is not a
        // terminal, and standard output stays empty. "команда 1/2" reads "command 1/2".
        QCOMPARE(cli.err(), QStringLiteral("команда 1/2\nкоманда 2/2\n"));
        QCOMPARE(cli.out(), QString());
    }

    void loops_play_the_list_again_and_count_the_passes_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("passes");
        // A single pass must show the plain progress even when it is asked for with --loop-count;
        // three passes must show the pass number as well.
        QTest::newRow("--loop-count 1") << QStringList{"--loop-count", "1"} << 1;
        QTest::newRow("--loop-count 3") << QStringList{"--loop-count", "3"} << 3;
    }

    void loops_play_the_list_again_and_count_the_passes()
    {
        QFETCH(QStringList, options);
        QFETCH(int, passes);
        PtyPair pty;
        CommandFile file(json_of({kUp, kDown}));
        CliProcess cli(QStringList{"play", pty.slave_name(), file.path(), "--settle", "0", "--delay", "50"} + options);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QByteArray wire;
        QString progress;
        for (int pass = 1; pass <= passes; ++pass) {
            wire += lines_of(kUp) + lines_of(kDown);
            // Three passes give six lines, from "цикл 1, команда 1/2" to "цикл 3, команда 2/2":
            // the command number starts again in each pass while the cycle number counts up. One
            // pass has no cycle part.
            for (int i = 1; i <= 2; ++i)
                progress += passes == 1 ? QStringLiteral("команда %1/2\n").arg(i)
                                        : QStringLiteral("цикл %1, команда %2/2\n").arg(pass).arg(i);
        }
        QCOMPARE(pty.read_available(), wire);
        QCOMPARE(cli.err(), progress);
    }

    // The rows must have the columns signal_number and status, which the test fetches by these
    // names. The send tests take their stop rows from the same helper.
    void loop_goes_on_until_stopped_data() { add_stop_signal_rows(); }

    // Stopped in the middle of its lines, it sends no half line and nothing more.
    void loop_goes_on_until_stopped()
    {
        QFETCH(int, signal_number);
        QFETCH(int, status);
        PtyPair pty;
        CommandFile file(json_of({kUp, kDown}));
        CliProcess cli({"play", pty.slave_name(), file.path(), "--settle", "0", "--delay", "1", "--loop", "--quiet"});
        const QByteArray pass = lines_of(kUp) + lines_of(kDown);
        // Three whole passes, 3 × 64 = 192 bytes, are awaited before the signal. That proves that
        // --loop goes on past the end of the list and that the stop falls into running playback.
        QByteArray wire = pty.read_bytes(static_cast<int>(pass.size()) * 3);
        QVERIFY2(wire.size() >= pass.size() * 3, wire.constData());
        cli.signal(signal_number);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), status);
        QVERIFY(pty.slave_released());
        // Bytes sent between the first read and the stop are still queued. They are added after
        // the exit, when no more can come, because a half line would stand just there, at the end.
        wire += pty.read_available();
        QVERIFY2(whole_lines_from(wire, pass.repeated(wire.size() / pass.size() + 1)), wire.constData());
        // --quiet drops the progress, so text found here would be an error message; a stop by
        // signal must not be reported as one.
        QCOMPARE(cli.err(), QString());
    }

    // A --delay of ten minutes would outlast the test; the commands' own 1 ms holds end it.
    void a_command_own_hold_time_stands_in_for_the_delay()
    {
        PtyPair pty;
        QByteArray text = json_of({kUp, kDown});
        // Changes the end of each command from "]}" to "], "delay": 1}". The list itself ends in
        // "}]", which does not match, so each of the two commands gets one delay.
        text.replace("]}", "], \"delay\": 1}");
        CommandFile file(text);
        CliProcess cli({"play", pty.slave_name(), file.path(), "--settle", "0", "--delay", "600000"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(pty.read_available(), lines_of(kUp) + lines_of(kDown));
    }

    // 200 commands of 24 bytes each at a delay of 1 ms: the line carries a command in 25 ms.
    void a_short_delay_goes_at_the_pace_of_the_line()
    {
        PtyPair pty;
        const Pose low{{0, 0, 0, 0}, {1, 1, 1, 1}};
        const int commands = 200;
        CommandFile file(json_of(QList<Pose>(commands, low)));
        // The clock starts before the process does, so start-up time is counted too. That can't
        // upset the check, which is a lower bound: a slow machine only adds to the time.
        QElapsedTimer clock;
        clock.start();
        CliProcess cli({"play", pty.slave_name(), file.path(), "--settle", "0", "--delay", "1"});
        QByteArray wire;
        QElapsedTimer limit;
        limit.start();
        // Reads while the program runs, so that the 200 × 24 = 4800 bytes don't pile up in the
        // terminal's queue and hold the writer back. At 25 ms a command the run takes about 5 s;
        // the limit of 30 s ends the wait for a run that hangs.
        while (!cli.finished(20) && limit.elapsed() < 30000)
            wire += pty.read_available();
        // Taken before the last read below, so that the time spent on it doesn't count as playing
        // time.
        const qint64 elapsed = clock.nsecsElapsed();
        // Tells the two ways out of the loop apart: if the time limit ended it, the program is
        // still running and the test fails here.
        QVERIFY(cli.finished(0));
        wire += pty.read_available(20);
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(wire, lines_of(low).repeated(commands));
        // Each command started no sooner than the line had carried the one before it.
        QVERIFY2(elapsed >= LinePace::wire_ns(wire.size()), qPrintable(QString::number(elapsed)));
        QVERIFY2(cli.err().endsWith(QStringLiteral("команда 200/200\n") + outpaced_warning(25) + u'\n'),
                 qPrintable(cli.err()));
        // 200 progress lines and one warning make 201, so the warning is given once for the whole
        // run and not for each command that was held back.
        QCOMPARE(cli.err().count(u'\n'), commands + 1);
    }

    void smooth_motion_steps_at_the_speed_after_an_unknown_start()
    {
        PtyPair pty;
        // At 45 °/s a step of 2.25° means a tick of 50 ms, so the 90° of servo 1 take 40 ticks,
        // two seconds. The other servos have the same angle in both poses and must send nothing
        // after their first line.
        const Pose start{{90, 90, 90, 90}, {45, 45, 45, 45}};
        const Pose target{{0, 90, 90, 90}, {45, 45, 45, 45}};
        CommandFile file(json_of({start, target}));
        CliProcess cli({"play", pty.slave_name(), file.path(), "--smooth", "--settle", "0", "--delay", "20"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // The start is unknown, so the first pose goes at once; then only servo 1 moves,
        // 2.25° a tick, in microseconds between whole degrees.
        const QByteArray expected = lines_of(start) + test_support::smooth_lines(1, 90, 0, 45);
        QCOMPARE(pty.read_available(), expected);
    }

    // The column goes 10°, the shoulder 90°: synchronized, both end on one tick, their last lines
    // side by side; the window's kept choice decides unless an option does.
    void synchronized_arrival_follows_the_kept_choice_and_the_options_data()
    {
        QTest::addColumn<QByteArray>("kept");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("together");
        // The first two rows have no option, so the kept value must decide. In the last two the
        // option contradicts the kept value, and the result shows which of them won.
        QTest::newRow("kept off") << QByteArray("false") << QStringList{} << false;
        QTest::newRow("kept on") << QByteArray("true") << QStringList{} << true;
        QTest::newRow("kept off, --synchronized") << QByteArray("false") << QStringList{"--synchronized"} << true;
        QTest::newRow("kept on, --no-synchronized") << QByteArray("true") << QStringList{"--no-synchronized"} << false;
    }

    void synchronized_arrival_follows_the_kept_choice_and_the_options()
    {
        QFETCH(QByteArray, kept);
        QFETCH(QStringList, options);
        QFETCH(bool, together);
        PtyPair pty;
        QTemporaryDir config;
        // QFile doesn't create folders, so Kinetra has to exist before the INI file is opened in
        // it. The folder above is what the program gets as its settings folder.
        QDir().mkpath(config.filePath(QStringLiteral("Kinetra")));
        QFile ini(config.filePath(QStringLiteral("Kinetra/ServoManager.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write("[playback]\nsynchronized=" + kept + "\n") > 0);
        // QFile buffers what is written to it; closing it puts the text on disk before the program
        // starts and reads its settings.
        ini.close();
        const Pose start{{90, 90, 90, 90}, {100, 100, 100, 100}};
        // At 100 °/s and 5° a tick the column alone would need 2 ticks for its 10°, the shoulder
        // 18 for its 90°. Unsynchronized, the column is done 16 ticks before the end.
        const Pose target{{100, 0, 90, 90}, {100, 100, 100, 100}};
        CommandFile file(json_of({start, target}));
        CliProcess cli(
            QStringList{"play", pty.slave_name(), file.path(), "--smooth", "--settle", "0", "--delay", "20"} + options,
            QString(), config.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // The text ends with a newline, so split leaves an empty last element: the last line sent
        // is at size() - 2 and the one before it at size() - 3. The size check below keeps both in
        // range.
        const QList<QByteArray> lines = pty.read_available().split('\n');
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines[lines.size() - 2], QByteArray("2,0,100"));
        // Synchronized, the column's target stands right before the shoulder's, servo 1 being
        // written before servo 2 on a tick. Otherwise that place must hold another line. The
        // column's line still says 100 for its speed, though its steps were made smaller.
        QCOMPARE(lines[lines.size() - 3] == "1,100,100", together);
    }

    // The window's kept choice decides, on when there is none; the options override it, and
    // --raw leaves it alone.
    void smooth_motion_follows_the_kept_choice_unless_an_option_says_data()
    {
        QTest::addColumn<QByteArray>("ini"); // the user's settings; empty: none kept
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<bool>("smooth");
        const QByteArray on = "[playback]\nsmooth_motion=true\n";
        const QByteArray off = "[playback]\nsmooth_motion=false\n";
        QTest::newRow("nothing kept") << QByteArray() << QStringList{} << true;
        QTest::newRow("nothing kept, --raw") << QByteArray() << QStringList{"--raw"} << true;
        QTest::newRow("kept on") << on << QStringList{} << true;
        QTest::newRow("kept off") << off << QStringList{} << false;
        QTest::newRow("kept off, --raw") << off << QStringList{"--raw"} << false;
        QTest::newRow("kept off, --smooth") << off << QStringList{"--smooth"} << true;
        QTest::newRow("kept on, --no-smooth") << on << QStringList{"--no-smooth"} << false;
        QTest::newRow("nothing kept, --no-smooth") << QByteArray() << QStringList{"--no-smooth"} << false;
    }

    void smooth_motion_follows_the_kept_choice_unless_an_option_says()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, options);
        QFETCH(bool, smooth);
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath(QStringLiteral("Kinetra")));
        QFile settings(QDir(home.path()).filePath(QStringLiteral("Kinetra/ServoManager.ini")));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // With nothing kept the file exists but is empty: write returns 0, which equals the size
        // of the text, so this check holds for those rows too.
        QCOMPARE(settings.write(ini), ini.size());
        settings.close();
        PtyPair pty;
        const Pose start{{90, 90, 90, 90}, {100, 100, 100, 100}};
        // The column goes 10°, two steps of 5° at 100 °/s: "1,85,100" and "1,80,100". A move short
        // enough for one tick would send a single line and fail the check for more than one.
        const Pose target{{80, 90, 90, 90}, {100, 100, 100, 100}};
        CommandFile file(json_of({start, target}));
        CliProcess cli(QStringList{"play", pty.slave_name(), file.path(), "--settle", "0", "--delay", "20"} + options,
                       QString(), home.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // The first pose at once either way, its start being unknown. Then smooth motion steps
        // the column alone to 80° over more than one line; without it the second pose goes at
        // once as its four lines.
        const QByteArray wire = pty.read_available();
        QVERIFY2(wire.startsWith(lines_of(start)), wire.constData());
        const QByteArray then = wire.mid(lines_of(start).size());
        if (!smooth) {
            // The second pose must come as all four lines, including those of the three servos
            // that already have their angle.
            QCOMPARE(then, lines_of(target));
            return;
        }
        // trimmed takes off the last newline, so split gives no empty element at the end and
        // last() is a real line.
        const QList<QByteArray> steps = then.trimmed().split('\n');
        QVERIFY2(steps.size() > 1, then.constData());
        for (const QByteArray& step : steps)
            QVERIFY2(step.startsWith("1,") && step.endsWith(",100"), then.constData());
        QCOMPARE(steps.last(), QByteArray("1,80,100"));
    }

    // After a restart wait the servos stand at 93°, where the first command glides from; with no
    // wait nobody knows where they stand, and the first command goes at once.
    void the_first_command_glides_from_where_a_restart_leaves_the_servos_data()
    {
        QTest::addColumn<QString>("settle");
        QTest::addColumn<bool>("glides");
        QTest::newRow("a restart waited out") << "100" << true;
        QTest::newRow("no restart") << "0" << false;
    }

    void the_first_command_glides_from_where_a_restart_leaves_the_servos()
    {
        QFETCH(QString, settle);
        QFETCH(bool, glides);
        PtyPair pty;
        // Servos 2 to 4 are sent to 93°, where a restart leaves them, so the glide has no line for
        // them. Without the wait their position is unknown and all four lines must go out.
        const Pose first{{63, 93, 93, 93}, {100, 100, 100, 100}};
        CommandFile file(json_of({first}));
        CliProcess cli({"play", pty.slave_name(), file.path(), "--smooth", "--settle", settle, "--delay", "20"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        const QByteArray wire = pty.read_available();
        if (!glides) {
            QCOMPARE(wire, lines_of(first));
            return;
        }
        // 30° at 100 °/s: the column alone, in 5° steps, to its target.
        QCOMPARE(wire, QByteArray("1,88,100\n1,83,100\n1,78,100\n1,73,100\n1,68,100\n1,63,100\n"));
    }

    void progress_on_a_terminal_is_one_line_rewritten_in_place()
    {
        PtyPair pty;
        // The second pair plays the terminal the user looks at, while the first stays the port.
        // The program is given its slave side, and what it shows is read from the master side.
        PtyPair terminal;
        CommandFile file(json_of({kUp, kDown}));
        CliProcess cli({"play", pty.slave_name(), file.path(), "--settle", "0", "--delay", "50"},
                       terminal.slave_name());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // Each text starts with a carriage return, which puts it over the one before; the single
        // newline at the end leaves the cursor on a fresh line.
        QCOMPARE(QString::fromUtf8(terminal.read_available()), QStringLiteral("\rкоманда 1/2\rкоманда 2/2\n"));
    }

    void quiet_prints_nothing_but_errors()
    {
        PtyPair pty;
        CommandFile file(json_of({kUp}));
        CliProcess cli({"play", pty.slave_name(), file.path(), "--settle", "0", "--delay", "20", "--quiet"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(pty.read_available(), lines_of(kUp));
        QCOMPARE(cli.err(), QString());
    }

    void a_bad_file_is_refused_before_the_port_opens_data()
    {
        QTest::addColumn<QByteArray>("text");
        // The rows fail at different depths: text that breaks off, an object where the list
        // belongs, a command without speeds, and one with three angles in place of four.
        QTest::newRow("syntax error") << QByteArray("[{\"angles\": [90, 90, 90, 90],");
        QTest::newRow("not a list") << QByteArray("{\"angles\": [90, 90, 90, 90]}");
        QTest::newRow("speeds missing") << QByteArray("[{\"angles\": [90, 90, 90, 90]}]");
        QTest::newRow("three angles") << QByteArray("[{\"angles\": [90, 90, 90], \"speeds\": [1, 1, 1, 1]}]");
    }

    void a_bad_file_is_refused_before_the_port_opens()
    {
        QFETCH(QByteArray, text);
        PtyPair pty;
        CommandFile file(text);
        QString reason;
        // The same loader is called here for the reason it gives, so the test requires the program
        // to pass that text on unchanged and doesn't fix its wording. A file that loads leaves the
        // reason empty and fails the check after the block.
        try {
            command_file::load(file.path());
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        }
        QVERIFY(!reason.isEmpty());
        CliProcess cli({"play", pty.slave_name(), file.path(), "--settle", "0"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QCOMPARE(cli.err(), QStringLiteral("Не удалось загрузить файл: %1\n").arg(reason));
        QCOMPARE(pty.read_available(100), QByteArray());
    }

    void a_missing_file_is_refused()
    {
        PtyPair pty;
        QTemporaryDir dir;
        // The path lies in a real, empty folder, so just the file is missing. The test compares
        // the beginning of the message and leaves the wording of the reason open.
        CliProcess cli({"play", pty.slave_name(), dir.filePath(QStringLiteral("none.json")), "--settle", "0"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QVERIFY2(cli.err().startsWith(QStringLiteral("Не удалось загрузить файл: ")), qPrintable(cli.err()));
    }

    void an_empty_list_has_nothing_to_play()
    {
        PtyPair pty;
        // An empty list is valid JSON, so it gets a message of its own, "No commands to play", and
        // not the one for a file that can't be loaded. The exit code is 1 all the same.
        CommandFile file("[]");
        CliProcess cli({"play", pty.slave_name(), file.path(), "--settle", "0"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QCOMPARE(cli.err(), QStringLiteral("Нет команд для воспроизведения\n"));
        QCOMPARE(pty.read_available(100), QByteArray());
    }

    void a_port_lost_mid_play_ends_with_one_error()
    {
        PtyPair pty;
        CommandFile file(json_of({kUp, kDown}));
        // With --loop the commands don't run out, so the run can't end by itself before the port
        // is lost.
        CliProcess cli({"play", pty.slave_name(), file.path(), "--settle", "0", "--delay", "5", "--loop", "--quiet"});
        // Waits for the first bytes, two lines of 8, so that the port is lost during play and not
        // before the program has opened it.
        QVERIFY(!pty.read_bytes(16).isEmpty());
        // Closing the master hangs up the slave side, and the program's writes to it fail from
        // then on.
        pty.close_master();
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        const QString prefix = QStringLiteral("Произошла ошибка при отправке данных в порт %1: ").arg(pty.slave_name());
        const QString err = cli.err();
        // prefix.size() + 1 is the length of the prefix with nothing but the newline, so at least
        // one character of a reason must stand between them.
        QVERIFY2(err.startsWith(prefix) && err.size() > prefix.size() + 1, qPrintable(err));
        QCOMPARE(err.count(u'\n'), 1);
    }

    void a_board_that_stops_reading_gets_whole_lines_only()
    {
        PtyPair pty;
        CommandFile file(json_of({kUp, kDown}));
        test_support::StallingReader board(pty, 3000);
        CliProcess cli({"play", pty.slave_name(), file.path(), "--settle", "0", "--delay", "1", "--loop", "--quiet"});
        QTRY_VERIFY_WITH_TIMEOUT(board.reading(), 20000);
        // Two endings are allowed: the program may give up on the stalled port by itself, or it
        // may still be looping a second later, when SIGTERM ends it. The wire must hold whole
        // lines in both.
        if (!cli.finished(1000))
            cli.signal(SIGTERM);
        QVERIFY(cli.finished());
        const QByteArray wire = board.finish();
        const QByteArray pass = lines_of(kUp) + lines_of(kDown);
        // A looped run can be long, so a failure prints just the last 200 bytes, where a cut line
        // would stand.
        QVERIFY2(whole_lines_from(wire, pass.repeated(wire.size() / pass.size() + 1)), wire.right(200).constData());
        // The exit code is not fixed, as it depends on which ending came. If it is 1, the message
        // must be the one for a failed write.
        if (cli.exit_code() == 1)
            QVERIFY2(cli.err().startsWith(QStringLiteral("Произошла ошибка при отправке данных в порт ")),
                     qPrintable(cli.err()));
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_GUILESS_MAIN(PlayRunTest)
#include "tst_play_run.moc"
