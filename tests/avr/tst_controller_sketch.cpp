/*
 * Feeds serial input to the controller sketch on an emulated board and compares the servo writes
 * the board logged with the expected (pin, value) pairs. Each test that runs the sketch builds its
 * own board, so no log or half-read line carries over between rows. The usual order is start,
 * clear the attach calls, send, wait on the board's clock, then compare the whole list, which
 * makes an extra or reordered write fail too.
 */
#include "SketchBoard.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using test_support::SketchBoard;
using Writes = std::vector<std::pair<int, int>>;
Q_DECLARE_METATYPE(Writes)

namespace {

// A freshly restarted board, past setup(), with its attach calls cleared from the log.
std::unique_ptr<SketchBoard> started_board()
{
    auto board = std::make_unique<SketchBoard>();
    // This throws because QVERIFY returns without a value on failure and so cannot stand in a
    // function that returns a board.
    if (!board->open_and_start())
        throw std::runtime_error("the sketch did not start");
    board->run_ms(30);
    board->clear_log();
    return board;
}

} // namespace

class ControllerSketchTest : public QObject {
    Q_OBJECT

private slots:
    void setup_attaches_pins_four_to_seven_and_writes_nothing()
    {
        SketchBoard board;
        QVERIFY(board.open_and_start());
        board.run_ms(100);
        // The complete log is compared after another 100 ms, so a write at startup would show up
        // as a further entry.
        const std::vector<AvrChip::LogEntry> expected{{1, 4, 0}, {1, 5, 0}, {1, 6, 0}, {1, 7, 0}};
        QVERIFY(board.calls() == expected);
    }

    void servo_lines_turn_the_named_servo_data()
    {
        // Servo n sits on pin n + 3, so "3,45,10" expects {6, 45}; an empty list means the line is
        // dropped.
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<Writes>("writes");
        QTest::newRow("servo 3 to 45") << QByteArray("3,45,10\n") << Writes{{6, 45}};
        QTest::newRow("servo 4, empty speed") << QByteArray("4,180,\n") << Writes{{7, 180}};
        QTest::newRow("each servo to its pin, one write")
            << QByteArray("1,10,5\n2,20,5\n3,30,5\n4,40,5\n") << Writes{{4, 10}, {5, 20}, {6, 30}, {7, 40}};
        QTest::newRow("one comma") << QByteArray("2,90\n") << Writes{};
        QTest::newRow("no comma") << QByteArray("290\n") << Writes{};
        QTest::newRow("empty line") << QByteArray("\n") << Writes{};
        QTest::newRow("leading comma") << QByteArray(",90,5\n") << Writes{};
        QTest::newRow("servo 0") << QByteArray("0,90,5\n") << Writes{};
        QTest::newRow("servo 5") << QByteArray("5,90,5\n") << Writes{};
        // An empty angle still acts, as 0, while an empty servo number in the row "leading comma"
        // does not.
        QTest::newRow("empty angle") << QByteArray("1,,5\n") << Writes{{4, 0}};
        QTest::newRow("letters after the servo number") << QByteArray("2x,90,5\n") << Writes{{5, 90}};
        QTest::newRow("angle that is no number") << QByteArray("3,abc,5\n") << Writes{{6, 0}};
        QTest::newRow("carriage return before the line feed") << QByteArray("3,77,5\r\n") << Writes{{6, 77}};
        QTest::newRow("angle beyond 180 passed on") << QByteArray("1,300,5\n") << Writes{{4, 300}};
        QTest::newRow("further fields ignored") << QByteArray("1,20,5,9,9\n") << Writes{{4, 20}};
        QTest::newRow("a bad line between good ones")
            << QByteArray("1,11,5\n2,90\n4,44,5\n") << Writes{{4, 11}, {7, 44}};
    }

    void servo_lines_turn_the_named_servo()
    {
        QFETCH(QByteArray, input);
        QFETCH(Writes, writes);
        auto board = started_board();
        board->send(input);
        board->run_until_sent(30);
        QCOMPARE(board->writes(), writes);
    }

    void a_line_without_its_line_feed_acts_after_the_read_time_out()
    {
        auto board = started_board();
        board->send("2,33,5");
        board->run_until_sent(500);
        QCOMPARE(board->writes(), Writes{});
        // Nothing is written 500 ms after the last byte, but the write is there by 1200 ms, so the
        // time-out must end between the two.
        board->run_ms(700);
        QCOMPARE(board->writes(), (Writes{{5, 33}}));
    }

    void a_burst_of_twenty_lines_acts_in_order()
    {
        auto board = started_board();
        QByteArray burst;
        Writes expected;
        for (int i = 0; i < 20; ++i) {
            // The servos take turns: i = 5 gives servo 2, pin 5 and angle 45, and the last line, i
            // = 19, gives servo 4, pin 7 and angle 171.
            const int servo = i % 4 + 1;
            burst += QByteArray::number(servo) + ',' + QByteArray::number(i * 9) + ",100\n";
            expected.emplace_back(servo + 3, i * 9);
        }
        board->send(burst);
        board->run_until_sent(50);
        QCOMPARE(board->writes(), expected);
    }
};

QTEST_GUILESS_MAIN(ControllerSketchTest)
#include "tst_controller_sketch.moc"
