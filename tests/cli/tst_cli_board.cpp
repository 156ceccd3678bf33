// kinetra-cli play --smooth against the controller sketch on an emulated board, through
// a pseudo-terminal: the servo's writes are the ones the smooth motion formula gives.
#include "CliProcess.h"
#include "SketchBoard.h"
#include "SmoothRamp.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <stdexcept>

using test_support::PtyPair;
using test_support::SketchBoard;
using Writes = std::vector<std::pair<int, int>>;

namespace {

constexpr int kColumnPin = 4; // servo 1, the column

// 90 to 0 for the column at 45 °/s, from a start where all four servos stand at 90.
const QByteArray kRamp = "[{\"angles\": [90, 90, 90, 90], \"speeds\": [45, 45, 45, 45]},"
                         " {\"angles\": [0, 90, 90, 90], \"speeds\": [45, 45, 45, 45]}]";

// What the board must write: the first pose at once (the start is unknown), then the
// column 2.25° a tick, in microseconds between whole degrees.
Writes ramp_writes()
{
    Writes writes{{4, 90}, {5, 90}, {6, 90}, {7, 90}};
    for (const int field : test_support::smooth_fields(90, 0, 45))
        writes.emplace_back(kColumnPin, field);
    return writes;
}

struct CliBoardRig {
    PtyPair pty;
    SketchBoard board;
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("ramp.json"));

    CliBoardRig()
    {
        if (!board.open_and_start())
            throw std::runtime_error("the sketch did not start");
        board.run_ms(30);
        board.clear_log();
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(kRamp);
    }
    // Hands what arrived to the board at 9600 baud and lets it act on every line: the
    // sketch's receive buffer may still hold a few lines when the last byte went in.
    void pump()
    {
        board.send(pty.read_available());
        board.run_until_sent(300);
    }
    QStringList play() const { return {"play", pty.slave_name(), file, "--smooth", "--settle", "0", "--delay", "20"}; }
};

// The column's angles only decrease, by at most 3° a write at 45 °/s.
bool steps_down_by_at_most_3(const Writes& writes)
{
    double last = 90;
    for (const auto& [pin, field] : writes) {
        if (pin != kColumnPin)
            continue;
        const double angle = test_support::degrees_of_field(field);
        if (angle > last || last - angle > 3)
            return false;
        last = angle;
    }
    return true;
}

} // namespace

class CliBoardTest : public QObject {
    Q_OBJECT

private slots:
    void smooth_play_ramps_the_column_down_at_its_speed()
    {
        CliBoardRig rig;
        CliProcess cli(rig.play());
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 0);
        rig.pump();
        const Writes writes = rig.board.writes();
        QCOMPARE(writes, ramp_writes());
        QVERIFY(steps_down_by_at_most_3(writes));
        QCOMPARE(writes.back(), (std::pair{kColumnPin, 0}));
    }

    void a_stop_mid_ramp_leaves_no_write_after_it()
    {
        CliBoardRig rig;
        CliProcess cli(rig.play() << QStringLiteral("--quiet"));
        // The first pose and a few steps of the ramp.
        QByteArray wire = rig.pty.read_bytes(32 + 5 * 10, 10000);
        QVERIFY2(wire.count('\n') >= 9, wire.constData());
        cli.signal(SIGINT);
        QVERIFY(cli.finished());
        QCOMPARE(cli.exit_code(), 130);
        rig.board.send(wire);
        rig.pump();
        const Writes stopped = rig.board.writes();
        const Writes full = ramp_writes();
        QVERIFY(stopped.size() >= 9 && stopped.size() <= full.size());
        QVERIFY(std::equal(stopped.begin(), stopped.end(), full.begin()));
        // The program is gone and nothing is on its way: the log stays as it was.
        rig.board.run_ms(500);
        rig.pump();
        QCOMPARE(rig.board.writes(), stopped);
    }
};

QTEST_GUILESS_MAIN(CliBoardTest)
#include "tst_cli_board.moc"
