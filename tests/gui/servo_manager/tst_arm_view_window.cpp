// "Вид манипулятора" in the real window: the menu, the keys, the kept place, and over a
// pty the arm that follows what was written to the board.
#include "TestSupport.h"

#include "gui/servo_manager/ArmViewWindow.h"
#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/ArmModelDialog.h"
#include "gui/widgets/ArmView.h"
#include "gui/widgets/StatusLine.h"
#include "logic/arm/GripJog.h"
#include "logic/motion/MotionPlanner.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QSettings>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace test_support;

namespace {

// Adds shortcuts to the view's window and the settings file, and mouse events for dragging the
// grip. Servos are counted from 0 here and from 1 on the wire, so slide(1, 40) sends "2,40,50".
struct ArmWindowRig : WindowRig {
    using WindowRig::WindowRig;

    QAction& entry() const { return *ui().actions.arm_view; }
    // Null until the view is first opened. view() dereferences it, so open_view() has to come
    // first.
    ArmViewWindow* view_window() const { return window->arm_view; }
    ArmView& view() const { return *window->arm_view->view; }
    // Opens the view from its menu entry, as a click does.
    [[nodiscard]] bool open_view() const
    {
        // The entry is a toggle: triggered while the view is open it would close it, and this
        // would return false. Call it only when the view is closed.
        entry().trigger();
        return view_window() && view_window()->isVisible();
    }
    // The view as the active window. Its own isActive() holds already while its owner has
    // the focus, so this waits for the application to say so.
    [[nodiscard]] bool activate_view() const
    {
        // Shortcuts and focus depend on which window is active, and the window system changes that
        // some time after the request.
        view_window()->activateWindow();
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == view_window(); });
    }
    void slide(int servo, int angle) const
    {
        drag_slider(*ui().angle_sliders.at(static_cast<std::size_t>(servo)), angle);
    }
    QAction& offline() const { return *ui().actions.offline; }
    QString connection_line() const { return ui().connection_label->text(); }
    QColor connection_color() const { return ui().connection_label->color(); }
    QString settings_file() const
    {
        // kept() and keep() go to this file directly, so they show what is stored, whatever the
        // window holds in memory.
        return QDir(app.settings_path()).filePath(QStringLiteral("Kinetra/ServoManager.ini"));
    }
    int slider(int servo) const { return ui().angle_sliders.at(static_cast<std::size_t>(servo))->value(); }
    // The view focused in its active window, so the grip's keys reach it.
    [[nodiscard]] bool focus_view() const
    {
        // A widget gets the keyboard focus only once its window is active, so the activation must
        // succeed before setFocus().
        if (!activate_view())
            return false;
        view().setFocus();
        return QTest::qWaitFor([this] { return view().hasFocus(); });
    }
    // The pixel of the grip's tip in the side drawing, taken from the target and not from the
    // solid arm. Read it before a drag: it moves along with the target.
    QPointF side_tip() const
    {
        const ArmPoints aim = view().target();
        return view().side_pixel(aim.grip_tip);
    }
    void mouse(QEvent::Type type, const QPointF& at) const
    {
        // Qt tells the button that caused an event from those held during it. A move has no
        // causing button but the left one held, and a release no longer counts it as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, view().mapToGlobal(at), button, held, Qt::NoModifier);
        // sendEvent() delivers before it returns, so a test can look at the targets straight after
        // press(), move() or release().
        QApplication::sendEvent(&view(), &event);
    }
    void press(const QPointF& at) const { mouse(QEvent::MouseButtonPress, at); }
    void move(const QPointF& at) const { mouse(QEvent::MouseMove, at); }
    void release(const QPointF& at) const { mouse(QEvent::MouseButtonRelease, at); }
    QString grip_line() const { return view().grip_label()->text(); }
    // Whether a set of the grip went out less than a tick ago, so the next would wait.
    bool grip_tick_running() const { return servos().grip_tick_running(); }
    QVariant kept(const QString& key) const { return QSettings(settings_file(), QSettings::IniFormat).value(key); }
    void keep(const QString& key, const QVariant& value) const
    {
        // The local QSettings writes its changes out when it is destroyed, so a window made after
        // the call finds them.
        QSettings settings(settings_file(), QSettings::IniFormat);
        settings.setValue(key, value);
    }
};

QStringList menu_titles(QMenuBar* bar)
{
    QStringList titles;
    for (const QAction* menu : bar->actions())
        titles << menu->text();
    return titles;
}

} // namespace

// Each test makes its own rig. With Ports::None there is no board, and a send then opens a box
// unless «Без платы» is on; the other tests read the lines back from a pty.
class ArmViewWindowTest : public QObject {
    Q_OBJECT

private slots:
    void the_view_menu_follows_the_edit_menu()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        // The menus are compared by position, so another menu put between the two would fail the
        // test.
        const QStringList titles = menu_titles(rig.window->menuBar());
        QCOMPARE(titles.indexOf("Вид"), titles.indexOf("Правка") + 1);
        QCOMPARE(rig.ui().view_menu->actions().first(), &rig.entry());
        QCOMPARE(rig.entry().text(), QString("Вид манипулятора"));
        QVERIFY(rig.entry().isCheckable());
        QCOMPARE(rig.entry().shortcut(), QKeySequence(Qt::Key_F3));
        // Closed, it is not even made.
        QVERIFY(!rig.view_window());
    }

    void f3_opens_the_view_beside_and_closes_it_from_there()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.show_active());
        QTest::keyClick(rig.window.get(), Qt::Key_F3);
        QVERIFY(rig.view_window() && rig.view_window()->isVisible());
        // A window of its own and not modal, so the servo manager stays usable beside it.
        QVERIFY(rig.view_window()->isWindow());
        QVERIFY(!rig.view_window()->isModal());
        QCOMPARE(rig.view_window()->windowTitle(), QString("Вид манипулятора"));
        QCOMPARE(rig.view_window()->size(), QSize(480, 360));
        QCOMPARE(rig.view_window()->minimumSize(), QSize(320, 240));
        QCOMPARE(rig.window->size(), QSize(910, 700));
        // Equal limits mean a fixed size; opening the view must not stretch the servo manager to
        // make room.
        QCOMPARE(rig.window->minimumSize(), rig.window->maximumSize());
        QVERIFY(rig.entry().isChecked());

        QVERIFY(rig.activate_view());
        // The key goes to the view's window this time, so the shortcut has to work there as well
        // and uncheck the menu entry.
        QTest::keyClick(rig.view_window(), Qt::Key_F3);
        QVERIFY(!rig.view_window()->isVisible());
        QVERIFY(!rig.entry().isChecked());
        QVERIFY(rig.window->isVisible());
    }

    void the_window_wide_keys_work_in_the_view_and_ctrl_w_closes_it_alone()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.show_active());
        QVERIFY(rig.open_view());
        QVERIFY(rig.activate_view());
        // Ctrl+L toggles the loop, so it must start off for the later check to prove that the key
        // arrived.
        QVERIFY(!rig.ui().actions.loop->isChecked());
        rig.view_window()->activateWindow();
        // A shortcut fires only in the active window, so the activation gets time to settle before
        // the first key.
        QTest::qWait(200);
        QTest::keyClick(rig.view_window(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(rig.ui().actions.loop->isChecked());
        // F5 with no commands says so in the servo manager's status line.
        QTest::keyClick(rig.view_window(), Qt::Key_F5);
        QCOMPARE(rig.status(), QString("Нет команд для воспроизведения"));
        // F6 and Shift+F6 step through the list from here too.
        rig.record({10, 20, 30, 40});
        // The list needs several rows, so that F6 has somewhere to go and Shift+F6 somewhere to
        // come back from.
        rig.record({50, 60, 70, 80});
        rig.record({90, 90, 90, 90});
        rig.offline().trigger(); // so the steps play without a box
        QTest::keyClick(rig.view_window(), Qt::Key_F6);
        // With no row selected, the first F6 starts at row 0; the next goes to 1, and Shift+F6
        // returns to 0.
        QCOMPARE(rig.selected_row(), 0);
        QTest::keyClick(rig.view_window(), Qt::Key_F6);
        QCOMPARE(rig.selected_row(), 1);
        QTest::keyClick(rig.view_window(), Qt::Key_F6, Qt::ShiftModifier);
        QCOMPARE(rig.selected_row(), 0);
        // Ctrl+H sends the home pose from here too.
        QTest::keyClick(rig.view_window(), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(rig.status(), QString("Отправлена домашняя поза"));
        // F6 and Ctrl+H both send poses, and with «Без платы» on none of them may complain about
        // the missing port.
        QVERIFY(rig.dialogs.boxes.isEmpty());

        QTest::keyClick(rig.view_window(), Qt::Key_W, Qt::ControlModifier);
        QVERIFY(!rig.view_window()->isVisible());
        QVERIFY(!rig.entry().isChecked());
        QVERIFY(rig.window->isVisible());
        // Closing the view by itself is stored as closed, so the next run starts without it.
        QCOMPARE(rig.kept("view/open").toBool(), false);
    }

    void place_size_and_open_state_are_kept_between_runs()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.show_active());
        QVERIFY(rig.open_view());
        const QRect place(120, 90, 400, 300);
        rig.view_window()->setGeometry(place);
        // The window system applies a new geometry later, so this waits; closing before then would
        // store the old place.
        QTRY_COMPARE(rig.view_window()->geometry(), place);
        // The servo manager is closed while the view is open. That keeps the view as open, unlike
        // closing the view on its own further down.
        close_window(rig.window.get());
        QCOMPARE(rig.kept("view/open").toBool(), true);

        OpenWindow again = make_window(rig.dialogs);
        QVERIFY(!again->arm_view); // not before the servo manager shows
        // Showing the servo manager is what brings the view back; making the window was not
        // enough.
        QVERIFY(show_active(*again));
        QVERIFY(again->arm_view && again->arm_view->isVisible());
        QVERIFY(again->ui->actions.arm_view->isChecked());
        QCOMPARE(again->arm_view->geometry(), place);

        again->arm_view->close(); // by the user: the next run starts without it
        close_window(again.get());
        OpenWindow third = make_window(rig.dialogs);
        QVERIFY(show_active(*third));
        QVERIFY(!third->arm_view);
        QVERIFY(!third->ui->actions.arm_view->isChecked());
    }

    void a_kept_place_on_no_screen_comes_back_onto_one()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        // Written before the second window is made, as that window is the one to read them.
        rig.keep("view/open", true);
        // A place far outside any ordinary desktop, as after a second screen was unplugged.
        rig.keep("view/geometry", QRect(9000, 7000, 400, 300));
        OpenWindow window = make_window(rig.dialogs);
        QVERIFY(show_active(*window));
        QVERIFY(window->arm_view);
        const QRect screen = window->screen()->availableGeometry();
        // The whole view has to lie inside the usable area of the screen, not just a corner of it.
        QVERIFY2(screen.contains(window->arm_view->geometry()),
                 qPrintable(QString("%1,%2").arg(window->arm_view->x()).arg(window->arm_view->y())));
        // Only the place is corrected; the kept size stays.
        QCOMPARE(window->arm_view->size(), QSize(400, 300));
    }

    void with_no_connection_the_arm_is_grey_at_the_targets()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.open_view());
        rig.slide(1, 40);
        // The send fails with a box, yet the target has moved, and the checks below rely on that.
        QCOMPARE(rig.dialogs.texts(), QStringList{"Соединение с портом не установлено."});
        QCOMPARE(rig.view().target().elbow.reach, arm_points({90, 40, 90, 90}).elbow.reach);
        // For a servo not known the view falls back to its target, so it shows 40 although nothing
        // was sent.
        QCOMPARE(rig.view().arm_angles(), (ArmAngles{90, 40, 90, 90}));
        for (int servo = 0; servo < 4; ++servo)
            QVERIFY(!rig.view().known(servo));
    }

    void the_arm_follows_each_written_line()
    {
        ArmWindowRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.open_view());
        rig.slide(1, 40);
        rig.slide(3, 170);
        QVERIFY(rig.dialogs.boxes.isEmpty());
        // Written lines make a servo known one at a time. The two left alone stay grey and read as
        // a dash.
        QVERIFY(rig.view().known(1) && rig.view().known(3));
        QVERIFY(!rig.view().known(0) && !rig.view().known(2));
        QCOMPARE(rig.view().arm_angles(), (ArmAngles{90, 40, 90, 170}));
        QCOMPARE(rig.view().readout(), QString("Колонна —  Левое плечо 40°  Правое плечо —  Захват 170°"));
        // Each line holds the servo's number from 1, the angle and the speed.
        QCOMPARE(rig.pty.read_available(), QByteArray("2,40,50\n4,170,50\n"));
    }

    void smooth_motion_steps_move_the_arm_behind_the_outline()
    {
        ArmWindowRig rig;
        rig.servos().set_board_settle_ms(0);
        rig.ui().smooth_motion_action->setChecked(true);
        QVERIFY(rig.connect());
        QVERIFY(rig.open_view());
        rig.slide(2, 100); // known from here: the motion starts from 100
        // Collects each new angle the view takes for this servo. Repeats are dropped, because the
        // pose also reports changes that leave this angle alone.
        QList<double> seen;
        QObject::connect(&rig.pose(), &ArmPose::changed, rig.view_window(), [&] {
            if (rig.view().known(2) && (seen.isEmpty() || seen.last() != rig.view().arm_angles()[2]))
                seen << rig.view().arm_angles()[2];
        });
        rig.slide(2, 130);
        // The target jumps to 130 at once while the arm starts from 100, so the outline runs ahead
        // of the solid arm.
        QCOMPARE(rig.pose().target(2), 130.0);
        QVERIFY(rig.servos().motion_running());
        QVERIFY(rig.view().arm_angles()[2] < 130);
        QCOMPARE(rig.view().target().wrist.height, arm_points({90, 90, 130, 90}).wrist.height);
        // 30 degrees at 50 °/s take about 0.6 s; the ten seconds are there for a slow machine.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.servos().motion_running(), 10000);
        QCOMPARE(rig.view().arm_angles()[2], 130.0);
        // 50 °/s in 50 ms ticks: 2 or 3 degrees a step, every step drawn.
        QVERIFY2(seen.size() >= 10, qPrintable(QString::number(seen.size())));
        // Each angle must be above the one before, so the arm never stands still or goes back on
        // its way from 100 to 130.
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i] > seen[i - 1]);
    }

    void a_refused_send_leaves_the_arm_where_it_was()
    {
        ArmWindowRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.open_view());
        rig.slide(0, 60);
        // Closed after one good line, so the servo has a known angle for the refused one to leave
        // alone.
        rig.link().disconnect_port();
        rig.slide(0, 120);
        QCOMPARE(rig.dialogs.texts(), QStringList{"Порт закрыт для передачи сигнала."});
        // The arm shows what was last written, 60, and stays known. Only the target takes the
        // refused 120.
        QCOMPARE(rig.view().arm_angles()[0], 60.0);
        QVERIFY(rig.view().known(0));
        QCOMPARE(rig.pose().target(0), 120.0);
    }

    void reconnecting_makes_the_arm_grey_until_each_servo_is_sent_again()
    {
        ArmWindowRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.open_view());
        // None of 80 to 83 is the starting 90, so each slider really moves and sends a line.
        for (int servo = 0; servo < 4; ++servo)
            rig.slide(servo, 80 + servo);
        for (int servo = 0; servo < 4; ++servo)
            QVERIFY(rig.view().known(servo));
        // After a new connection nothing is known of where the servos stand, so what was told
        // before no longer counts.
        QVERIFY(rig.connect());
        for (int servo = 0; servo < 4; ++servo)
            QVERIFY(!rig.view().known(servo));
        QCOMPARE(rig.view().arm_angles(), (ArmAngles{80, 81, 82, 83})); // grey, at the targets
        // A single line brings back its own servo only, not the whole arm.
        rig.slide(2, 100);
        QVERIFY(rig.view().known(2));
        QVERIFY(!rig.view().known(0) && !rig.view().known(1) && !rig.view().known(3));
    }

    void the_context_menu_offers_the_dimensions()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.open_view());
        QList<QAction*> offered;
        // The menu runs its own event loop inside sendEvent() below, so the code that looks at it
        // and closes it must be queued beforehand.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activePopupWidget());
            offered = QApplication::activePopupWidget()->actions();
            // sendEvent() returns only after the menu has closed.
            QApplication::activePopupWidget()->close();
        });
        QContextMenuEvent request(QContextMenuEvent::Mouse, QPoint(10, 10),
                                  rig.view_window()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(rig.view_window()->view, &request);
        // The whole list in its order, so an extra entry fails the test as well.
        QCOMPARE(offered, (QList<QAction*>{rig.view_window()->dimensions, rig.view_window()->keyboard_help}));
    }

    void the_arms_dimensions_are_asked_drawn_and_kept()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.show_active());
        QVERIFY(rig.open_view());
        QCOMPARE(rig.view_window()->dimensions->text(), QString("Размеры…"));
        // Set up before the trigger, as the dialog is modal and holds the trigger until it closes.
        when_modal_opens([](QWidget* modal) {
            auto* dialog = qobject_cast<ArmModelDialog*>(modal);
            QVERIFY(dialog);
            QCOMPARE(dialog->lengths[1]->value(), 80.0);
            dialog->lengths[1]->setValue(120);
            dialog->lengths[3]->setValue(700); // held to 500 by the box
            dialog->reversed[0]->setChecked(true);
            // With the direction reversed, an offset of 180 puts the column's 90 at 180 − 90 = 90,
            // straight ahead as before.
            dialog->offsets[0]->setValue(180);
            dialog->accept();
        });
        rig.view_window()->dimensions->trigger();
        const ArmModel model = rig.view().model();
        QCOMPARE(model.lower_mm, 120.0);
        // 700 was asked for and the box held it to its maximum, so the model never sees the larger
        // value.
        QCOMPARE(model.grip_mm, 500.0);
        QCOMPARE(model.joints[0].sign, -1);
        // Stored when the dialog is accepted, while the window is still open.
        QCOMPARE(rig.kept("view/model/lower_mm").toDouble(), 120.0);
        QCOMPARE(rig.kept("view/model/column/offset_deg").toDouble(), 180.0);
        // The column reversed from 180: its 90 stays ahead, its 0 now points left.
        QCOMPARE(rig.view().target().elbow.height, 60.0 + 120.0);

        when_modal_opens([](QWidget* modal) {
            auto* dialog = qobject_cast<ArmModelDialog*>(modal);
            QVERIFY(dialog);
            // A different length and then a cancel: the 120 taken before has to survive.
            dialog->lengths[1]->setValue(33);
            dialog->reject();
        });
        rig.view_window()->dimensions->trigger();
        QCOMPARE(rig.view().model().lower_mm, 120.0);

        close_window(rig.window.get());
        OpenWindow again = make_window(rig.dialogs);
        QVERIFY(show_active(*again));
        // The view was open when the servo manager closed, so it comes back by itself, already
        // with the kept build.
        QVERIFY(again->arm_view);
        QCOMPARE(again->arm_view->view->model().lower_mm, 120.0);
        QCOMPARE(again->arm_view->view->model().joints[0].offset_deg, 180.0);
    }

    // Placing the grip by its position: a drag of its tip and the keys, over a pty.
    void a_drag_of_the_tip_sends_a_sliders_lines_and_edits_nothing()
    {
        ArmWindowRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.open_view());
        const QPointF tip = rig.side_tip();
        rig.press(tip);
        // Pixels count downwards, so −20 is up. The side drawing lies in the arm's plane, and a
        // drag there needs no turn of the column.
        rig.move(tip + QPointF(0, -20)); // up, in the arm's plane
        rig.release(tip + QPointF(0, -20));
        // The sliders follow, and each servo whose target moved gets a slider's line.
        const std::array<int, 4> targets = rig.servos().target_angles;
        QCOMPARE(targets[0], 90);
        // Which shoulder moves depends on the solve and on rounding to whole degrees, so only one
        // of the two has to change.
        QVERIFY(targets[1] != 90 || targets[2] != 90);
        for (int servo = 0; servo < 4; ++servo)
            QCOMPARE(rig.slider(servo), targets.at(static_cast<std::size_t>(servo)));
        QCOMPARE(rig.pose().targets(), (ArmAngles{90.0, double(targets[1]), double(targets[2]), 90.0}));
        // The expected bytes are built from the resulting targets: a line for each shoulder that
        // left 90, in servo order, and none for one that stayed.
        QByteArray lines;
        for (int servo = 1; servo <= 2; ++servo)
            if (targets.at(static_cast<std::size_t>(servo)) != 90)
                lines += QByteArray::number(servo + 1) + "," + QByteArray::number(targets.at(servo)) + ",50\n";
        QCOMPARE(rig.pty.read_available(), lines);
        QVERIFY(rig.dialogs.boxes.isEmpty());
        // The dashed target follows the pointer; the solid arm what was told.
        QCOMPARE(rig.view().arm_angles(), rig.view().target_angles());
        // No edit of the list: nothing to undo, nothing unsaved.
        QVERIFY(!rig.ui().actions.undo->isEnabled());
        // Dragging moves the servos and not the recorded list, so closing the window afterwards
        // has nothing to ask about.
        QVERIFY(!rig.commands().has_unsaved_changes());
        QVERIFY(rig.entries().isEmpty());
    }

    void a_drag_hands_on_one_set_a_tick_the_newest_winning()
    {
        ArmWindowRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.open_view());
        const QPointF tip = rig.side_tip();
        rig.press(tip);
        // No tick is running yet, so this first move goes out at once and starts one.
        rig.move(tip + QPointF(0, -15));
        // A copy, so it still holds the first set after the targets move on.
        const std::array<int, 4> first = rig.servos().target_angles;
        const QByteArray first_lines = rig.pty.read_available();
        QVERIFY(!first_lines.isEmpty());
        // Within the tick: these wait, the newer in place of the older.
        rig.move(tip + QPointF(-30, -15));
        // The set waits inside the handler: neither the targets nor the wire change until the tick
        // is over.
        QVERIFY(rig.servos().grip_waiting());
        QCOMPARE(rig.servos().target_angles, first);
        // Replaces the waiting set. The one before it is dropped and never reaches the board.
        rig.move(tip + QPointF(-30, 25));
        QCOMPARE(rig.servos().target_angles, first);
        QCOMPARE(rig.pty.read_available(), QByteArray());
        QTRY_VERIFY(!rig.servos().grip_waiting());
        const std::array<int, 4> newest = rig.servos().target_angles;
        // Each servo that differs between the first set and the newest gets one line. Had the set
        // in between gone out too, the pty would hold more than this.
        QByteArray newest_lines;
        for (std::size_t i = 0; i < 4; ++i)
            if (newest[i] != first[i])
                newest_lines += QByteArray::number(int(i) + 1) + "," + QByteArray::number(newest[i]) + ",50\n";
        // Guards the comparison below, which two empty arrays would pass.
        QVERIFY(!newest_lines.isEmpty());
        QCOMPARE(rig.pty.read_available(), newest_lines);
        // A slider moved meanwhile wins over a set still waiting.
        QTRY_VERIFY(!rig.grip_tick_running());
        rig.move(tip + QPointF(-10, 0));
        // The move before it started a new tick, so this one has to wait, which gives the slider a
        // set to beat.
        rig.move(tip + QPointF(10, 10));
        QVERIFY(rig.servos().grip_waiting());
        // Moving a slider drops the waiting set at once, not just when its tick ends.
        rig.slide(0, 60);
        QVERIFY(!rig.servos().grip_waiting());
        rig.release(tip);
        rig.pty.read_available();
        // Two ticks are long enough for a set still waiting to have gone out and undone the
        // slider's 60.
        QTest::qWait(2 * MotionPlanner::kTickMs);
        QCOMPARE(rig.pty.read_available(), QByteArray());
        QCOMPARE(rig.servos().target_angles[0], 60);
    }

    void a_drag_out_of_reach_stops_on_its_boundary_and_says_so()
    {
        ArmWindowRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.open_view());
        const QPointF tip = rig.side_tip();
        rig.press(tip);
        // 250 pixels to the side puts the pointer well past the fully stretched arm.
        rig.move(tip + QPointF(250, 0));
        QCOMPARE(rig.status(), QString("Точка недостижима: захват остановлен на границе"));
        QCOMPARE(rig.ui().message_label->color(), kWarningColor);
        // On the boundary: the arm stretched out from its shoulder, to the whole degree.
        const std::array<int, 4>& held = rig.servos().target_angles;
        // The grip's own opening does not move its tip, so any fourth angle will do here.
        const ArmSpacePoint stretched = grip_position({double(held[0]), double(held[1]), double(held[2]), 0});
        // The shoulder is 60 mm up. At all 90 the tip is 80 mm above it and 120 mm ahead, so the
        // stretched arm measures 80 + 120 = 200 mm. Whole degrees miss that a little, hence the
        // 2.5.
        QVERIFY(std::abs(std::hypot(stretched.x, stretched.y, stretched.z - 60.0) - 200.0) < 2.5);
        const ArmSpacePoint asked = rig.view().asked_grip();
        // The asked point is not rounded to degrees, so it lies on the boundary almost exactly.
        QVERIFY(std::abs(std::hypot(asked.x, asked.y, asked.z - 60.0) - 200.0) < 0.01);
        // With the tick over, the next move is handled at once and the status can be checked right
        // after it.
        QTRY_VERIFY(!rig.grip_tick_running());
        // Back in reach: the line no longer holds.
        rig.move(tip + QPointF(-10, 0));
        QCOMPARE(rig.status(), QString());
        rig.release(tip);
    }

    void the_keys_move_the_grip_and_send_its_lines_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QByteArray>("lines");
        // One degree for a plain arrow. Ctrl makes a step four times as large: 90 − 4 = 86 in the
        // next row, and 90 − 20 = 70 for the grip, whose plain step is 5.
        QTest::newRow("Left") << int(Qt::Key_Left) << int(Qt::NoModifier) << QByteArray("1,91,50\n");
        QTest::newRow("Ctrl+Right") << int(Qt::Key_Right) << int(Qt::ControlModifier) << QByteArray("1,86,50\n");
        QTest::newRow("Home") << int(Qt::Key_Home) << int(Qt::NoModifier) << QByteArray("4,95,50\n");
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << int(Qt::ControlModifier) << QByteArray("4,70,50\n");
        // The shoulders, as the solve of the asked point puts them.
        QTest::newRow("Up") << int(Qt::Key_Up) << int(Qt::NoModifier) << QByteArray();
        // Empty lines tell the test to work out the expected ones itself, as they depend on the
        // solve for both shoulders.
        QTest::newRow("Ctrl+Page Down") << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << QByteArray();
    }

    void the_keys_move_the_grip_and_send_its_lines()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QByteArray, lines);
        ArmWindowRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.show_active());
        QVERIFY(rig.open_view());
        // The view must have the focus, or the arrows would go to another widget.
        QVERIFY(rig.focus_view());
        const ArmAngles home{90, 90, 90, 90};
        if (lines.isEmpty()) {
            // A separate solver with the default arm and settings, started from the same pose,
            // gives the shoulders' angles without going through the window.
            GripJog jog;
            jog.set_arm({}, {});
            // The same steps as the keys: 5 mm outwards for Up, and 20 mm down for Ctrl+Page Down,
            // four times the plain 5.
            const GripJog::Placed placed = key == Qt::Key_Up ? jog.reach_out(5, home) : jog.rise(-20, home);
            for (int servo = 1; servo <= 2; ++servo)
                if (placed.angles.at(static_cast<std::size_t>(servo)) != 90)
                    lines += QByteArray::number(servo + 1) + "," +
                             QByteArray::number(placed.angles.at(static_cast<std::size_t>(servo))) + ",50\n";
            // An empty expectation would also pass if the key did nothing.
            QVERIFY(!lines.isEmpty());
        }
        QTest::keyClick(&rig.view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(rig.pty.read_available(), lines);
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void steps_move_the_asked_point_and_other_moves_reset_it()
    {
        ArmWindowRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.show_active());
        QVERIFY(rig.open_view());
        QVERIFY(rig.focus_view());
        rig.slide(1, 40);
        rig.slide(2, 40);
        // Worked out from the targets 90, 40 and 40; the steps below are counted from this point.
        QCOMPARE(rig.grip_line(), QString("Захват: X 0,0, Y 138,4, Z 19,5 мм"));
        rig.pty.read_available();
        // One 1 mm step alone rounds back to the same whole degrees: nothing goes out.
        QTest::keyClick(&rig.view(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(rig.grip_line(), QString("Захват: X 0,0, Y 139,4, Z 19,5 мм"));
        // The asked point keeps the millimetre although the angles could not follow. Without that,
        // small steps would be rounded away each time and the grip would never leave its place.
        QCOMPARE(rig.pty.read_available(), QByteArray());
        // Four more millimetres take Y from 139.4 to 143.4, and together they are enough to change
        // a whole degree.
        for (int step = 0; step < 4; ++step)
            QTest::keyClick(&rig.view(), Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(rig.grip_line(), QString("Захват: X 0,0, Y 143,4, Z 19,5 мм"));
        // The steps come faster than the tick, so the last set may still be waiting when the loop
        // ends.
        QTRY_VERIFY(!rig.servos().grip_waiting());
        QVERIFY(rig.servos().target_angles != (std::array<int, 4>{90, 40, 40, 90}));
        QVERIFY(!rig.pty.read_available().isEmpty());
        // A slider moves the target: the point is where the targets put the tip again.
        rig.slide(1, 90);
        // After both sliders the point is read from the targets again: 120 ahead and 60 + 80 = 140
        // up. The 5 mm of asked but unreached travel is forgotten.
        rig.slide(2, 90);
        QCOMPARE(rig.grip_line(), QString("Захват: X 0,0, Y 120,0, Z 140,0 мм"));
        QTest::keyClick(&rig.view(), Qt::Key_PageUp);
        QCOMPARE(rig.grip_line(), QString("Захват: X 0,0, Y 120,0, Z 145,0 мм"));
        // "Домой" does as well.
        QTRY_VERIFY(!rig.grip_tick_running());
        // Page Up had raised the asked point to 145; going home puts it back to the 140 of the
        // home pose.
        QTest::keyClick(&rig.view(), Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(rig.grip_line(), QString("Захват: X 0,0, Y 120,0, Z 140,0 мм"));
        // And a command played.
        rig.record({90, 40, 40, 90});
        rig.select(0);
        // Moves the asked point away first, so the line after the command shows that playing it
        // reset the point.
        QTest::keyClick(&rig.view(), Qt::Key_PageUp);
        rig.ui().actions.go_to_pose->trigger();
        // The same pose as at the start of the test, and so the same line again.
        QCOMPARE(rig.grip_line(), QString("Захват: X 0,0, Y 138,4, Z 19,5 мм"));
    }

    void a_release_or_a_lost_focus_sends_nothing_more()
    {
        ArmWindowRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.show_active());
        QVERIFY(rig.open_view());
        QVERIFY(rig.focus_view());
        // Held: the keyboard repeats the press, each repeat one step.
        for (bool repeat : {false, true, true}) {
            // The last argument marks an auto-repeat. keyClick() would send a release after each
            // press, so the held key is built by hand.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier, QString(), repeat);
            QApplication::sendEvent(&rig.view(), &press);
        }
        // Three presses of 5 mm: 140 + 15 = 155. A repeat counts as much as the first press.
        QCOMPARE(rig.grip_line(), QString("Захват: X 0,0, Y 120,0, Z 155,0 мм"));
        // Sets from the held key go out before the release, so the silence checked later is about
        // what follows it.
        QTRY_VERIFY(!rig.servos().grip_waiting());
        const std::array<int, 4> placed = rig.servos().target_angles;
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageUp, Qt::NoModifier);
        QApplication::sendEvent(&rig.view(), &release);
        // The servo manager active again: the view loses the focus.
        rig.window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), rig.window.get());
        QVERIFY(QApplication::focusWidget() != &rig.view());
        // Throws away the lines of the held key; whatever is read after the wait would be new.
        rig.pty.read_available();
        QTest::qWait(3 * MotionPlanner::kTickMs);
        QCOMPARE(rig.pty.read_available(), QByteArray());
        QCOMPARE(rig.servos().target_angles, placed);
    }

    void no_window_key_is_a_key_of_the_grip()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.show_active());
        QVERIFY(rig.open_view());
        QVERIFY(rig.focus_view());
        // Eight keys with four sets of modifiers make 32 combinations. A window shortcut on any of
        // them would take the key before the grip could see it.
        const QList<int> keys{Qt::Key_Left,   Qt::Key_Right,    Qt::Key_Up,   Qt::Key_Down,
                              Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
        const QList<int> held{Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
                              Qt::ShiftModifier | Qt::ControlModifier};
        QList<QKeySequence> grip_keys;
        for (const int key : keys)
            for (const int modifiers : held)
                grip_keys << QKeySequence(key | modifiers);
        const QList<QAction*> window_keys = rig.view_window()->actions();
        // Without a floor on the count, a window with no actions would pass the loop below
        // unchecked.
        QVERIFY(window_keys.size() >= 8);
        for (const QAction* action : window_keys)
            for (const QKeySequence& shortcut : action->shortcuts())
                QVERIFY2(!grip_keys.contains(shortcut), qPrintable(shortcut.toString()));
        // With the view focused, the window's keys still work and the grip's move the grip.
        QTest::keyClick(&rig.view(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(rig.ui().actions.loop->isChecked());
        // With no board there would be a box for each send, so the grip's key is tried with «Без
        // платы» on.
        rig.offline().trigger();
        QTest::keyClick(&rig.view(), Qt::Key_Home);
        // Home opens the grip by its plain step: 90 + 5 = 95.
        QCOMPARE(rig.servos().target_angles[3], 95);
    }

    void the_keyboard_help_shows_the_keys()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.open_view());
        QAction* help = rig.view_window()->keyboard_help;
        QCOMPARE(help->text(), QString("Управление с клавиатуры…"));
        help->trigger();
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QCOMPARE(rig.dialogs.boxes[0].title, QString("Управление с клавиатуры"));
        const QStringList lines = rig.dialogs.boxes[0].text.split('\n');
        // The box shows the same list the view returns, joined by line breaks. Two of its lines
        // are then checked word for word, so the list itself cannot go wrong unnoticed.
        QCOMPARE(lines, ArmView::keyboard_help());
        QCOMPARE(lines.value(0), QString("← / →: колонна влево / вправо на 1°"));
        QCOMPARE(lines.value(3), QString("Home / End: захват открыть / закрыть на 5°"));
    }

    // "Без платы": poses made and played with nothing connected.
    void the_offline_entry_sits_under_the_view_and_starts_off()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        const QList<QAction*> entries = rig.ui().view_menu->actions();
        QCOMPARE(entries.size(), 4); // then a separator and "Язык"
        QCOMPARE(entries[1], &rig.offline());
        QCOMPARE(rig.offline().text(), QString("Без платы"));
        QVERIFY(rig.offline().isCheckable());
        QVERIFY(!rig.offline().isChecked());
        QCOMPARE(rig.connection_line(), QString("Нет соединения"));
        // With the entry off, a missing port is still reported, so the quiet mode is never the
        // default.
        rig.slide(0, 10);
        QCOMPARE(rig.dialogs.texts(), QStringList{"Соединение с портом не установлено."});
    }

    void without_a_port_nothing_is_sent_no_box_opens_and_the_arm_moves()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        rig.offline().trigger();
        QCOMPARE(rig.connection_line(), QString("Без платы: на плату ничего не отправляется"));
        QCOMPARE(rig.connection_color(), QColor("#C05000"));
        QVERIFY(rig.open_view());
        // Five separate moves, as a box for each one is just what the mode has to spare the user.
        for (int step = 1; step <= 5; ++step)
            rig.slide(1, 90 - step);
        QVERIFY(rig.dialogs.boxes.isEmpty());
        QVERIFY(rig.view().known(1));
        // 90 − 5 = 85. The view treats the servo as known, as if a board had taken the line.
        QCOMPARE(rig.view().arm_angles()[1], 85.0);

        rig.record({10, 20, 30, 40});
        rig.select(0);
        // Going to a pose and playing a command are tried one after the other, as each has to pass
        // without a port.
        rig.ui().actions.go_to_pose->trigger();
        QVERIFY(rig.dialogs.boxes.isEmpty());
        QCOMPARE(rig.view().arm_angles(), (ArmAngles{10, 20, 30, 40}));
        rig.record({170, 160, 150, 140});
        rig.select(1);
        rig.ui().actions.play_selected->trigger();
        QVERIFY(rig.dialogs.boxes.isEmpty());
        QCOMPARE(rig.view().arm_angles(), (ArmAngles{170, 160, 150, 140}));
        // The played commands set all four servos, so none is left grey.
        for (int servo = 0; servo < 4; ++servo)
            QVERIFY(rig.view().known(servo));
    }

    void a_closed_port_gets_nothing_either()
    {
        ArmWindowRig rig;
        QVERIFY(rig.connect());
        // The port was open once here, which is another case than never having had one: a refused
        // send gives a different box.
        rig.link().disconnect_port();
        rig.offline().trigger();
        QCOMPARE(rig.connection_line(), QString("Без платы: на плату ничего не отправляется"));
        rig.slide(2, 45);
        QVERIFY(rig.dialogs.boxes.isEmpty());
        // The pose records 45 as told, although the pty must stay empty.
        QCOMPARE(rig.pose().told(2), 45.0);
        QTest::qWait(50);
        QCOMPARE(rig.pty.read_available(), QByteArray());
    }

    void smooth_motion_runs_as_if_a_board_took_every_line()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        rig.ui().smooth_motion_action->setChecked(true);
        rig.offline().trigger();
        QVERIFY(rig.open_view());
        rig.slide(0, 100); // nothing known yet: at once
        QCOMPARE(rig.view().arm_angles()[0], 100.0);
        // The 100 is known now, so this move goes in steps.
        rig.slide(0, 120);
        QVERIFY(rig.servos().motion_running());
        // No step has been taken yet when the slider's call returns; the arm moves only with the
        // ticks.
        QCOMPARE(rig.view().arm_angles()[0], 100.0);
        // Catches the arm on its way, which a jump straight to 120 would never show. The 20
        // degrees take about 0.4 s.
        QTRY_VERIFY(rig.view().arm_angles()[0] > 100.0 && rig.view().arm_angles()[0] < 120.0);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.servos().motion_running(), 10000);
        QCOMPARE(rig.view().arm_angles()[0], 120.0);
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void connecting_turns_it_off_and_lines_reach_the_board_again()
    {
        ArmWindowRig rig;
        rig.offline().trigger();
        rig.slide(3, 20);
        // A real connection ends the mode by itself, and the stored choice changes with it, so the
        // next run does not start without a board.
        QVERIFY(rig.connect());
        QVERIFY(!rig.offline().isChecked());
        QCOMPARE(rig.kept("view/offline").toBool(), false);
        QCOMPARE(rig.connection_line(), "Подключено к " + rig.pty.slave_name());
        QVERIFY(!rig.pose().told(3)); // what the stand-in took, the new board never heard
        rig.slide(3, 25);
        QCOMPARE(rig.pty.read_available(), QByteArray("4,25,50\n"));
        // With the mode off, a closed port is an error again and brings its box back.
        rig.link().disconnect_port();
        rig.slide(3, 30);
        QCOMPARE(rig.dialogs.texts(), QStringList{"Порт закрыт для передачи сигнала."});
    }

    void turning_it_off_gives_the_line_and_the_boxes_back()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        // Switched on and off again, so the state below has to be restored and not merely left
        // untouched.
        rig.offline().trigger();
        rig.offline().trigger();
        QCOMPARE(rig.connection_line(), QString("Нет соединения"));
        QCOMPARE(rig.connection_color(), QColor(Qt::red));
        rig.slide(0, 10);
        QCOMPARE(rig.dialogs.texts(), QStringList{"Соединение с портом не установлено."});
    }

    void the_choice_is_kept_between_runs()
    {
        ArmWindowRig rig(WindowRig::Ports::None);
        rig.offline().trigger();
        close_window(rig.window.get());
        // Checked in the file first, so a failure tells a choice not stored from one not read.
        QCOMPARE(rig.kept("view/offline").toBool(), true);
        OpenWindow again = make_window(rig.dialogs);
        // Holds before the window is shown, unlike the view, which waits for the servo manager to
        // appear.
        QVERIFY(again->ui->actions.offline->isChecked());
        QCOMPARE(again->ui->connection_label->text(), QString("Без платы: на плату ничего не отправляется"));
        // A checked entry is not enough: the mode must work too, so a slider moved with no port
        // opens no box.
        again->ui->angle_sliders[0]->setValue(12);
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }
};

// Makes the program's main() with a QApplication. The include below it brings in the moc code for
// the class above, which has no header of its own.
QTEST_MAIN(ArmViewWindowTest)
#include "tst_arm_view_window.moc"
