// kinetra-cli's subcommands that need no port held: the port listing, the file check and
// the angles that put the grip on a point.
#include "CliProcess.h"
#include "Probes.h"

#include "logic/arm/ArmGeometry.h"
#include "logic/base/NativePath.h"
#include "logic/commands/CommandFile.h"
#include "logic/link/SerialLink.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// posix_spawn takes the environment as an argument; passing this one gives the child the test's
// own. POSIX leaves the declaration to the program.
extern char** environ;

namespace {

// kinetra-cli run with arguments given as bytes: QProcess would pass a name that is not
// UTF-8 on as '?'. Its output goes to files in `dir`.
struct RawRun {
    // Stays -1 when the program could not be started or was ended by a signal, a value that no
    // real exit status can have.
    int exit_code = -1;
    QByteArray out;
    QByteArray err;
};

RawRun run_with_raw_arguments(const QList<QByteArray>& arguments, const QTemporaryDir& dir)
{
    const QByteArray out_path = QFile::encodeName(dir.filePath(QStringLiteral("raw-out")));
    const QByteArray err_path = QFile::encodeName(dir.filePath(QStringLiteral("raw-err")));
    // These opens run in the child before the program starts and put its standard output and error
    // on the two files. With files instead of pipes nobody has to read while the child runs, so a
    // long output can't block it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QByteArray program(KINETRA_CLI);
    std::vector<char*> argv{program.data()};
    // posix_spawn wants writable char pointers, so the arguments are copied first. argv points
    // into owned and program, which must live and stay unchanged until the call; the closing
    // nullptr marks the end of the list.
    QList<QByteArray> owned = arguments;
    for (QByteArray& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    RawRun run;
    pid_t child = 0;
    if (posix_spawn(&child, program.constData(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(child, &status, 0) == child && WIFEXITED(status))
            run.exit_code = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = test_support::read_file(QFile::decodeName(out_path));
    run.err = test_support::read_file(QFile::decodeName(err_path));
    return run;
}

// The resident memory of a process in KiB, 0 once it is gone.
qint64 resident_kib(qint64 pid)
{
    // For a line such as "VmRSS:   1234 kB", mid(6) cuts the label, trimmed() the padding, and the
    // first field of the split is 1234. A process that has exited has no such line, which leads to
    // the 0 below.
    for (const QByteArray& line : test_support::read_file(QStringLiteral("/proc/%1/status").arg(pid)).split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

QByteArray commands_text(int count, const QByteArray& angles = "90,45,135,0")
{
    const QByteArray one = R"({"angles":[)" + angles + R"(],"speeds":[50,50,20,100]})";
    QByteArray text = "[";
    // Room for each command with its comma plus the two brackets, so the text grows without being
    // moved. With the default angles a command is 48 bytes, and 800,000 of them take about 49 ×
    // 800,000 bytes, or 39 MB.
    text.reserve(count * (one.size() + 1) + 2);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            text += ',';
        text += one;
    }
    return text + ']';
}

// A settings folder (XDG_CONFIG_HOME) holding the window's INI entries, and files beside it.
class SettingsHome {
public:
    // The object must outlive the CLI run that is given its path, since the temporary folder goes
    // with it. An empty ini leaves the folder without an INI file, as if the window had kept
    // nothing.
    explicit SettingsHome(const QByteArray& ini)
    {
        QDir(dir_.path()).mkpath(QStringLiteral("Kinetra"));
        QFile file(dir_.filePath(QStringLiteral("Kinetra/ServoManager.ini")));
        if (!ini.isEmpty() && file.open(QIODevice::WriteOnly))
            file.write(ini);
    }
    QString path() const { return dir_.path(); }
    QString file(const QString& name, const QByteArray& text) const
    {
        QFile out(dir_.filePath(name));
        if (out.open(QIODevice::WriteOnly))
            out.write(text);
        return out.fileName();
    }

private:
    QTemporaryDir dir_;
};

// An exported arm settings file whose column turns only from 30° to 150°.
const QByteArray kColumnFrom30To150 = R"({"servos": [
    {"min": 30, "max": 150, "trim": 0, "reversed": false, "home": 90},
    {"min": 0, "max": 180, "trim": 0, "reversed": false, "home": 90},
    {"min": 0, "max": 180, "trim": 0, "reversed": false, "home": 90},
    {"min": 0, "max": 180, "trim": 0, "reversed": false, "home": 90}],
    "restart_ms": "auto", "home_on_connect": false})";

// The kept entries of one servo (1-based) of the window's arm settings.
QByteArray kept_servo(int servo, int min, int max, int home)
{
    // QSettings writes a group inside a section of an INI file with a backslash, so under an [arm]
    // heading servo 2 gets servo2\min and so on. The caller adds the heading once, which lets the
    // entries of several servos be joined.
    const QByteArray key = "servo" + QByteArray::number(servo) + "\\";
    return key + "min=" + QByteArray::number(min) + "\n" + key + "max=" + QByteArray::number(max) + "\n" + key +
           "trim=0\n" + key + "reversed=false\n" + key + "home=" + QByteArray::number(home) + "\n";
}

// Up and ahead, where the left shoulder at 70° and the right at 120° put the grip tip; the
// elbow's other way there is 21.7° and 151.7°.
const QStringList kUpAhead{"0", "131.2847", "195.1754"};

} // namespace

// Lets a QVariant hold an ArmModel, which QTest needs for a data table column of that type. It has
// to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ArmModel)

class KinetraCliTest : public QObject {
    Q_OBJECT

private slots:
    // The device names as the window's port list has them, each with the USB description
    // after a tab where the system knows one.
    void ports_lists_what_the_window_lists()
    {
        QStringList expected;
        const QStringList window_names = SerialLink::system_ports();
        const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
        // The two listings are taken one after the other and paired by index below; with different
        // lengths a name could get another port's description or the index run past the end.
        QCOMPARE(window_names.size(), infos.size());
        for (qsizetype i = 0; i < infos.size(); ++i)
            expected << (infos[i].description().isEmpty() ? window_names[i]
                                                          : window_names[i] + u'\t' + infos[i].description());
        if (VirtualBoardSession::available())
            expected << QStringLiteral("virtual\tВиртуальная плата"); // after the system's, never in the window's
        CliProcess cli({"ports"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(cli.out().split(u'\n', Qt::SkipEmptyParts), expected);
        QCOMPARE(cli.err(), QString());
    }

    void check_prints_the_number_of_commands_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("count");
        const QByteArray pose = "{\"angles\": [90, 45, 135, 0], \"speeds\": [50, 50, 20, 100]}";
        QTest::newRow("empty list") << QByteArray("[]") << "0";
        QTest::newRow("one") << "[" + pose + "]"
                             << "1";
        QTest::newRow("three on one line") << "[" + pose + "," + pose + "," + pose + "]"
                                           << "3";
        // The program's own writer makes this text, so the layout it saves is checked too. The two
        // inner lists are the angles and speeds of a single command, hence 1.
        QTest::newRow("the program's layout") << command_file::to_text({{{1, 2, 3, 4}, {5, 6, 7, 8}}}) << "1";
    }

    void check_prints_the_number_of_commands()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, count);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("commands.json"));
        QVERIFY(test_support::write_file(path, text));
        CliProcess cli({"check", path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(cli.out(), count + u'\n');
        QCOMPARE(cli.err(), QString());
    }

    void check_refuses_a_bad_file_as_the_window_does_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("not JSON") << QByteArray("angles: 90");
        QTest::newRow("a number") << QByteArray("42");
        QTest::newRow("a string in angles")
            << QByteArray("[{\"angles\": [90, \"90\", 90, 90], \"speeds\": [1, 1, 1, 1]}]");
        // A null array, unlike an empty one, tells the test to write no file at all.
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("a member 200,000 deep") << R"([{"angles": [90, 90, 90, 90], "speeds": [1, 1, 1, 1], "x": )" +
                                                      QByteArray(200000, '[') + QByteArray(200000, ']') + "}]";
    }

    void check_refuses_a_bad_file_as_the_window_does()
    {
        QFETCH(QByteArray, text);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("commands.json"));
        if (!text.isNull()) {
            QVERIFY(test_support::write_file(path, text));
        }
        QString reason;
        // The expected reason isn't in the table: the test loads the same path through
        // command_file::load and asks the CLI for the same text. An empty reason would mean that
        // the file was accepted, so the row would not be a bad file.
        try {
            command_file::load(path);
        } catch (const std::exception& e) {
            reason = QString::fromUtf8(e.what());
        }
        QVERIFY(!reason.isEmpty());
        CliProcess cli({"check", path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        // The text of the window's load error box.
        QCOMPARE(cli.err(), QStringLiteral("Не удалось загрузить файл: %1\n").arg(reason));
        QCOMPARE(cli.out(), QString());
    }

    // A FIFO held check in open() for ever, /dev/zero read until the memory ran out.
    void check_reads_only_a_regular_file_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason"); // after "{path}: " or alone
        QTest::newRow("FIFO") << "fifo"
                              << "это не обычный файл";
        QTest::newRow("/dev/zero") << "zero"
                                   << "это не обычный файл";
        QTest::newRow("folder") << "folder"
                                << "это не обычный файл";
        QTest::newRow("missing") << "missing"
                                 << "нет такого файла или папки";
        QTest::newRow("sparse, over 256 MiB") << "sparse"
                                              << "Файл слишком большой: 257 МиБ (не больше 256)";
    }

    void check_reads_only_a_regular_file()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("commands.json"));
        // The "missing" kind has no branch, which leaves nothing at the path. The "zero" kind
        // swaps the path for the device, so the expected message names the device too.
        if (kind == QStringLiteral("fifo")) {
            QVERIFY(mkfifo(qPrintable(path), 0600) == 0);
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QStringLiteral("zero")) {
            path = QStringLiteral("/dev/zero");
        } else if (kind == QStringLiteral("sparse")) {
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            // One byte over 256 MiB, reached by extending the file without writing data. The
            // message rounds the size up, which is why it tells of 257.
            QVERIFY(sparse.resize(qint64{256} * 1024 * 1024 + 1));
        }
        CliProcess cli({"check", path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        const QString told = kind == QStringLiteral("sparse") ? reason : path + QStringLiteral(": ") + reason;
        QCOMPARE(cli.err(), QStringLiteral("Не удалось загрузить файл: %1\n").arg(told));
        QCOMPARE(cli.out(), QString());
    }

    void check_opens_a_name_that_is_not_utf8_by_its_bytes()
    {
        QTemporaryDir dir;
        // The byte 0xFF never occurs in UTF-8, so this name can't be valid text in it.
        const QByteArray name = QFile::encodeName(dir.path()) + "/poses-\xE9\xFF.json";
        {
            const QByteArray text = commands_text(2);
            // The POSIX calls take the name as raw bytes; a QFile would need it as a QString and
            // so depend on the very conversion under test.
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, text.constData(), text.size()), ssize_t(text.size()));
            ::close(fd);
        }
        // The unlink comes before the checks, since a failing QVERIFY2 returns at once and would
        // leave the file behind.
        const RawRun run = run_with_raw_arguments({"check", name}, dir);
        ::unlink(name.constData()); // QTemporaryDir can't name it to remove it
        QVERIFY2(run.exit_code == 0, run.err.constData());
        QCOMPARE(run.out, QByteArray("2\n"));
        QCOMPARE(run.err, QByteArray());
        // And back, the name kept as bytes through the program's text.
        QCOMPARE(native_path::encoded(native_path::decoded(name)), name);
    }

    void check_tells_of_angles_the_servo_cannot_take_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("warning");
        QTest::newRow("all fit") << commands_text(3) << QString();
        // Commands are counted from 1, so the 1500 in the second one is told as 2. It is only a
        // warning: the count is still printed and the exit code stays 0.
        QTest::newRow("one over 180")
            << QByteArray(R"([{"angles":[1,2,3,4],"speeds":[1,1,1,1]},{"angles":[1,2,3,1500],"speeds":[1,1,1,1]}])")
            << "Углы вне 0–180° или дробные в командах: 2\n";
        QTest::newRow("fractions everywhere")
            << commands_text(8, "90.5,0,0,0") << "Углы вне 0–180° или дробные в командах: 1, 2, 3, 4, 5, …\n";
    }

    void check_tells_of_angles_the_servo_cannot_take()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, warning);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odd.json"));
        QVERIFY(test_support::write_file(path, text));
        CliProcess cli({"check", path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(cli.out(), QString::number(command_file::parse(text).size()) + u'\n');
        QCOMPARE(cli.err(), warning);
    }

    void a_long_read_ends_at_a_stop_data() { add_stop_signal_rows(); }

    // Stopped while it parses a large file, check ends at once and prints no count.
    void a_long_read_ends_at_a_stop()
    {
        QFETCH(int, signal_number);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.json"));
        QVERIFY(test_support::write_file(path, commands_text(800000))); // 39 MB: seconds of parsing
        CliProcess cli({"check", path});
        QVERIFY(cli.process.waitForStarted());
        // The whole file read and its parse under way: the document grows past the text.
        const qint64 parsing_kib = 3 * QFileInfo(path).size() / 1024;
        QElapsedTimer clock;
        clock.start();
        // For the 39 MB file the mark is about 115 MB of resident memory, which the text alone
        // doesn't reach. The loop gives up after 20 seconds, so a parser that needs less memory
        // can't hang the test.
        while (resident_kib(cli.process.processId()) < parsing_kib && clock.elapsed() < 20000 &&
               cli.process.state() == QProcess::Running)
            QThread::msleep(2);
        QVERIFY2(cli.process.state() == QProcess::Running, qPrintable(cli.out()));
        cli.signal(signal_number);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), status);
        QCOMPARE(cli.out(), QString());
        QCOMPARE(cli.err(), QString());
    }

    // The serial library would open the device folder and say "Is a directory".
    void reach_prints_the_whole_angles_that_put_the_grip_there_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("with_file"); // --settings kColumnFrom30To150
        QTest::addColumn<ArmModel>("model"); // as the ini keeps it
        QTest::addColumn<QString>("angles");
        ArmModel longer;
        longer.lower_mm = 120;
        // At 90 90 90 the lower link stands upright and the rest lies level, which gives both
        // numbers: 60 mm of base plus 80 of lower link are 140 up, and the 120 from elbow to grip
        // tip are the distance ahead.
        QTest::newRow("ahead, as home stands")
            << QStringList{"0", "120", "140"} << QByteArray() << false << ArmModel{} << "90 90 90";
        // The column turns past 90 for a negative x: atan(40/120) is 18.4°, hence 108. The minus
        // must not make the coordinate look like an option.
        QTest::newRow("a negative coordinate is a number")
            << QStringList{"-40", "120", "60"} << QByteArray() << false << ArmModel{} << "108 67 52";
        QTest::newRow("after the options' end too")
            << QStringList{"--", "-40", "120", "60"} << QByteArray() << false << ArmModel{} << "108 67 52";
        // With both links level, 80 + 120 = 200 mm is the longest reach, so the point lies on the
        // very edge and must still count as reachable.
        QTest::newRow("stretched straight ahead, on the boundary")
            << QStringList{"0", "200", "60"} << QByteArray() << false << ArmModel{} << "90 0 90";
        // A right shoulder at 120 tilts the upper part 120 − 90 = 30° up, whatever the left one
        // does: 80·cos 70° + 120·cos 30° is 131.3 ahead, and 60 + 80·sin 70° + 120·sin 30° is
        // 195.2 up.
        QTest::newRow("fractions with a point") << kUpAhead << QByteArray() << false << ArmModel{} << "90 70 120";
        QTest::newRow("the kept dimensions")
            << QStringList{"0", "120", "140"} << QByteArray("[view]\nmodel\\lower_mm=120\n") << false << longer
            << "90 87 71";
        // Both ways of the elbow fit the limits here, but homes of 10 and 160 lie near 21.7 and
        // 151.7, not near 70 and 120. The 21 isn't a plain rounding of 21.7: together with 152 it
        // puts the tip 0.6 mm off, while 22 would put it 1.1 mm off.
        QTest::newRow("the elbow nearer the kept home")
            << kUpAhead << "[arm]\n" + kept_servo(2, 0, 180, 10) + kept_servo(3, 0, 180, 160) << false << ArmModel{}
            << "90 21 152";
        // A left shoulder that stops at 50 rules out 70 and leaves the elbow's other way.
        QTest::newRow("the elbow the kept limits allow")
            << kUpAhead << "[arm]\n" + kept_servo(2, 0, 50, 30) << false << ArmModel{} << "90 21 152";
        // The kept column range starts at 100 and would forbid the 90 of the answer; the file's 30
        // to 150 allows it.
        QTest::newRow("the settings file's limits over the kept ones")
            << QStringList{"0", "120", "140"} << "[arm]\n" + kept_servo(1, 100, 180, 120) << true << ArmModel{}
            << "90 90 90";
    }

    void reach_prints_the_whole_angles_that_put_the_grip_there()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, ini);
        QFETCH(bool, with_file);
        QFETCH(ArmModel, model);
        QFETCH(QString, angles);
        const SettingsHome home(ini);
        QStringList given = QStringList{"reach"} + arguments;
        if (with_file)
            given << "--settings" << home.file("arm.json", kColumnFrom30To150);
        CliProcess cli(given, QString(), home.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.err(), QString());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(cli.out(), angles + '\n');
        // Whole degrees put the grip within a few millimetres of the point.
        const QStringList whole = angles.split(' ');
        // The expected angles go back through arm_points with the row's own model, so they are
        // checked against the geometry and not only against the program's text. The model must
        // therefore match the ini of its row.
        const ArmPoints points = arm_points({whole[0].toDouble(), whole[1].toDouble(), whole[2].toDouble(), 0}, model);
        const ArmTopPoint above = points.top(points.grip_tip);
        // The point is the last three arguments, which steps over the "--" that one row puts
        // first.
        const QStringList point = arguments.mid(arguments.size() - 3);
        QVERIFY(std::hypot(above.x - point[0].toDouble(), above.y - point[1].toDouble(),
                           points.grip_tip.height - point[2].toDouble()) < 2.5);
    }

    // An exported file carries the arm's build: reach takes it over the window's kept one.
    void reach_takes_the_arms_build_from_the_settings_file_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("angles");
        // chopped(1) takes off the closing brace of the whole object so that "model" can be added
        // as one more member; the raw string ends with a brace for the model and one for the
        // object. The constant must end in that brace: even a newline after it would break the
        // JSON here.
        const QByteArray with_build = kColumnFrom30To150.chopped(1) + R"(, "model": {"base_mm": 60, "lower_mm": 120,
            "upper_mm": 80, "grip_mm": 40, "column": {"sign": 1, "offset_deg": 0},
            "left_shoulder": {"sign": 1, "offset_deg": 0}, "right_shoulder": {"sign": 1, "offset_deg": 0},
            "grip": {"sign": 1, "offset_deg": 0}, "shoulders_min_deg": -180, "shoulders_max_deg": 180}})";
        const QByteArray kept_longer("[view]\nmodel\\lower_mm=120\n");
        const QByteArray kept_shorter("[view]\nmodel\\lower_mm=100\n");
        // The angles tell which build was used: a lower link of 120 mm takes 90 87 71 to this
        // point, the default one 90 90 90. In the next row the kept 100 differs from both, so a
        // mix-up would show.
        QTest::newRow("the file's build") << QByteArray() << with_build << "90 87 71";
        QTest::newRow("the file's build over the kept one") << kept_shorter << with_build << "90 87 71";
        QTest::newRow("a file without one: the kept build") << kept_longer << kColumnFrom30To150 << "90 87 71";
        QTest::newRow("a file without one, nothing kept") << QByteArray() << kColumnFrom30To150 << "90 90 90";
    }

    void reach_takes_the_arms_build_from_the_settings_file()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, file);
        QFETCH(QString, angles);
        const SettingsHome home(ini);
        CliProcess cli({"reach", "0", "120", "140", "--settings", home.file("arm.json", file)}, QString(), home.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.err(), QString());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(cli.out(), angles + '\n');
    }

    void reach_names_the_nearest_point_of_one_out_of_reach_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<bool>("with_file");
        QTest::addColumn<QString>("nearest");
        QTest::newRow("too far ahead") << QStringList{"0", "400", "60"} << QByteArray() << false << "0.0, 200.0, 60.0";
        // The links could stretch this far, but the point is below height 0, so the nearest one is
        // lifted straight up to the table.
        QTest::newRow("under the table") << QStringList{"0", "100", "-30"} << QByteArray() << false
                                         << "0.0, 100.0, 0.0";
        // With the left shoulder at no less than 40 the elbow gets no lower than 61.3 ahead and
        // 111.4 up. From there the point is 147.9 mm away and the rest of the arm only 120 long,
        // which ends at 173.8 and 69.7.
        QTest::newRow("beyond the kept limits")
            << QStringList{"0", "200", "60"} << "[arm]\n" + kept_servo(2, 40, 180, 90) << false << "0.0, 173.8, 69.7";
        // The limit is on left minus right shoulder: 70 − 120 = −50 and 21.7 − 151.7 = −130 both
        // miss −100 to −60, so neither way of the elbow is allowed. At −60 the tip is 193.5 mm
        // from the shoulder instead of the 188.4 asked for, and the answer lies that far out in
        // the same direction.
        QTest::newRow("beyond the kept shoulders' limit")
            << kUpAhead << QByteArray("[view]\nmodel\\shoulders_min_deg=-100\nmodel\\shoulders_max_deg=-60\n") << false
            << "0.0, 134.8, 198.8";
        // The point lies about 4° round from the x axis, short of the column's 30. The nearest
        // place on the 30° line is 150·cos 30° + 10·sin 30° = 134.9 mm out, which gives 116.8 and
        // 67.5; the height stays.
        QTest::newRow("beside the settings file's column range")
            << QStringList{"150", "10", "100"} << QByteArray() << true << "116.8, 67.5, 100.0";
    }

    void reach_names_the_nearest_point_of_one_out_of_reach()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, ini);
        QFETCH(bool, with_file);
        QFETCH(QString, nearest);
        const SettingsHome home(ini);
        QStringList given = QStringList{"reach"} + arguments;
        if (with_file)
            given << "--settings" << home.file("arm.json", kColumnFrom30To150);
        CliProcess cli(given, QString(), home.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QCOMPARE(cli.out(), QString());
        QCOMPARE(cli.err(), QStringLiteral("Точка недостижима: ближайшая точка %1 мм\n").arg(nearest));
    }

    void reach_refuses_a_bad_settings_file()
    {
        // The braces are needed: with round brackets, home(QByteArray()) would declare a function
        // instead of an object.
        const SettingsHome home{QByteArray()};
        const QString file = home.file("arm.json", R"({"servos": []})");
        CliProcess cli({"reach", "-40", "120", "60", "--settings", file}, QString(), home.path());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QCOMPARE(cli.out(), QString());
        QVERIFY2(cli.err().startsWith("Не удалось прочитать настройку манипулятора " + file), qPrintable(cli.err()));
    }

    void an_empty_port_name_is_refused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("send") << QStringList{"send", "", "1,90,50"};
        // The test makes no commands.json, so the port's message also shows that the empty name is
        // refused before the file is.
        QTest::newRow("play") << QStringList{"play", "", "commands.json"};
        QTest::newRow("flash") << QStringList{"flash", "", "arduino:avr:uno"};
    }

    void an_empty_port_name_is_refused()
    {
        QFETCH(QStringList, arguments);
        CliProcess cli(arguments);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 1);
        QCOMPARE(cli.err(), QStringLiteral("Порт не выбран\n"));
        QCOMPARE(cli.out(), QString());
    }
};

QTEST_GUILESS_MAIN(KinetraCliTest)
#include "tst_kinetra_cli.moc"
