/*
 * Drives the servo window's command list through recording, deleting, stepping and automatic
 * playback, and checks what the user sees and what reaches the port. A test fills the list through
 * a rig, calls the command manager or triggers an action, then compares entries, status text and
 * colour, recorded message boxes and the bytes read from a pseudo-terminal. A run sends its first
 * command inside the starting call, while later ones need the event loop, so tests check the first
 * at once and wait for the rest. Reading the terminal consumes its bytes, so each comparison
 * covers what was sent since the previous read.
 */
#include "TestSupport.h"

#include "gui/servo_manager/ArmViewWindow.h"
#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/ArmModelDialog.h"
#include "gui/widgets/StatusLine.h"
#include "logic/motion/LinePace.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFont>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QTest>

using namespace test_support;

namespace {

// Adds playback helpers to the shared window rig. It has no fields of its own: everything lives in
// the rig's window, dialogs and pty, so a new rig in each test starts with an empty list and
// nothing left over from another test.
struct ListRig : WindowRig {
    // Records three poses: servo 1 at 10, 20, 30 degrees with speeds 11, 21, 31.
    void record_three() const
    {
        // Counts from 1 so that the pose number, the number shown in the list and the argument of
        // lines_of() agree. Pose 2 has servo 1 at 20 with speed 21, and the three other servos
        // stay at 90 and 50. Different values per pose let a test tell from the bytes which
        // command was sent.
        for (int i = 1; i <= 3; ++i)
            record({10 * i, 90, 90, 90}, {10 * i + 1, 50, 50, 50});
    }
    static QByteArray lines_of(int i)
    {
        // One line per servo, as number, angle, speed. For i = 2 the first line is "1,20,21", and
        // each of the four lines takes 8 bytes with its newline, so a command is 32 bytes long.
        // The pacing tests depend on that length.
        return QStringLiteral("1,%1,%2\n2,90,50\n3,90,50\n4,90,50\n").arg(10 * i).arg(10 * i + 1).toLatin1();
    }
    // Starts automatic playback with the delay entry holding `delay`.
    void start_run(const QString& delay, bool loop = false) const
    {
        // The delay and the loop setting go in before auto_play(), which reads the entry and sends
        // the first command before it returns. auto_play() is a toggle, so calling this helper
        // during a run would stop that run instead of starting another.
        ui().delay_entry->setText(delay);
        ui().actions.loop->setChecked(loop);
        commands().auto_play();
    }
    // The rows the list box shows in bold.
    QList<int> bold_rows() const
    {
        // Asks the model for the font role, so the window need not be shown. A row without a font
        // of its own yields a default QFont and is left out unless that font is bold.
        QList<int> rows;
        const QAbstractItemModel* model = ui().command_listbox->model();
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->index(row, 0).data(Qt::FontRole).value<QFont>().bold())
                rows << row;
        return rows;
    }
    // Collects what the run sends until it ends by itself; false if it has not in 5 s.
    // Use it as QVERIFY(rig.run_ends(lines)).
    [[nodiscard]] bool run_ends(QByteArray& lines)
    {
        // The wait keeps the event loop turning, which the run's timers need. The result is
        // returned instead of checked here because a QVERIFY in a helper would leave only the
        // helper and let the test go on.
        const bool ended = QTest::qWaitFor(
            [&] {
                // Reads on every poll, before asking whether the run has ended, so the output is
                // gathered in order while the run goes on.
                lines += pty.read_available();
                return !commands().auto_play_running();
            },
            5000);
        // One more read picks up bytes that became readable after the final poll; without it the
        // last command could be missing from the result.
        lines += pty.read_available(20);
        if (!ended)
            qWarning("the run did not end");
        return ended;
    }
};

} // namespace

// Each private slot is a test of its own, and a slot ending in _data supplies the rows for the
// test of the same name. The class has no members, so tests pass nothing on to each other and can
// be run singly or in any order.
class CommandListTest : public QObject {
    Q_OBJECT

private slots:
    void adding_records_a_copy_of_the_targets_and_sends_nothing()
    {
        ListRig rig;
        // Servo indices count from 0, so this is the second servo. The send is refused, yet 135
        // remains as the target, and that is the value the recorded command must show. The box
        // from the refusal is cleared so that the later check sees only what add_command() opens.
        rig.window->servo_handler->update_angle_slider(1, 135); // refused: not connected
        rig.dialogs.boxes.clear();
        rig.commands().add_command();
        QCOMPARE(rig.entries(), QStringList{"Команда 1: Углы [90, 135, 90, 90], Скорости [50, 50, 50, 50]"});
        QCOMPARE(rig.status(), QStringLiteral("Добавлена команда 1"));
        QCOMPARE(rig.ui().message_label->color(), QColor(Qt::blue));
        QVERIFY(rig.dialogs.boxes.isEmpty());

        // Moving the slider after recording must not reach back into the list: the stored angle
        // stays 135, which proves the command holds its own copy of the targets.
        rig.ui().angle_sliders[1]->setValue(10);
        QVERIFY(rig.commands().command_list.at(0).angles[1] == ServoValue(135));
    }

    void deleting_removes_the_selected_command_and_renumbers()
    {
        ListRig rig;
        rig.record_three();
        // Row 1 is command 2. Once it is gone the former command 3 appears as command 2 with its
        // own angles and speeds, while the status still uses the number the deleted entry had.
        rig.select(1);
        rig.commands().delete_command();
        QCOMPARE(rig.entries(), (QStringList{"Команда 1: Углы [10, 90, 90, 90], Скорости [11, 50, 50, 50]",
                                             "Команда 2: Углы [30, 90, 90, 90], Скорости [31, 50, 50, 50]"}));
        QCOMPARE(rig.status(), QStringLiteral("Удалена команда 2"));
    }

    void the_list_shows_a_scroll_bar_only_when_its_entries_do_not_fit()
    {
        ListRig rig;
        // A child of a hidden window is never visible, so without showing the window first the
        // check that the scroll bar is absent would pass for the wrong reason.
        QVERIFY(rig.show_active());
        rig.record_three();
        QListView* list = rig.ui().command_listbox;
        QTRY_VERIFY(!list->verticalScrollBar()->isVisible());
        // Brings the list to 103 entries, more than the box can show at once. The horizontal bar
        // must stay hidden even then.
        for (int i = 0; i < 100; ++i)
            rig.record({i, 90, 90, 90});
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        QCOMPARE(list->verticalScrollBar()->maximum() > 0, true);
        QVERIFY(!list->horizontalScrollBar()->isVisible());
    }

    void after_a_delete_the_entry_in_its_place_is_selected_data()
    {
        QTest::addColumn<int>("deleted");
        QTest::addColumn<int>("selected"); // -1: none
        QTest::addColumn<QString>("left"); // servo 1's angles of the commands left
        QTest::newRow("first") << 0 << 0 << "20 30";
        QTest::newRow("middle") << 1 << 1 << "10 30";
        // Row 2 has nothing after it to move up, so the selection falls back to row 1, the new
        // last entry. In the other two rows the following command takes the freed place and the
        // row number stays the same.
        QTest::newRow("last: the new last") << 2 << 1 << "10 20";
    }

    void after_a_delete_the_entry_in_its_place_is_selected()
    {
        QFETCH(int, deleted);
        QFETCH(int, selected);
        QFETCH(QString, left);
        ListRig rig;
        rig.record_three();
        rig.select(deleted);
        rig.commands().delete_command();
        QCOMPARE(rig.selected_row(), selected);
        QStringList angles;
        // Compares servo 1's angles instead of the entry texts, since the entries are renumbered
        // after a delete and only the angles tell which commands were left.
        for (const Command& command : rig.commands().command_list.commands())
            angles << QString::number(command.angles[0].get<int>());
        QCOMPARE(angles.join(' '), left);
        // A second delete goes on with the selected entry, down to an empty list.
        rig.commands().delete_command();
        // Nothing is selected by hand between the deletes, so each relies on the selection the
        // previous one left. The last remaining entry always has number 1, which is why all three
        // data rows end with the same status.
        rig.commands().delete_command();
        QVERIFY(rig.commands().command_list.empty());
        QVERIFY(!rig.has_selection());
        QCOMPARE(rig.status(), QStringLiteral("Удалена команда 1"));
    }

    void a_red_text_stays_red_for_later_texts()
    {
        ListRig rig;
        rig.commands().delete_command();
        QCOMPARE(rig.status(), QStringLiteral("Выберите команду для удаления"));
        QCOMPARE(rig.ui().message_label->color(), QColor(Qt::red));
        // Adding a command in a fresh window shows this same text in blue. Here the refused delete
        // has turned the label red, and the add changes the text but not the colour.
        rig.commands().add_command();
        QCOMPARE(rig.status(), QStringLiteral("Добавлена команда 1"));
        QCOMPARE(rig.ui().message_label->color(), QColor(Qt::red));
    }

    void step_play_sends_the_selected_command_and_keeps_the_sliders()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        rig.select(2);
        rig.commands().step_play();
        QCOMPARE(rig.pty.read_available(), ListRig::lines_of(3));
        QCOMPARE(rig.status(), QStringLiteral("Воспроизведена команда 3"));
        QVERIFY(rig.has_selection());
        // Playing a stored command moves the target of servo 1 to 30 but leaves its slider and
        // label at 90. The controls and the targets may therefore differ after a step, and code
        // that needs the last commanded angle has to read target_angles.
        QCOMPARE(rig.ui().angle_sliders[0]->value(), 90);
        QCOMPARE(rig.ui().angle_labels[0]->text(), QStringLiteral("90°"));
        QCOMPARE(rig.window->servo_handler->target_angles[0], 30);
    }

    void step_play_without_a_connection_opens_four_boxes_then_reports()
    {
        ListRig rig;
        rig.commands().add_command();
        rig.select(0);
        rig.commands().step_play();
        // One box for each of the four servos, because a single step carries on after a refused
        // send and even reports the command as played. An automatic run behaves differently and
        // stops at its first refused send, with one box.
        QCOMPARE(rig.dialogs.texts(), QStringList(4, QStringLiteral("Соединение с портом не установлено.")));
        QCOMPARE(rig.status(), QStringLiteral("Воспроизведена команда 1"));
    }

    void step_play_without_a_selection_asks_for_one()
    {
        ListRig rig;
        rig.commands().add_command();
        rig.commands().step_play();
        QCOMPARE(rig.status(), QStringLiteral("Выберите команду для воспроизведения"));
        QCOMPARE(rig.ui().message_label->color(), QColor(Qt::red));
    }

    void delay_texts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("delay"); // 0: refused
        QTest::newRow("plain") << "500" << 500;
        QTest::newRow("spaces around") << " 250 " << 250;
        QTest::newRow("tab and newline") << "\t250\n" << 250;
        QTest::newRow("plus sign") << "+100" << 100;
        QTest::newRow("leading zero") << "0100" << 100;
        // A single underscore between digits is accepted and dropped, so this gives 1000. The rows
        // further down show that a doubled, leading or trailing underscore makes the whole text
        // invalid.
        QTest::newRow("group separator") << "1_000" << 1000;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-5" << 0;
        QTest::newRow("minus zero") << "-0" << 0;
        QTest::newRow("fraction") << "2.5" << 0;
        QTest::newRow("unit") << "500ms" << 0;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("blank") << "   " << 0;
        QTest::newRow("double underscore") << "1__0" << 0;
        QTest::newRow("leading underscore") << "_1" << 0;
        QTest::newRow("trailing underscore") << "1_" << 0;
        QTest::newRow("sign alone") << "+" << 0;
        QTest::newRow("inner space") << "1 0" << 0;
        QTest::newRow("exponent") << "1e3" << 0;
        // The digits are well formed, but the value is above 2147483647, the largest 32-bit int,
        // so it has to be refused instead of wrapping round to some other delay.
        QTest::newRow("beyond the timer") << "99999999999" << 0;
    }

    void delay_texts()
    {
        QFETCH(QString, text);
        QFETCH(int, delay);
        // A refused text gives an empty optional, which value_or turns into 0. The two cannot be
        // confused with an accepted delay, since 0 itself is refused and accepted delays are
        // positive.
        QCOMPARE(CommandManager::parse_delay(text).value_or(0), delay);
    }

    void a_refused_delay_gives_the_box_and_starts_nothing()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.commands().add_command();
        rig.ui().delay_entry->setText(QStringLiteral("2.5"));
        rig.commands().auto_play();
        QCOMPARE(rig.dialogs.texts(), QStringList{"Введите корректное значение задержки (положительное число)"});
        QVERIFY(!rig.commands().auto_play_running());
        QCOMPARE(rig.pty.read_available(20), QByteArray());
    }

    void automatic_playback_of_an_empty_list_is_refused_whatever_the_delay()
    {
        ListRig rig;
        // The delay is invalid as well, yet no box opens: the empty list is noticed before the
        // delay is looked at, and only the status line reports it.
        rig.ui().delay_entry->setText(QStringLiteral("junk"));
        rig.commands().auto_play();
        QCOMPARE(rig.status(), QStringLiteral("Нет команд для воспроизведения"));
        QCOMPARE(rig.ui().message_label->color(), QColor(Qt::red));
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void a_run_plays_each_command_once_then_ends_silently()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        rig.ui().delay_entry->setText(QStringLiteral("400"));
        rig.commands().auto_play();
        // The first command goes out at once, before any event.
        QCOMPARE(rig.pty.read_available(), ListRig::lines_of(1));
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение: команда 1/3"));
        // play_index() is the 0-based index of the command to come, so it reads 1 once command 1
        // has gone out and 3 after the last of three. At 3 the run is still on, because the last
        // command is also given its delay.
        QCOMPARE(rig.commands().play_index(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.commands().play_index(), 2, 3000);
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение: команда 2/3"));
        QTRY_COMPARE_WITH_TIMEOUT(rig.commands().play_index(), 3, 3000);
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение: команда 3/3"));
        QVERIFY(rig.commands().auto_play_running()); // for one more delay
        QTRY_VERIFY_WITH_TIMEOUT(!rig.commands().auto_play_running(), 3000);
        // Command 1 was already consumed by the read above, so exactly commands 2 and 3 remain.
        // The status keeps the text of the last step: a run that ends by itself, and was not
        // slowed by the line, writes no closing message.
        QCOMPARE(rig.pty.read_available(), ListRig::lines_of(2) + ListRig::lines_of(3));
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение: команда 3/3"));
        QVERIFY(!rig.commands().sequencer().waiting());
    }

    void stopping_a_run_sends_nothing_more()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        rig.ui().delay_entry->setText(QStringLiteral("30"));
        rig.commands().auto_play();
        // The second call comes before any event is handled, so it stops the run while command 1
        // is the only one sent.
        rig.commands().auto_play();
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение остановлено"));
        QVERIFY(!rig.commands().auto_play_running());
        QVERIFY(!rig.commands().sequencer().waiting());
        // Waits well beyond the 30 ms delay, and beyond the time the line needs for one command,
        // so a timer left running would have sent command 2 by now.
        QTest::qWait(100);
        QCOMPARE(rig.pty.read_available(), ListRig::lines_of(1));
    }

    void a_restart_within_one_delay_runs_a_single_chain()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        rig.ui().delay_entry->setText(QStringLiteral("400"));
        rig.commands().auto_play();
        rig.commands().auto_play();
        // The three calls start, stop and start again, which is why command 1 is read twice. The
        // 400 ms delay leaves ample time for all of them to fall within the first wait.
        rig.commands().auto_play();
        QCOMPARE(rig.pty.read_available(), ListRig::lines_of(1) + ListRig::lines_of(1));
        QTRY_COMPARE_WITH_TIMEOUT(rig.commands().play_index(), 2, 2000);
        QCOMPARE(rig.pty.read_available(), ListRig::lines_of(2));
        // A second chain left behind by the stop would play command 3 right away.
        QTest::qWait(100);
        QCOMPARE(rig.commands().play_index(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.commands().auto_play_running(), 3000);
        QCOMPARE(rig.pty.read_available(), ListRig::lines_of(3));
    }

    void commands_added_during_a_run_are_played_when_reached()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.commands().add_command();
        rig.ui().delay_entry->setText(QStringLiteral("20"));
        rig.commands().auto_play();
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение: команда 1/1"));
        // The run is still in the wait after its only command when this one is added. The list
        // length is looked at again when that wait is over, so the run goes on and the total in
        // the status changes from 1/1 to 2/2.
        rig.record({10, 90, 90, 90}, {11, 50, 50, 50});
        QTRY_COMPARE(rig.status(), QStringLiteral("Автовоспроизведение: команда 2/2"));
        QTRY_VERIFY(!rig.commands().auto_play_running());
        rig.pty.read_available();
    }

    void a_stop_and_start_during_a_send_box_leaves_one_box_and_no_run()
    {
        ListRig rig;
        rig.record_three(); // not connected: every send is refused
        rig.ui().delay_entry->setText(QStringLiteral("20"));
        int boxes = 0;
        rig.dialogs.while_open = [&](const RecordingDialogs::Shown&) {
            // The counter limits the stop and restart to the first box. The calls run inside the
            // outer auto_play(), which is still waiting for its box to close, so the manager has
            // to cope with being entered again in the middle of a send.
            if (++boxes == 1) { // the user stops and restarts while the first box is open
                rig.commands().auto_play();
                rig.commands().auto_play();
            }
        };
        rig.commands().auto_play();
        // The restarted run's first send came while the box was open: refused with no box
        // of its own, it ended that run too, and the first run went no further.
        QCOMPARE(boxes, 1);
        // A refused send does not count as played, so the index never leaves 0.
        QCOMPARE(rig.commands().play_index(), 0);
        QVERIFY(!rig.commands().auto_play_running());
        QVERIFY(!rig.commands().sequencer().waiting());
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение остановлено"));
        QTest::qWait(50);
        QCOMPARE(boxes, 1);
    }

    void a_window_closed_during_a_run_is_not_touched_afterwards()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        rig.ui().delay_entry->setText(QStringLiteral("10"));
        rig.commands().auto_play();
        rig.window->show();
        close_window(rig.window.get());
        // From here on the window is gone, and the test touches only the pty. The following 50 ms
        // exceed both the 10 ms delay and the time the line takes for one command, so a timer that
        // outlived the window would fire within them.
        QVERIFY(!rig.window);
        QTest::qWait(50);
        QCOMPARE(rig.pty.read_available(), ListRig::lines_of(1));
    }

    void own_hold_times_pace_the_run_data()
    {
        QTest::addColumn<QList<int>>("holds"); // 0: none of its own
        QTest::addColumn<int>("played");       // commands played before the run waits a minute
        QTest::newRow("all their own") << QList<int>{5, 5, 5} << 3;
        // A hold time is the wait after its own command. With 5, 0, 5 the run leaves command 1
        // after its short hold, plays command 2, finds no hold there and falls back to the minute
        // in the delay entry, so two commands are played.
        QTest::newRow("the second without") << QList<int>{5, 0, 5} << 2;
        QTest::newRow("the first without") << QList<int>{0, 5, 5} << 1;
    }

    // The delay entry says a minute: a run that goes on sooner waited the own hold times.
    void own_hold_times_pace_the_run()
    {
        QFETCH(QList<int>, holds);
        QFETCH(int, played);
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        for (int i = 0; i < 3; ++i)
            if (holds[i] > 0)
                rig.commands().command_list.set_hold(i, holds[i]);
        rig.start_run(QStringLiteral("60000"));
        QByteArray expected;
        for (int i = 1; i <= played; ++i)
            expected += ListRig::lines_of(i);
        QByteArray lines;
        // The comma expression is evaluated again on each retry and appends whatever has arrived,
        // so output that comes in pieces adds up. The inner parentheses keep the macro from taking
        // the comma as an argument separator.
        QTRY_COMPARE_WITH_TIMEOUT((lines += rig.pty.read_available(), lines), expected, 5000);
        if (played == 3) {
            QTRY_VERIFY_WITH_TIMEOUT(!rig.commands().auto_play_running(), 5000);
        } else {
            // A command wrongly following after a short hold would show up within 100 ms. The run
            // is then stopped by hand, since it would otherwise wait out the minute.
            QTest::qWait(100);
            QCOMPARE(rig.pty.read_available(), QByteArray());
            QVERIFY(rig.commands().auto_play_running());
            rig.commands().stop_auto_play();
        }
    }

    void a_loop_goes_round_until_it_is_stopped()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        // Only command 3 gets a hold of its own; the others use the delay entry, also 1 ms. The
        // way back from the last command to the first is thus timed by a hold, not by the entry.
        rig.commands().command_list.set_hold(2, 1);
        rig.ui().delay_entry->setText(QStringLiteral("1"));
        QVERIFY(!rig.ui().actions.loop->isChecked());
        rig.ui().actions.loop->trigger();
        rig.commands().auto_play();
        QByteArray lines;
        // Reads while waiting so that the output of all passes is kept. Passes count from 1, so
        // reaching 3 means two whole passes are done and the third has begun.
        QTRY_VERIFY_WITH_TIMEOUT((lines += rig.pty.read_available(), rig.commands().sequencer().pass() >= 3), 5000);
        rig.ui().actions.stop->trigger();
        // Its 1 ms waits were shorter than the line needs for a command's 32 bytes.
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение остановлено. ") + outpaced_warning(34));
        QCOMPARE(rig.ui().message_label->color(), kWarningColor);
        QVERIFY(!rig.commands().auto_play_running());
        lines += rig.pty.read_available(20);
        const int passes = rig.commands().sequencer().pass();
        // Whole passes in order, and the last one begun up to where it was stopped.
        const QByteArray pass = ListRig::lines_of(1) + ListRig::lines_of(2) + ListRig::lines_of(3);
        // The stop may fall anywhere in the last pass, so its length is not fixed. With 3 passes
        // of 96 bytes each, more than 192 bytes must have come: the first 192 are two full passes,
        // and the rest must be a beginning of another.
        QVERIFY2(lines.size() > (passes - 1) * pass.size(), lines.constData());
        QCOMPARE(lines.left((passes - 1) * pass.size()), pass.repeated(passes - 1));
        QVERIFY(pass.startsWith(lines.mid((passes - 1) * pass.size())));
        QCOMPARE(lines.count(ListRig::lines_of(1)), passes);
    }

    void a_loop_turned_off_ends_after_the_last_command()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        rig.start_run(QStringLiteral("1"), true);
        QTRY_VERIFY_WITH_TIMEOUT(rig.commands().sequencer().pass() >= 2, 5000);
        // No events are handled between this line and the reading of the pass number, so the run
        // cannot slip into another pass in between. The loop setting is looked at when the last
        // command is done, which lets the current pass finish and begins no new one.
        rig.ui().actions.loop->setChecked(false);
        const int passes = rig.commands().sequencer().pass();
        QByteArray lines;
        QVERIFY(rig.run_ends(lines));
        QCOMPARE(rig.commands().sequencer().pass(), passes);
        QVERIFY(lines.endsWith(ListRig::lines_of(3)));
        QCOMPARE(rig.status(), outpaced_warning(34));
        QCOMPARE(rig.ui().message_label->color(), kWarningColor);
    }

    void a_flagged_pose_shows_a_warning_icon_with_its_reasons_and_keeps_its_text()
    {
        const WindowRig rig(WindowRig::Ports::None);
        rig.record({90, 90, 90, 90});
        rig.record({90, 45, 0, 0}); // the grip 3.4 mm into the table
        rig.record({90, 90, 90, 170});
        const QStringList texts = rig.entries();
        const QAbstractItemModel* model = rig.ui().command_listbox->model();
        // Reduces a row to one string: "-" without an icon, the tooltip when the icon is the
        // style's warning, and a fixed text for a different icon. Icons have no equality operator,
        // so both are drawn at 16 pixels and compared as images.
        const auto flag = [&](int row) {
            const QModelIndex entry = model->index(row, 0);
            const auto icon = entry.data(Qt::DecorationRole).value<QIcon>();
            if (icon.isNull())
                return QStringLiteral("-");
            const QImage warning =
                QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16).toImage();
            if (icon.pixmap(16).toImage() != warning)
                return QStringLiteral("another icon");
            return entry.data(Qt::ToolTipRole).toString();
        };
        QCOMPARE(flag(0), QStringLiteral("-"));
        QCOMPARE(flag(1), QStringLiteral("Ниже уровня стола: захват"));
        QCOMPARE(flag(2), QStringLiteral("-"));
        QVERIFY(model->index(0, 0).data(Qt::ToolTipRole).isNull());

        // The limits in force change: the list is told, and flags what they hold back.
        QSignalSpy told(model, &QAbstractItemModel::dataChanged);
        ArmSettings settings = rig.pose().settings();
        // Servo indices count from 0, so this limits servo 4, which the third pose puts at 170.
        // Lowering the maximum to 160 flags that row although the command itself is unchanged.
        settings.servos[3].max = 160;
        rig.servos().apply_arm_settings(settings);
        QVERIFY(!told.isEmpty());
        QCOMPARE(flag(2), QStringLiteral("Угол «Захват» 170° ограничен до 160°"));
        QCOMPARE(flag(0), QStringLiteral("-"));

        // A shorter grip in the view's dimensions keeps the second pose above the table.
        told.clear();
        rig.ui().actions.arm_view->trigger();
        QVERIFY(rig.window->arm_view);
        // The handler has to be in place before the action is triggered, because it must act on
        // the dialog while that is open. It shortens the last length and accepts, which applies
        // the new dimensions.
        when_modal_opens([](QWidget* modal) {
            auto* dialog = qobject_cast<ArmModelDialog*>(modal);
            QVERIFY(dialog);
            dialog->lengths[3]->setValue(30);
            dialog->accept();
        });
        rig.window->arm_view->dimensions->trigger();
        QVERIFY(!told.isEmpty());
        QCOMPARE(flag(1), QStringLiteral("-"));
        // The third pose is flagged for its limit and not for its height, so a shorter grip leaves
        // that warning in place. The entry texts are the same as at the start: flags show up only
        // in the icon and tooltip.
        QCOMPARE(flag(2), QStringLiteral("Угол «Захват» 170° ограничен до 160°"));
        QCOMPARE(rig.entries(), texts);
    }

    void each_step_of_a_run_names_its_command_and_while_looping_its_round_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QStringList>("steps"); // the status after each of the first four steps
        const QString step = QStringLiteral("Автовоспроизведение: команда %1/2");
        QTest::newRow("single pass") << false << QStringList{step.arg(1), step.arg(2)};
        // Each arg() call fills the lowest-numbered placeholder left, so the first gives the
        // command and the second the round: arg(1).arg(2) reads as command 1/2, round 2.
        const QString round = step + QStringLiteral(", круг %2");
        QTest::newRow("loop") << true
                              << QStringList{round.arg(1).arg(1), round.arg(2).arg(1), round.arg(1).arg(2),
                                             round.arg(2).arg(2)};
    }

    void each_step_of_a_run_names_its_command_and_while_looping_its_round()
    {
        QFETCH(bool, loop);
        QFETCH(QStringList, steps);
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record({10, 90, 90, 90});
        rig.record({20, 90, 90, 90});
        QStringList shown;
        // After the window's own handler, which writes the status.
        connect(&rig.commands().sequencer(), &PlaybackSequencer::step_played, this, [&] {
            // A looping run keeps stepping until it is stopped, so steps beyond the expected ones
            // are ignored to keep the comparison exact.
            if (shown.size() < steps.size())
                shown << rig.status();
        });
        rig.start_run(QStringLiteral("1"), loop);
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), steps.size(), 5000);
        rig.ui().actions.stop->trigger();
        QCOMPARE(shown, steps);
        rig.pty.read_available(20);
    }

    void a_run_stops_at_the_first_send_that_does_not_go_data()
    {
        QTest::addColumn<bool>("loop");
        QTest::addColumn<QString>("board"); // "never connected", "port closed" or "gone"
        QTest::addColumn<QString>("box");   // how the one box begins
        for (const bool loop : {false, true}) {
            const char* pass = loop ? "loop" : "single pass";
            QTest::addRow("%s, never connected", pass) << loop << "never connected"
                                                       << "Соединение с портом не установлено.";
            QTest::addRow("%s, port closed", pass) << loop << "port closed"
                                                   << "Порт закрыт для передачи сигнала.";
            QTest::addRow("%s, board gone", pass) << loop << "gone"
                                                  << "Произошла ошибка при отправке данных: ";
        }
    }

    void a_run_stops_at_the_first_send_that_does_not_go()
    {
        QFETCH(bool, loop);
        QFETCH(QString, board);
        QFETCH(QString, box);
        ListRig rig;
        if (board != QStringLiteral("never connected"))
            QVERIFY(rig.connect());
        // This case connects first and then closes the port, and it gives another text than a
        // window that was never connected. In the third case the port stays open on this side
        // while the other end of the pty is closed, so the write itself fails.
        if (board == QStringLiteral("port closed"))
            rig.link().disconnect_port();
        if (board == QStringLiteral("gone"))
            rig.pty.close_master();
        rig.record_three();
        rig.start_run(QStringLiteral("1"), loop);
        // Checked without handling events first: the first send already fails inside start_run(),
        // and the run is over when it returns. Only the start of the text is compared, since the
        // send error goes on with details after the colon.
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY2(rig.dialogs.boxes[0].text.startsWith(box), qPrintable(rig.dialogs.boxes[0].text));
        QVERIFY(!rig.commands().auto_play_running());
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение остановлено"));
        QTest::qWait(50);
        QCOMPARE(rig.dialogs.boxes.size(), 1);
    }

    // 200 commands of 24 bytes each at a delay of 1 ms: the line carries a command in 25 ms.
    void a_short_delay_goes_at_the_pace_of_the_line()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        const int commands = 200;
        for (int i = 0; i < commands; ++i)
            rig.record({0, 0, 0, 0}, {1, 1, 1, 1});
        QElapsedTimer clock;
        clock.start();
        rig.start_run(QStringLiteral("1"));
        QByteArray lines;
        // At 25 ms each, 200 commands take about 5 s, which is the limit built into run_ends(), so
        // this test waits by itself with a limit of 30 s.
        QVERIFY(QTest::qWaitFor(
            [&] {
                lines += rig.pty.read_available();
                return !rig.commands().auto_play_running();
            },
            30000));
        // The time is taken before the last read, so that waiting for leftover bytes does not
        // count towards the run. The clock was started before the first send, so the measured span
        // covers the whole run.
        const qint64 elapsed = clock.nsecsElapsed();
        lines += rig.pty.read_available(20);
        QCOMPARE(lines, QByteArray("1,0,1\n2,0,1\n3,0,1\n4,0,1\n").repeated(commands));
        // Each command started no sooner than the line had carried the one before it.
        QVERIFY2(elapsed >= LinePace::wire_ns(lines.size()), qPrintable(QString::number(elapsed)));
        QVERIFY(rig.dialogs.boxes.isEmpty());
        QCOMPARE(rig.status(), outpaced_warning(25));
        QCOMPARE(rig.ui().message_label->color(), QColor(0xC0, 0x50, 0x00));
    }

    void stepping_through_the_list_data()
    {
        QTest::addColumn<int>("selected"); // -1: none
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("played"); // 0-based; -1: none
        QTest::addColumn<QString>("status");
        QTest::newRow("next, none selected") << -1 << true << 0 << "Воспроизведена команда 1";
        QTest::newRow("next after the first") << 0 << true << 1 << "Воспроизведена команда 2";
        QTest::newRow("next after the last") << 2 << true << -1 << "Это последняя команда";
        // Without a selection, stepping forward begins at the first command and stepping back at
        // the last, here row 2. At either end a further step does not wrap round but only says so.
        QTest::newRow("previous, none selected") << -1 << false << 2 << "Воспроизведена команда 3";
        QTest::newRow("previous before the last") << 2 << false << 1 << "Воспроизведена команда 2";
        QTest::newRow("previous before the first") << 0 << false << -1 << "Это первая команда";
    }

    // F6 and Shift+F6 work wherever the focus is: here in the delay entry.
    void stepping_through_the_list()
    {
        QFETCH(int, selected);
        QFETCH(bool, forward);
        QFETCH(int, played);
        QFETCH(QString, status);
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        if (selected >= 0)
            rig.select(selected);
        // Key shortcuts need an active window, so it is shown before the focus is set and the key
        // pressed.
        QVERIFY(rig.show_active());
        rig.ui().delay_entry->setFocus();
        QTest::keyClick(rig.ui().delay_entry, Qt::Key_F6, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCOMPARE(rig.status(), status);
        if (played >= 0) {
            QCOMPARE(rig.selected_row(), played);
            QCOMPARE(rig.pty.read_available(), ListRig::lines_of(played + 1));
            QCOMPARE(rig.ui().message_label->color(), QColor(Qt::blue));
        } else {
            // A step past either end leaves the selection where it was and sends nothing. Its text
            // is black: neither the blue of a played command nor the red of a missing selection.
            QCOMPARE(rig.selected_row(), selected);
            QCOMPARE(rig.pty.read_available(20), QByteArray());
            QCOMPARE(rig.ui().message_label->color(), QColor(Qt::black));
        }
        QVERIFY(!rig.commands().auto_play_running());
    }

    void stepping_through_an_empty_list_has_nothing_to_play()
    {
        ListRig rig;
        rig.commands().play_next();
        QCOMPARE(rig.status(), QStringLiteral("Нет команд для воспроизведения"));
        rig.commands().play_previous();
        QCOMPARE(rig.status(), QStringLiteral("Нет команд для воспроизведения"));
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void stepping_on_plays_each_command_in_turn()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        for (int i = 1; i <= 3; ++i) {
            rig.commands().play_next();
            QCOMPARE(rig.pty.read_available(), ListRig::lines_of(i));
        }
        // Playing a command also selects it, so each step starts from the one before. The refused
        // fourth step leaves command 3 selected, and stepping back therefore plays command 2, not
        // command 3 again.
        rig.commands().play_next();
        QCOMPARE(rig.status(), QStringLiteral("Это последняя команда"));
        rig.commands().play_previous();
        QCOMPARE(rig.status(), QStringLiteral("Воспроизведена команда 2"));
        QCOMPARE(rig.pty.read_available(), ListRig::lines_of(2));
    }

    void a_list_emptied_during_a_run_ends_it()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        rig.start_run(QStringLiteral("60000"), true);
        for (int i = 0; i < 3; ++i) {
            // The run survives the loss of the command it just played and of the next one, and
            // ends only with the last entry. The minute's delay makes sure it is the deletion that
            // ends it and not the timer. The status stays that of the deletion.
            QVERIFY(rig.commands().auto_play_running());
            rig.select(0);
            rig.commands().delete_command();
        }
        QVERIFY(!rig.commands().auto_play_running());
        QVERIFY(!rig.commands().sequencer().waiting());
        QCOMPARE(rig.status(), QStringLiteral("Удалена команда 1"));
        QCOMPARE(rig.pty.read_available(), ListRig::lines_of(1));
    }

    void the_entry_just_played_is_bold_and_moves_with_the_list()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        QVERIFY(rig.bold_rows().isEmpty());
        // A minute's delay holds the run at command 1 for the whole test, so the bold row can move
        // only because the list is edited.
        rig.ui().delay_entry->setText(QStringLiteral("60000"));
        rig.select(2);
        rig.commands().auto_play();
        QCOMPARE(rig.bold_rows(), QList<int>{0});
        QCOMPARE(rig.selected_row(), 2); // the selection stays where it was
        rig.select(0);
        // The bold follows the command and not the row number. Inserting above it moves it from
        // row 0 to 1, moving it down gives 2, deleting row 0 gives 1, and undoing that delete
        // brings it back to 2.
        rig.commands().insert_command(); // before the played one
        QCOMPARE(rig.bold_rows(), QList<int>{1});
        rig.select(1);
        rig.commands().move_down(); // the played one itself
        QCOMPARE(rig.bold_rows(), QList<int>{2});
        rig.select(0);
        rig.commands().delete_command();
        QCOMPARE(rig.bold_rows(), QList<int>{1});
        rig.commands().undo();
        QCOMPARE(rig.bold_rows(), QList<int>{2});
        rig.ui().actions.stop->trigger();
        QVERIFY(rig.bold_rows().isEmpty());
        rig.pty.read_available();
    }

    void the_bold_goes_when_the_run_ends_or_its_command_does()
    {
        ListRig rig;
        QVERIFY(rig.connect());
        rig.record_three();
        rig.start_run(QStringLiteral("1"));
        QByteArray lines;
        QVERIFY(rig.run_ends(lines));
        QVERIFY(rig.bold_rows().isEmpty());

        rig.start_run(QStringLiteral("60000"));
        QCOMPARE(rig.bold_rows(), QList<int>{0});
        rig.select(0);
        rig.commands().delete_command();
        QVERIFY(rig.bold_rows().isEmpty());
        // Losing the bold entry does not end the run, as two commands remain to be played. No bold
        // row therefore does not mean that nothing is running; auto_play_running() tells that.
        QVERIFY(rig.commands().auto_play_running());
        rig.commands().stop_auto_play();
        rig.pty.read_available();
    }
};

// Supplies main() with a QApplication, which the widgets need. As the Q_OBJECT class is defined in
// a .cpp file, the moc file has to be included after it, or its meta-object would be undefined at
// link time.
QTEST_MAIN(CommandListTest)
#include "tst_command_list.moc"
