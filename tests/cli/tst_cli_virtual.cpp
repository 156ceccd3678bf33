// kinetra-cli on its `virtual` port: the virtual board started for the run, its restart
// waited out, and the trace of its servo pulses as CSV.
#include "CliProcess.h"
#include "TestSupport.h"

#include "logic/commands/CommandFile.h"
#include "logic/verify/ChipReplay.h"
#include "logic/verify/PlaybackRehearsal.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cmath>
#include <csignal>
#include <vector>

using test_support::PtyPair;

namespace {

// One line of the trace, its fields in the order of the CSV columns: "2100,1,1008.0,45.0" gives ms
// 2100, servo 1, a width of 1008 µs and an angle of 45°.
struct TraceRow {
    int ms;
    int servo;
    double microseconds;
    double angle;
};

// The trace's rows after its header; a row not in the trace's format fails the test.
struct TraceFile {
    // `dir` must stay above `path`: members are initialized in the order of their declaration, and
    // the path is made from the folder.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("trace.csv"));
    // Gives an empty list if the file can't be opened. Empty parts are kept, so text that ends
    // with a line feed gives an empty last entry, which a_stop_leaves_the_trace_whole() looks for.
    QStringList lines() const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n');
    }
    // The file is read anew at each call, so a test can poll it while the program still writes.
    std::vector<TraceRow> rows() const
    {
        // Servos are 1 to 4, and width and angle have exactly one decimal; only the angle may be
        // negative.
        static const QRegularExpression row(QStringLiteral(R"(^(\d+),([1-4]),(\d+\.\d),(-?\d+\.\d)$)"));
        std::vector<TraceRow> result;
        const QStringList all = lines();
        // mid(1) skips the header without checking it, and gives an empty list where there are no
        // lines.
        for (const QString& line : all.mid(1)) {
            if (line.isEmpty())
                continue;
            const QRegularExpressionMatch match = row.match(line);
            // QVERIFY can't be used here, since on failure it returns without a value; an
            // exception leaves the function and fails the test.
            if (!match.hasMatch())
                throw std::runtime_error("not a trace row: " + line.toStdString());
            result.push_back({match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toDouble(),
                              match.captured(4).toDouble()});
        }
        return result;
    }
    // The last width traced for the servo (1 to 4), -1 for none.
    double last_width(int servo) const
    {
        double width = -1;
        for (const TraceRow& row : rows())
            if (row.servo == servo)
                width = row.microseconds;
        return width;
    }
};

} // namespace

class CliVirtualTest : public QObject {
    Q_OBJECT

private slots:
    void ports_lists_the_virtual_board_last()
    {
        CliProcess cli({"ports"});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        const QStringList lines = cli.out().split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        QCOMPARE(lines.last(), QStringLiteral("virtual\tВиртуальная плата"));
    }

    void send_traces_the_pulse_of_the_line_sent_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::newRow("Russian") << QByteArray("ru");
        // The trace is a file that scripts read: English changes none of it.
        QTest::newRow("English") << QByteArray("en");
    }

    void send_traces_the_pulse_of_the_line_sent()
    {
        QFETCH(QByteArray, language);
        qputenv("KINETRA_LANGUAGE", language);
        // QVERIFY and QCOMPARE return from the function on failure, so the guard, not a last line,
        // puts the language back; other tests here compare Russian messages.
        const auto back_to_russian = qScopeGuard([] { qputenv("KINETRA_LANGUAGE", "ru"); });
        TraceFile trace;
        CliProcess cli({"send", "virtual", "1,45,50", "--trace", trace.path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        QCOMPARE(cli.err(), QString());
        QCOMPARE(trace.lines().first(), QStringLiteral("мс,сервопривод,мкс,угол"));
        const std::vector<TraceRow> rows = trace.rows();
        // After the restart, the four servos at 1500 µs from attach(), then the column's move.
        QVERIFY(rows.size() >= 5);
        // A pulse earlier than 1400 ms would mean that the sketch ran before the restart was
        // waited out.
        for (const TraceRow& row : rows)
            QVERIFY(row.ms >= 1400);
        // Just one servo is told to move, so its move is the last row. back() needs a row to
        // exist, which the size check above ensures.
        const TraceRow& moved = rows.back();
        QCOMPARE(moved.servo, 1);
        // 45° is a quarter of the way from 544 to 2400 µs: 544 + 1856 / 4 = 1008.
        QVERIFY2(std::abs(moved.microseconds - 1008) <= 2, qPrintable(QString::number(moved.microseconds)));
        QVERIFY2(std::abs(moved.angle - 45) <= 0.2, qPrintable(QString::number(moved.angle)));
        for (int servo = 2; servo <= 4; ++servo)
            QVERIFY(std::abs(trace.last_width(servo) - 1500) <= 2);
    }

    void a_line_sent_before_the_restart_is_over_is_lost()
    {
        TraceFile trace;
        // A settle of 0 sends the line at once, while the board is still restarting.
        CliProcess cli({"send", "virtual", "1,45,50", "--settle", "0", "--trace", trace.path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // Two outcomes are right: the servo was attached and stayed at 1500 µs, or the run ended
        // before any pulse and last_width() gives -1. A width of 1008 would mean the line was
        // obeyed.
        QVERIFY(std::abs(trace.last_width(1) - 1500) <= 2 || trace.last_width(1) < 0);
    }

    void play_traces_the_poses_of_the_file()
    {
        TraceFile trace;
        const QString commands = trace.dir.filePath(QStringLiteral("poses.json"));
        QFile file(commands);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[{\"angles\": [0, 90, 180, 45], \"speeds\": [50, 50, 50, 50], \"delay\": 100}]");
        // Closing writes out QFile's buffer; the program, a separate process, could otherwise read
        // an incomplete file.
        file.close();
        CliProcess cli({"play", "virtual", commands, "--quiet", "--trace", trace.path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        // The widths for 0°, 90°, 180° and 45°: 544, 544 + 928 = 1472, 2400 and 544 + 464 = 1008.
        // Servos count from 1, the array from 0.
        const double expected[] = {544, 1472, 2400, 1008};
        for (int servo = 1; servo <= 4; ++servo)
            QVERIFY2(std::abs(trace.last_width(servo) - expected[servo - 1]) <= 2,
                     qPrintable(QString::number(trace.last_width(servo))));
    }

    // 1 ms a command is far quicker than the line: the run ends only once the board has
    // taken every byte, so the last pose traced is the last command's.
    void a_quick_run_ends_only_once_the_board_has_taken_every_line()
    {
        TraceFile trace;
        const QString commands = trace.dir.filePath(QStringLiteral("poses.json"));
        QFile file(commands);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray poses = "[";
        for (int i = 0; i < 300; ++i)
            poses += QStringLiteral("%1{\"angles\": [%2, %3, %4, %5], \"speeds\": [50, 50, 50, 50]}")
                         .arg(i == 0 ? "" : ",")
                         .arg(i % 180)
                         .arg((i + 45) % 180)
                         .arg((i + 90) % 180)
                         .arg((i + 135) % 180)
                         .toLatin1();
        file.write(poses + "]");
        file.close();
        CliProcess cli({"play", "virtual", commands, "--delay", "1", "--raw", "--quiet", "--trace", trace.path});
        QVERIFY(cli.finished(60000));
        QCOMPARE(cli.exit_code(), 0);
        for (int servo = 1; servo <= 4; ++servo) {
            const double expected = 544 + ((299 + 45 * (servo - 1)) % 180) * 1856.0 / 180;
            QVERIFY2(
                std::abs(trace.last_width(servo) - expected) <= 2,
                qPrintable(
                    QStringLiteral("servo %1: %2 µs, not %3").arg(servo).arg(trace.last_width(servo)).arg(expected)));
        }
    }

    void the_traces_time_is_the_time_since_the_open_the_boards_pauses_included_data()
    {
        QTest::addColumn<int>("delay");
        QTest::newRow("1000 ms") << 1000;
        QTest::newRow("500 ms") << 500;
    }

    // The board pauses its chip while no byte comes: the column counts on all the same.
    void the_traces_time_is_the_time_since_the_open_the_boards_pauses_included()
    {
        QFETCH(int, delay);
        TraceFile trace;
        const QString commands = trace.dir.filePath(QStringLiteral("poses.json"));
        QFile file(commands);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[{\"angles\": [10, 90, 90, 90], \"speeds\": [50, 50, 50, 50]},"
                   " {\"angles\": [40, 90, 90, 90], \"speeds\": [50, 50, 50, 50]},"
                   " {\"angles\": [70, 90, 90, 90], \"speeds\": [50, 50, 50, 50]},"
                   " {\"angles\": [100, 90, 90, 90], \"speeds\": [50, 50, 50, 50]},"
                   " {\"angles\": [130, 90, 90, 90], \"speeds\": [50, 50, 50, 50]}]");
        file.close();
        CliProcess cli({"play", "virtual", commands, "--delay", QString::number(delay), "--raw", "--quiet", "--trace",
                        trace.path});
        QVERIFY(cli.finished(60000));
        QCOMPARE(cli.exit_code(), 0);
        QList<int> column; // when the column took each command's width
        for (const TraceRow& row : trace.rows())
            if (row.servo == 1 && row.ms >= VirtualBoardSession::kRestartMs)
                column << row.ms;
        QCOMPARE(column.size(), 5);
        // A command's lines take about 30 ms on the wire, and its pulse shows at the pin's
        // next frame, 20 ms apart.
        for (qsizetype i = 1; i < column.size(); ++i)
            QVERIFY2(std::abs(column[i] - column[i - 1] - delay) <= 20 + 40,
                     qPrintable(QStringLiteral("%1 ms after the one before").arg(column[i] - column[i - 1])));
    }

    // The program found in an application folder without its lib/: no virtual port is listed,
    // and asked for, it says why there is none.
    // What verify --virtual passes is what the board does in real time: the widths each servo
    // stays at a while (the poses the holds show), in order, as the plan has them. The times
    // are not compared: real time drifts.
    void a_list_verify_passes_gives_its_planned_widths_in_the_trace()
    {
        TraceFile trace;
        // Every move a whole number of 3° steps at 60 °/s from the restart's 93°, so no step of
        // the trace's is smaller than the 3 µs it reports.
        const QByteArray poses = R"([{"angles":[30,123,63,153],"speeds":[60,60,60,60]},)"
                                 R"({"angles":[150,63,123,93],"speeds":[60,60,60,60]},)"
                                 R"({"angles":[90,93,93,33],"speeds":[60,60,60,60]}])";
        const QString commands = trace.dir.filePath(QStringLiteral("poses.json"));
        QFile file(commands);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(poses) == poses.size());
        file.close();

        CliProcess verify({"verify", commands, "--smooth", "--no-synchronized", "--virtual"});
        QVERIFY(verify.finished(60000));
        QCOMPARE(verify.exit_code(), 0);
        CliProcess play(
            {"play", "virtual", commands, "--smooth", "--no-synchronized", "--quiet", "--trace", trace.path});
        QVERIFY(play.finished(60000));
        QCOMPARE(play.exit_code(), 0);

        // The plan's lines, as the verifier rehearses them.
        std::array<std::vector<std::pair<double, double>>, 4> planned; // when sent, the width
        PlaybackRehearsal::Hooks hooks;
        hooks.line = [&](const PlaybackRehearsal::Line& line) {
            planned.at(static_cast<std::size_t>(line.servo))
                .emplace_back(static_cast<double>(line.sent_ns) / 1e6, ChipReplay::planned_width(line.bytes));
        };
        PlaybackRehearsal rehearsal(ArmSettings{}, {500, true, false, true});
        QVERIFY(rehearsal.run(command_file::parse(poses), hooks));
        std::array<std::vector<std::pair<double, double>>, 4> traced;
        for (const TraceRow& row : trace.rows())
            traced.at(static_cast<std::size_t>(row.servo - 1)).emplace_back(row.ms, row.microseconds);

        // A width held for 300 ms or more: a hold's, never a step's.
        const auto settled = [](const std::vector<std::pair<double, double>>& widths, double end_ms) {
            std::vector<double> held;
            for (std::size_t i = 0; i < widths.size(); ++i) {
                const double until = i + 1 < widths.size() ? widths[i + 1].first : end_ms;
                if (until - widths[i].first >= 300 && (held.empty() || std::abs(held.back() - widths[i].second) > 2))
                    held.push_back(widths[i].second);
            }
            return held;
        };
        for (std::size_t servo = 0; servo < planned.size(); ++servo) {
            const std::vector<double> plan = settled(planned[servo], 1e12);
            QCOMPARE(plan.size(), 3u); // each servo has a pose of its own in every command
            // The trace begins with the restart's 1500 µs, which the plan starts from.
            std::vector<double> board = settled(traced[servo], 1e12);
            if (!board.empty() && std::abs(board.front() - 1500) <= 2)
                board.erase(board.begin());
            QCOMPARE(board.size(), plan.size());
            for (std::size_t i = 0; i < plan.size(); ++i)
                QVERIFY2(std::abs(board[i] - plan[i]) <= 2,
                         qPrintable(QStringLiteral("servo %1, pose %2: %3 µs traced, %4 planned")
                                        .arg(servo + 1)
                                        .arg(i + 1)
                                        .arg(board[i])
                                        .arg(plan[i])));
        }
    }

    void without_its_module_the_virtual_board_is_not_there_and_says_why()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString stage = QStringLiteral(KINETRA_STAGE_DIR);
        for (const QString& part : {QStringLiteral("bin"), QStringLiteral("config"), QStringLiteral("resources")})
            QVERIFY(QProcess::execute(QStringLiteral("cp"),
                                      {QStringLiteral("-r"), stage + u'/' + part, folder.path()}) == 0);
        const QString cli = folder.filePath(QStringLiteral("bin/kinetra-cli"));
        QProcess ports;
        ports.start(cli, {QStringLiteral("ports")});
        QVERIFY(ports.waitForFinished(20000));
        QCOMPARE(ports.exitCode(), 0);
        QVERIFY(!QString::fromUtf8(ports.readAllStandardOutput()).contains(QStringLiteral("virtual")));
        QProcess send;
        send.start(cli, {QStringLiteral("send"), QStringLiteral("virtual"), QStringLiteral("1,45,50")});
        QVERIFY(send.waitForFinished(20000));
        QCOMPARE(send.exitCode(), 1);
        const QString error = QString::fromUtf8(send.readAllStandardError());
        QVERIFY2(error.startsWith(QStringLiteral("Виртуальная плата недоступна: ")), qPrintable(error));
    }

    void a_trace_with_another_port_is_a_usage_error()
    {
        // A pseudo-terminal serves as a port other than `virtual`, and its far end shows whether
        // anything was sent.
        PtyPair pty;
        TraceFile trace;
        CliProcess cli({"send", pty.slave_name(), "1,45,50", "--settle", "0", "--trace", trace.path});
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 2);
        QVERIFY(cli.err().startsWith(QStringLiteral("Параметр --trace работает только с портом virtual")));
        // The options are refused before any work: no byte reaches the port and no trace file is
        // made.
        QCOMPARE(pty.read_available(200), QByteArray());
        QVERIFY(!QFile::exists(trace.path));
    }

    void a_trace_that_cannot_be_written_fails_before_the_board_starts()
    {
        const QString path = QStringLiteral("/nonexistent/trace.csv");
        CliProcess cli({"send", "virtual", "1,45,50", "--trace", path});
        QVERIFY(cli.finished(5000));
        QCOMPARE(cli.exit_code(), 1);
        // A missing folder in the words every other missing file is told in.
        QCOMPARE(cli.err(), QStringLiteral("Не удалось записать файл %1: нет такого файла или папки\n").arg(path));
    }

    void a_stop_leaves_the_trace_whole()
    {
        TraceFile trace;
        // The long settle holds the program in its wait, so the signal comes before the line is
        // sent. That is why servo 1 must still be at 1500 µs at the end, not at 1008.
        CliProcess cli({"send", "virtual", "1,45,50", "--settle", "60000", "--trace", trace.path});
        // The sketch has attached its servos: their first pulses are in the file.
        QVERIFY(QTest::qWaitFor([&] { return trace.rows().size() >= 4; }, 20000));
        cli.signal(SIGINT);
        QVERIFY(cli.finished());
        // 128 plus the signal's number, the shell's convention: SIGINT is 2, so 130.
        QCOMPARE(cli.exit_code(), 130);
        QVERIFY(trace.lines().last().isEmpty()); // the last row ends with its line feed
        QVERIFY(trace.last_width(1) > 0 && std::abs(trace.last_width(1) - 1500) <= 2);
    }
};

QTEST_GUILESS_MAIN(CliVirtualTest)
#include "tst_cli_virtual.moc"
