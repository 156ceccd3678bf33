// The virtual board itself: what it takes for firmware, its restart when the port opens,
// the pulses its servo library makes and its pause while no input comes.
#include "SketchBoard.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <fcntl.h>
#include <map>
#include <poll.h>
#include <unistd.h>

using test_support::SketchBoard;
using Writes = std::vector<std::pair<int, int>>;

namespace {

// The call list that one run of the sketch's setup must leave: one entry for each of the pins 4 to
// 7, in that order. Servo n of a command line sits on pin n + 3, so a line for servo 2 shows up as
// a write on pin 5.
const std::vector<AvrChip::LogEntry> kAttaches{{1, 4, 0}, {1, 5, 0}, {1, 6, 0}, {1, 7, 0}};

// The last pulse width each servo reported, as the board's signal gives it.
struct PulseRecord : QObject {
    // Keyed by the signal's servo index, which counts from 0, while command lines count from 1:
    // "3,45,10" changes the entry for 2.
    std::map<int, double> widths;
    explicit PulseRecord(VirtualBoard& board)
    {
        // A report is kept only if the record exists when it is emitted, so the tests make the
        // record before they open the port. With this object as context, the connection ends when
        // the record is destroyed.
        connect(&board, &VirtualBoard::pulse_changed, this,
                [this](int servo, double microseconds, double) { widths[servo] = microseconds; });
    }
    double width(int servo) const
    {
        const auto found = widths.find(servo);
        // -1 means that the servo has not reported yet. It has to differ from 0, which is a real
        // report: the one that arrives once the port is closed.
        return found == widths.end() ? -1 : found->second;
    }
};

} // namespace

// Each test and each data row builds its own board, so no log, start count or pulse width carries
// over from one to the next.
class VirtualBoardTest : public QObject {
    Q_OBJECT

private slots:
    // Each row pairs the bytes of a would-be firmware file with a fragment of the reason that the
    // board must give for refusing it.
    void firmware_that_is_no_program_for_the_chip_is_refused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QString no_avr = QStringLiteral("не программа для микроконтроллера AVR");
        QTest::newRow("text") << QByteArray("1,90,50\nnot a firmware\n") << no_avr;
        QTest::newRow("empty") << QByteArray() << no_avr;
        // The literal is split after \x7f because E is a hex digit and would otherwise be read as
        // part of the escape. The length 7 counts the byte 7f, the three letters and the three
        // bytes after them.
        QTest::newRow("the head of an ELF file") << QByteArray("\x7f"
                                                               "ELF\x01\x01\x01",
                                                               7)
                                                 << no_avr;
        // The running test program serves as a complete, valid executable for the wrong processor,
        // so this row fails on the machine type and not on damage.
        QFile own(QCoreApplication::applicationFilePath());
        QVERIFY(own.open(QIODevice::ReadOnly));
        QTest::newRow("a program for this computer") << own.readAll() << no_avr;
        QFile built_in(QStringLiteral(":/virtual/controller.elf"));
        QVERIFY(built_in.open(QIODevice::ReadOnly));
        const QByteArray firmware = built_in.readAll();
        QByteArray for_another_chip = firmware;
        // Both names are 11 bytes long: "atmega328p" with its closing zero, and "atmega168" with
        // two zeros. An equal length keeps everything behind the name at its offset, so the chip's
        // name is all that differs from the good firmware.
        for_another_chip.replace(QByteArray("atmega328p", 11), QByteArray("atmega168\0\0", 11));
        QTest::newRow("for another chip") << for_another_chip << QStringLiteral("не для atmega328p, а для «atmega168»");
        // This one does load as a program for the chip. It is refused only because the processor
        // stops right after the start, hence a reason of its own.
        QFile ends_at_once(QStringLiteral(KINETRA_STOPPED_FIRMWARE));
        QVERIFY(ends_at_once.open(QIODevice::ReadOnly));
        QTest::newRow("a program that ends at once")
            << ends_at_once.readAll() << QStringLiteral("остановился на первых командах");
        // What the emulator reads of an AVR file cut short is no program.
        QTest::newRow("cut short") << firmware.left(firmware.size() / 2) << QStringLiteral("нет программы");
    }

    // The content goes through a real file because start_with takes a path. A refusal must also
    // leave the board as if never started: not running and without a port name.
    void firmware_that_is_no_program_for_the_chip_is_refused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("firmware.elf"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes what QFile still buffers. Without it the board could read a short or
        // empty file and refuse it for the wrong reason.
        file.close();
        VirtualBoard board;
        QString error;
        QVERIFY(!board.start_with(path, error));
        // Only a fragment is compared, so the message may carry more around it.
        QVERIFY2(error.contains(reason), qPrintable(error));
        QVERIFY(!board.running());
        QVERIFY(board.port_name().isEmpty());
    }

    void a_missing_firmware_file_is_refused()
    {
        VirtualBoard board;
        QString error;
        QVERIFY(!board.start_with(QStringLiteral("/nonexistent/firmware.elf"), error));
        // An unreadable path has its own reason, distinct from the one for a file that is read but
        // holds no program.
        QVERIFY2(error.contains(QStringLiteral("не читается")), qPrintable(error));
    }

    void the_built_in_firmware_starts()
    {
        VirtualBoard board;
        QString error;
        QVERIFY2(board.start(error), qPrintable(error));
        QVERIFY(board.running());
        // The port name is checked as a path in the file system, since other programs open it like
        // any serial device.
        QVERIFY(QFile::exists(board.port_name()));
        board.stop();
        QVERIFY(!board.running());
    }

    void input_during_the_restart_is_lost_then_setup_runs()
    {
        SketchBoard rig;
        rig.open_port();
        // Sent straight after the opening, before waiting for setup, so these bytes arrive while
        // the board is still restarting.
        rig.send("1,45,10\n");
        QVERIFY(rig.wait_for_setup());
        // Gives the sketch time to act on the early line, had it survived. Without this wait the
        // checks below could pass simply by coming too soon.
        rig.run_ms(100);
        QCOMPARE(rig.starts(), 1);
        QVERIFY(rig.calls() == kAttaches);
        rig.send("2,30,10\n");
        rig.run_until_sent(30);
        // The single write, 30 on pin 5, also shows that the early line left no write of 45 on pin
        // 4.
        QCOMPARE(rig.writes(), (Writes{{5, 30}}));
    }

    void opening_the_port_again_restarts_the_board()
    {
        SketchBoard rig;
        QVERIFY(rig.open_and_start());
        rig.send("1,45,10\n");
        rig.run_until_sent(30);
        QCOMPARE(rig.writes(), (Writes{{4, 45}}));
        rig.close_port();
        QVERIFY(rig.open_and_start());
        // The start count goes on across openings, but the call list must hold the attaches of one
        // setup and not of two.
        QCOMPARE(rig.starts(), 2);
        QVERIFY(rig.calls() == kAttaches);
    }

    // An attached servo that was never written rests at 1500 µs, which is not the 1472 µs of a
    // written 90. The tolerance of 2 µs keeps the two apart.
    void attached_servos_pulse_at_1500_microseconds_until_written()
    {
        SketchBoard rig;
        PulseRecord pulses(rig.board);
        QVERIFY(rig.open_and_start());
        rig.run_ms(60);
        // The wait runs the event loop, so reports that are still on their way can arrive before
        // the width is judged.
        for (int servo = 0; servo < 4; ++servo)
            QVERIFY2(QTest::qWaitFor([&] { return std::abs(pulses.width(servo) - 1500) <= 2; }, 10000),
                     qPrintable(QString::number(pulses.width(servo))));
    }

    // Values below 544 are degrees, held to 0 to 180 and spread over 544 to 2400 µs: 45 gives 544
    // + 45 × 1856 / 180 = 1008. From 544 on, a value is the width itself, held to at most 2400.
    // The rows 543 and 544 stand on either side of that switch, so they give the two extreme
    // widths.
    void a_written_value_gives_its_pulse_width_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<double>("microseconds");
        QTest::newRow("45 degrees") << 45 << 1008.0;
        QTest::newRow("0 degrees") << 0 << 544.0;
        QTest::newRow("90 degrees") << 90 << 1472.0;
        QTest::newRow("180 degrees") << 180 << 2400.0;
        QTest::newRow("below 0 is 0") << -20 << 544.0;
        QTest::newRow("181 is 180") << 181 << 2400.0;
        QTest::newRow("543 is 180") << 543 << 2400.0;
        QTest::newRow("544 is microseconds") << 544 << 544.0;
        QTest::newRow("1000 microseconds") << 1000 << 1000.0;
        QTest::newRow("beyond 2400 microseconds") << 3000 << 2400.0;
    }

    void a_written_value_gives_its_pulse_width()
    {
        QFETCH(int, value);
        QFETCH(double, microseconds);
        SketchBoard rig;
        PulseRecord pulses(rig.board);
        QVERIFY(rig.open_and_start());
        // Servo 3 of the line is index 2 in the pulse record.
        rig.send("3," + QByteArray::number(value) + ",10\n");
        rig.run_until_sent(60);
        QVERIFY2(QTest::qWaitFor([&] { return std::abs(pulses.width(2) - microseconds) <= 2; }, 10000),
                 qPrintable(QString::number(pulses.width(2))));
        QVERIFY(std::abs(pulses.width(0) - 1500) <= 2); // the others untouched
    }

    void a_board_without_input_pauses_and_the_next_line_wakes_it()
    {
        SketchBoard rig;
        PulseRecord pulses(rig.board);
        QVERIFY(rig.open_and_start());
        // The pause must have begun before the line is sent; otherwise the test would only show
        // that a running board takes input.
        QVERIFY(QTest::qWaitFor([&] { return rig.board.paused(); }, 30000));
        rig.send("1,45,10\n");
        // No run_ms or run_until_sent follows the send, so the line itself has to get the paused
        // board going. 1008 µs is the width for 45 degrees.
        QVERIFY(QTest::qWaitFor([&] { return std::abs(pulses.width(0) - 1008) <= 2; }, 10000));
        QCOMPARE(rig.writes(), (Writes{{4, 45}}));
    }

    void a_cpu_that_stops_mid_session_is_reported_with_its_state()
    {
        VirtualBoard board(VirtualBoard::Pace::FreeRunning);
        QString state;
        // Destroyed before the text it guards, while the board goes last. A stop signalled during
        // the board's own destruction therefore cannot reach the lambda and write to a dead
        // string.
        QObject receiver;
        connect(&board, &VirtualBoard::stopped, &receiver, [&](const QString& text) { state = text; });
        QString error;
        QVERIFY2(board.start_with(QStringLiteral(KINETRA_STOPPING_FIRMWARE), error), qPrintable(error));
        // Held open until the stop, so that the poll below can see the link go. O_NOCTTY keeps the
        // terminal from becoming the controlling one of the test process.
        const int port = ::open(board.port_name().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(port >= 0);
        QVERIFY(QTest::qWaitFor([&] { return !state.isEmpty(); }, 20000));
        QCOMPARE(state, QStringLiteral("программа завершилась"));
        QVERIFY(!board.running());
        // The program holding the port sees the link go, as with an unplugged board.
        pollfd fd{port, POLLIN, 0};
        // A result of 0 would be a timeout after 2 s. The flags are tested too, since leftover
        // input alone also makes poll return; hangup and error are reported even though only
        // POLLIN was asked for.
        QVERIFY(::poll(&fd, 1, 2000) > 0 && (fd.revents & (POLLHUP | POLLERR)));
        ::close(port);
    }

    void closing_the_port_forgets_the_pulses()
    {
        SketchBoard rig;
        PulseRecord pulses(rig.board);
        QVERIFY(rig.open_and_start());
        // Waits for a real pulse first, so that the 0 awaited after closing is a change that the
        // board reported.
        QVERIFY(QTest::qWaitFor([&] { return pulses.width(3) > 0; }, 10000));
        rig.close_port();
        QVERIFY(QTest::qWaitFor([&] { return pulses.width(3) == 0; }, 10000));
    }
};

// Needs no display, yet still provides the event loop that the waits rely on.
QTEST_GUILESS_MAIN(VirtualBoardTest)
#include "tst_virtual_board.moc"
