/*
 * Drives the servo window over a pseudo-terminal and checks both ends of the link: the bytes that
 * reach the board's side, and the labels, targets, connection line and message boxes the user
 * sees. Most tests build a fresh rig, connect it, move a slider or call a handler, then read the
 * pty's master end. Closing that master stands for pulling the board out, and symbolic links stand
 * for device names that outlast the device behind them. The checks keep apart three states that a
 * failed step must not mix up: no connection yet, an open one, and one that is held but closed.
 * Message boxes are recorded instead of shown, so their number and order are part of what is
 * tested.
 */
#include "StallingReader.h"
#include "TestSupport.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "logic/link/ServoLine.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSerialPort>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

#include <unistd.h>

using namespace test_support;

namespace {

// Only the fixed start of the text. A reason follows it, so the tests compare with startsWith and,
// in one place, check that the box is longer than this prefix.
const QString kSendFailure = QStringLiteral("Произошла ошибка при отправке данных: ");

// The entry `text` of the window's menu `menu`, or nullptr.
QAction* menu_entry(const ServoControllerApp& window, const QString& menu, const QString& text)
{
    // The bar may hold actions with no submenu, for which menu() is null, hence the test before
    // the inner loop. Both texts must match exactly, and the first match wins.
    for (QAction* title : window.menuBar()->actions())
        if (title->text() == menu && title->menu())
            for (QAction* entry : title->menu()->actions())
                if (entry->text() == text)
                    return entry;
    // A missing menu and a missing entry look the same to the caller, which has to check the
    // pointer before it triggers anything.
    return nullptr;
}

// A servo's target for line n of a long run: no two lines alike.
struct NumberedTarget {
    // Servo turns fastest, then angle, then speed, like the digits of a counter: 4 servos by 181
    // angles make 724 lines for each speed, so 72400 numbers in a row give different triples. For
    // n = 725: 725 % 4 + 1 is servo 2, 725 / 4 = 181 wraps to angle 0, and 1 + 725 / 724 is speed
    // 2.
    explicit NumberedTarget(int n) : servo(n % 4 + 1), angle(n / 4 % 181), speed(1 + n / 724 % 100) {}
    // Built with the same helper that gives the expected lines for the last targets, so both
    // halves of the comparison in the stalled board's test have one format.
    QByteArray line() const { return servo_line_bytes(servo, angle, speed); }
    int servo;
    int angle;
    int speed;
};

} // namespace

// Qt Test runs each private slot as a test of its own; a slot whose name ends in _data runs first
// and fills the table, and its partner is then called once for each row. A failed QVERIFY or
// QCOMPARE returns from the slot at once, so clean-up has to sit in destructors, as it does for
// the rig, the ptys and the temporary folders.
class WindowLinkTest : public QObject {
    Q_OBJECT

private slots:
    // A fresh window stands at angle 90 and speed 50, which is where the number a row does not set
    // comes from. A row's value must differ from that start, since QSlider reports no change when
    // it is set to the value it already has.
    void slider_changes_send_their_servo_lines_byte_for_byte_data()
    {
        QTest::addColumn<QString>("slider");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("label");
        // The index counts from zero and the wire from one: index 1 is servo 2.
        QTest::newRow("servo 2 to 135") << "angle" << 1 << 135 << QByteArray("\x32\x2C\x31\x33\x35\x2C\x35\x30\x0A")
                                        << "135°";
        QTest::newRow("angle at its right end") << "angle" << 3 << 180 << QByteArray("4,180,50\n") << "180°";
        QTest::newRow("angle at its left end") << "angle" << 0 << 0 << QByteArray("1,0,50\n") << "0°";
        // There is no line for speed alone: a speed change repeats the servo's current angle, here
        // the starting 90, so the board gets a complete target.
        QTest::newRow("speed carries the angle") << "speed" << 2 << 20 << QByteArray("3,90,20\n") << "20°/с";
        QTest::newRow("speed at its right end") << "speed" << 3 << 100 << QByteArray("4,90,100\n") << "100°/с";
        QTest::newRow("speed at its left end") << "speed" << 0 << 1 << QByteArray("1,90,1\n") << "1°/с";
    }

    void slider_changes_send_their_servo_lines_byte_for_byte()
    {
        QFETCH(QString, slider);
        QFETCH(int, index);
        QFETCH(int, value);
        QFETCH(QByteArray, line);
        QFETCH(QString, label);
        WindowRig rig;
        QVERIFY(rig.connect());
        // One body serves both kinds of slider; this flag picks the slider, its label and the
        // stored target together, so the three checks can't look at different kinds.
        const bool angle = slider == QStringLiteral("angle");
        (angle ? rig.ui().angle_sliders : rig.ui().speed_sliders)[index]->setValue(value);
        // Already on the wire when the change returns: no event loop has run since.
        QCOMPARE(rig.pty.read_available(), line);
        QCOMPARE((angle ? rig.ui().angle_labels : rig.ui().speed_labels)[index]->text(), label);
        // The handler's own target has to follow the slider as well as the label and the wire,
        // because the next line for this servo takes its other number from there.
        QCOMPARE((angle ? rig.window->servo_handler->target_angles : rig.window->servo_handler->target_speeds)[index],
                 value);
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void the_arms_settings_shape_the_wire_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("value");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("label");
        // A reversed servo gets 180 minus the user's angle: 30 goes out as 150 while the label
        // keeps 30.
        QTest::newRow("reversed") << 0 << 30 << QByteArray("1,150,50\n") << "30°";
        // The limit works on the user's side: 10 is raised to the minimum of 20, and the label
        // shows 20 too, unlike the reversal and the trim, which show only on the wire.
        QTest::newRow("under its limit") << 1 << 10 << QByteArray("2,20,50\n") << "20°";
        // 544 + 100.5 / 180 * 1856 = 1580.3
        QTest::newRow("fractional trim in µs") << 2 << 100 << QByteArray("3,1580,50\n") << "100°";
        // Servo 4 has no keys in the settings text below, so this row shows that an arm set up
        // only in part leaves the other servos' lines as they were.
        QTest::newRow("at the defaults") << 3 << 0 << QByteArray("4,0,50\n") << "0°";
    }

    void the_arms_settings_shape_the_wire()
    {
        QFETCH(int, index);
        QFETCH(int, value);
        QFETCH(QByteArray, line);
        QFETCH(QString, label);
        // The settings are handed over when the rig is built, so the window starts with them. Each
        // of the first three servos departs from the plain case in one way, so a wrong line points
        // to one rule: servo 1 is reversed, servo 2 has narrower limits, servo 3 has half a degree
        // of trim.
        WindowRig rig(WindowRig::Ports::Pty, WindowRig::kNoRestartWait +
                                                 "servo1\\min=0\nservo1\\max=180\nservo1\\trim=0\n"
                                                 "servo1\\reversed=true\nservo1\\home=90\n"
                                                 "servo2\\min=20\nservo2\\max=160\nservo2\\trim=0\n"
                                                 "servo2\\reversed=false\nservo2\\home=90\n"
                                                 "servo3\\min=0\nservo3\\max=180\nservo3\\trim=0.5\n"
                                                 "servo3\\reversed=false\nservo3\\home=90\n");
        QVERIFY(rig.connect());
        rig.ui().angle_sliders[index]->setValue(value);
        QCOMPARE(rig.pty.read_available(), line);
        QCOMPARE(rig.ui().angle_labels[index]->text(), label); // the user's angle, as before
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    // The longest line from the sliders is "4,180,100" with its newline, ten bytes; the shortest
    // is "1,0,1" with its newline, six.
    void the_extreme_lines_are_ten_and_six_bytes()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        // Speed goes first, so the angle line after it carries the extreme speed. Each speed
        // change also sends a line of its own with the angle still at 90, which is why four lines
        // are expected and not two.
        rig.ui().speed_sliders[3]->setValue(100);
        rig.ui().angle_sliders[3]->setValue(180);
        rig.ui().speed_sliders[0]->setValue(1);
        rig.ui().angle_sliders[0]->setValue(0);
        QCOMPARE(rig.pty.read_bytes(34), QByteArray("4,90,100\n4,180,100\n1,90,1\n1,0,1\n"));
    }

    void a_position_with_a_fraction_is_cut_toward_zero()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        // 45.7 tells cutting from rounding, which would give 46. The wire, the label and the
        // stored target must all take the same whole number.
        rig.window->servo_handler->update_angle_slider(0, 45.7);
        QCOMPARE(rig.pty.read_available(), QByteArray("1,45,50\n"));
        QCOMPARE(rig.ui().angle_labels[0]->text(), QStringLiteral("45°"));
        QCOMPARE(rig.window->servo_handler->target_angles[0], 45);
    }

    // Sent directly, past the sliders, a value keeps its kind and its size: 90.0 keeps its decimal
    // part, -5 stays whole, and neither -5 nor 1000 is pulled into the sliders' range.
    void loaded_numbers_are_written_as_they_are_held()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        rig.window->servo_handler->send_servo_angle(2, ServoValue(90.0), ServoValue(45.5));
        rig.window->servo_handler->send_servo_angle(3, ServoValue(-5), ServoValue(1000));
        QCOMPARE(rig.pty.read_bytes(22), QByteArray("2,90.0,45.5\n3,-5,1000\n"));
    }

    void every_user_change_arrives_as_one_line_in_order()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        QSlider* slider = rig.ui().angle_sliders[1];
        // Starts at 91 because the slider already stands at 90 and setting that again would send
        // nothing. Reading after each step shows that steps are not merged: 90 changes give 90
        // separate lines.
        for (int value = 91; value <= 180; ++value) {
            slider->setValue(value);
            QCOMPARE(rig.pty.read_available(), QStringLiteral("2,%1,50\n").arg(value).toLatin1());
        }
        // A jump, here from 180 back to 100, sends the end value alone, with no lines for the
        // angles between.
        slider->setValue(100);
        QCOMPARE(rig.pty.read_available(), QByteArray("2,100,50\n"));
        QTest::keyClick(slider, Qt::Key_Left);
        QCOMPARE(rig.pty.read_available(), QByteArray("2,99,50\n"));
        QTest::keyClick(slider, Qt::Key_End);
        QCOMPARE(rig.pty.read_available(), QByteArray("2,180,50\n"));
        // With a board that keeps up, every line is written directly and nothing is left waiting
        // in the queue.
        QCOMPARE(rig.window->servo_handler->command_queue.size(), std::size_t{0});
    }

    // A window that never connected and one whose port was closed refuse with different texts, so
    // the user can tell which of the two it is.
    void sends_are_refused_without_an_open_connection_data()
    {
        QTest::addColumn<bool>("connect_first");
        QTest::addColumn<QString>("box");
        QTest::newRow("no connection") << false << "Соединение с портом не установлено.";
        QTest::newRow("closed connection") << true << "Порт закрыт для передачи сигнала.";
    }

    void sends_are_refused_without_an_open_connection()
    {
        QFETCH(bool, connect_first);
        QFETCH(QString, box);
        WindowRig rig;
        if (connect_first) {
            QVERIFY(rig.connect());
            rig.link().disconnect_port();
        }
        // Two separate gestures, so two boxes: a refusal is reported once for each gesture and
        // isn't silenced by the one before it.
        drag_slider(*rig.ui().angle_sliders[0], 30);
        drag_slider(*rig.ui().speed_sliders[0], 70);
        QCOMPARE(rig.dialogs.texts(), (QStringList{box, box}));
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Ошибка"));
        // A refused send doesn't put the controls back: the label and the stored target stay where
        // the user moved them, and only the wire stays empty.
        QCOMPARE(rig.ui().angle_labels[0]->text(), QStringLiteral("30°"));
        QCOMPARE(rig.window->servo_handler->target_speeds[0], 70);
        QCOMPARE(rig.pty.read_available(20), QByteArray());
    }

    // A box in the middle of a drag would cut it short: the steps move the slider, its label
    // and the target, nothing counts as told, and the one box opens when the gesture ends.
    void a_refused_gesture_opens_one_box_at_its_end_data()
    {
        QTest::addColumn<bool>("speed"); // the speed slider, else the angle slider
        QTest::addColumn<bool>("keys");  // stepped with keys, else dragged
        QTest::addColumn<QString>("label");
        QTest::newRow("angle, dragged") << false << false << "60°";
        QTest::newRow("angle, keys") << false << true << "60°";
        QTest::newRow("speed, dragged") << true << false << "20°/с";
        QTest::newRow("speed, keys") << true << true << "20°/с";
    }

    void a_refused_gesture_opens_one_box_at_its_end()
    {
        QFETCH(bool, speed);
        QFETCH(bool, keys);
        QFETCH(QString, label);
        WindowRig rig(WindowRig::Ports::None);
        QSlider& slider = *(speed ? rig.ui().speed_sliders : rig.ui().angle_sliders)[0];
        // Both sliders travel 30 steps down, the angle from 90 to 60 and the speed from 50 to 20,
        // so a box for each step would show up as 30 of them.
        const int to = speed ? 20 : 60;
        // Marks the handle as held, as a mouse press does. Without it, each setSliderPosition
        // would be a finished change of its own and not a step within one drag.
        if (!keys)
            slider.setSliderDown(true);
        for (int value = slider.value() - 1; value >= to; --value) {
            if (keys)
                QTest::keyClick(&slider, Qt::Key_Left);
            else
                slider.setSliderPosition(value);
        }
        QCOMPARE(slider.value(), to);
        QCOMPARE((speed ? rig.ui().speed_labels : rig.ui().angle_labels)[0]->text(), label);
        // The angle's target is read from the pose, which holds it as a floating-point number,
        // hence the rounding; the speed's is the handler's own whole number.
        QCOMPARE(speed ? rig.servos().target_speeds[0] : qRound(rig.pose().target(0)), to);
        // The pose keeps apart where the user wants the servo and what the board was told. Since
        // no line got out, the second must still be empty.
        QVERIFY(!rig.pose().told(0));
        QVERIFY(rig.dialogs.boxes.isEmpty());
        if (keys) {
            // Keys have no release that ends the series, so the end is a pause after the last one.
            // The event loop has to run for it to be noticed, while the drag below ends inside
            // setSliderDown itself.
            QTRY_COMPARE_WITH_TIMEOUT(rig.dialogs.boxes.size(), 1, 5000); // a second after the last key
        } else {
            slider.setSliderDown(false); // the release
            QCOMPARE(rig.dialogs.boxes.size(), 1);
        }
        QCOMPARE(rig.dialogs.texts(), QStringList{"Соединение с портом не установлено."});
    }

    // A number typed in a value label's box goes as the slider's own step would; Esc is the
    // box's, not the window's "Остановить".
    void a_number_typed_under_a_slider_goes_as_its_step_data()
    {
        QTest::addColumn<bool>("speed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QString>("label");
        QTest::newRow("angle, Enter") << false << int(Qt::Key_Return) << QByteArray("2,37,50\n") << "37°";
        QTest::newRow("speed, Enter") << true << int(Qt::Key_Enter) << QByteArray("2,90,37\n") << "37°/с";
        QTest::newRow("angle, Esc") << false << int(Qt::Key_Escape) << QByteArray() << "90°";
        QTest::newRow("speed, Esc") << true << int(Qt::Key_Escape) << QByteArray() << "50°/с";
    }

    void a_number_typed_under_a_slider_goes_as_its_step()
    {
        QFETCH(bool, speed);
        QFETCH(int, key);
        QFETCH(QByteArray, wire);
        QFETCH(QString, label);
        WindowRig rig;
        // The window must be active for the value's box to get the keyboard focus, which the key
        // press below relies on.
        QVERIFY(rig.show_active());
        QVERIFY(rig.connect());
        // Counts how often the window's stop action fires, since Esc in the box must not reach it.
        // The spy is set up before any key is pressed.
        QSignalSpy stops(rig.ui().actions.stop, &QAction::triggered);
        ValueLabel* value = (speed ? rig.ui().speed_labels : rig.ui().angle_labels)[1];
        QTest::mouseDClick(value, Qt::LeftButton);
        QVERIFY(value->box());
        QTest::keyClicks(value->box(), QStringLiteral("37"));
        // Sent to whichever widget has the focus and not to the box by name, so the test also
        // shows that opening the box moved the focus there.
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        QVERIFY(!value->box());
        QCOMPARE(rig.pty.read_available(200), wire);
        QCOMPARE(value->text(), label);
        // An empty expected line marks the Esc rows: there the slider must still stand at its
        // start, 50 for speed or 90 for angle. The Enter rows must leave it at 37.
        QCOMPARE((speed ? rig.ui().speed_sliders : rig.ui().angle_sliders)[1]->value(),
                 wire.isEmpty() ? (speed ? 50 : 90) : 37);
        QCOMPARE(stops.size(), 0);
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    // Typed with no connection: the entry ends at once, so its box opens at once.
    void a_number_typed_with_no_connection_opens_its_box_at_once()
    {
        WindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.show_active());
        ValueLabel* value = rig.ui().angle_labels[0];
        // Opened by a direct call here; the double click that a user makes is covered by the test
        // before.
        value->open_box();
        QTest::keyClicks(value->box(), QStringLiteral("45"));
        QTest::keyClick(value->box(), Qt::Key_Return);
        QCOMPARE(rig.dialogs.texts(), QStringList{"Соединение с портом не установлено."});
        QCOMPARE(value->text(), QStringLiteral("45°"));
    }

    // A port the list doesn't show may be typed; a link is resolved to its device, a name
    // that doesn't resolve is opened as typed, and none chosen is said as before.
    void a_port_typed_into_the_box_is_opened_a_link_as_its_device_data()
    {
        QTest::addColumn<QString>("typed"); // LINK, DANGLING and DEVICE stand for themselves
        QTest::addColumn<QString>("line");  // the connection line, or how it starts
        QTest::newRow("a link to the device") << "LINK"
                                              << "Подключено к DEVICE";
        QTest::newRow("the device, not listed") << "DEVICE"
                                                << "Подключено к DEVICE";
        QTest::newRow("no such port") << "/dev/kinetra-no-such-port"
                                      << "Ошибка подключения: ";
        QTest::newRow("a link leading nowhere") << "DANGLING"
                                                << "Ошибка подключения: ";
        QTest::newRow("nothing typed") << ""
                                       << "Порт не выбран";
        // Text equal to the placeholder counts as nothing chosen and isn't tried as a device name.
        QTest::newRow("the placeholder") << "Нет доступных портов"
                                         << "Порт не выбран";
    }

    void a_port_typed_into_the_box_is_opened_a_link_as_its_device()
    {
        QFETCH(QString, typed);
        QFETCH(QString, line);
        // Starts with an empty port list, yet the rig still has its pty, so there is a real device
        // that can be reached only by typing it.
        WindowRig rig(WindowRig::Ports::None);
        QComboBox& box = *rig.ui().port_combobox;
        QVERIFY(box.isEditable());
        QCOMPARE(box.insertPolicy(), QComboBox::NoInsert);
        QCOMPARE(box.placeholderText(), QStringLiteral("Нет доступных портов"));
        QCOMPARE(box.count(), 0);
        QTemporaryDir links;
        const QString link = QDir(links.path()).filePath(QStringLiteral("usb-Kinetra-if00"));
        const QString dangling = QDir(links.path()).filePath(QStringLiteral("usb-Gone-if00"));
        // QFile::link takes the target first and the new link's name second.
        QVERIFY(QFile::link(rig.pty.slave_name(), link));
        QVERIFY(QFile::link(QDir(links.path()).filePath(QStringLiteral("none")), dangling));
        const QString device = rig.pty.slave_name();
        typed.replace(QStringLiteral("DANGLING"), dangling)
            .replace(QStringLiteral("LINK"), link)
            .replace(QStringLiteral("DEVICE"), device);
        // The expected line names the device even in the row that types the link, since a typed
        // link is resolved before the port is opened.
        line.replace(QStringLiteral("DEVICE"), device);
        box.setEditText(typed); // as typed: keyClicks takes no Cyrillic
        // Return in an editable combo box would by default add the text to its list; the NoInsert
        // policy checked above is what keeps the count at zero below.
        QTest::keyClick(box.lineEdit(), Qt::Key_Return);
        QCOMPARE(box.count(), 0); // what is typed is not added to the list
        QCOMPARE(box.currentText(), typed);
        rig.link().connect_port();
        const QString shown = rig.ui().connection_label->text();
        QVERIFY2(shown.startsWith(line), qPrintable(shown));
        // The expected text decides whether the port must be open, so each row that fails also
        // checks that no connection was left behind.
        QCOMPARE(rig.link().is_open(), line.startsWith(QStringLiteral("Подключено")));
        if (rig.link().is_open()) {
            rig.ui().angle_sliders[0]->setValue(12);
            QCOMPARE(rig.pty.read_available(), QByteArray("1,12,50\n"));
        }
    }

    void connecting_reports_in_the_connection_line()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Подключено к %1").arg(rig.pty.slave_name()));
        QCOMPARE(rig.ui().connection_label->color(), QColor("green"));
        // The link runs at 9600 baud with 8 data bits, no parity and one stop bit. The board's
        // side must use the same settings, and a pty would pass bytes even if they differed, so
        // they are checked on the port object.
        QCOMPARE(rig.link().ser.link().port()->baudRate(), 9600);
        QCOMPARE(rig.link().ser.link().port()->dataBits(), QSerialPort::Data8);
        QCOMPARE(rig.link().ser.link().port()->parity(), QSerialPort::NoParity);
        QCOMPARE(rig.link().ser.link().port()->stopBits(), QSerialPort::OneStop);
    }

    void a_failed_open_leaves_the_held_connection_as_it_was()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        QSerialPort* held = rig.link().ser.link().port();
        // Added behind the rig's own port, which stays at index 0; index 1 is the one that can't
        // be opened.
        rig.ui().port_combobox->addItem(QStringLiteral("/dev/kinetra-no-such-port"));
        rig.ui().port_combobox->setCurrentIndex(1);
        rig.link().connect_port();
        QVERIFY(rig.ui().connection_label->text().startsWith(QStringLiteral("Ошибка подключения: ")));
        // The prefix is 20 characters long, so this asks for some reason after it and not just the
        // bare heading.
        QVERIFY(rig.ui().connection_label->text().size() > 21);
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));
        // The same port object must still be in use: the new port has to open before the old one
        // is given up. The line sent below shows that it still carries data.
        QCOMPARE(rig.link().ser.link().port(), held);
        rig.ui().angle_sliders[2]->setValue(10);
        QCOMPARE(rig.pty.read_available(), QByteArray("3,10,50\n"));
    }

    void connecting_again_to_the_held_port_reopens_it_data()
    {
        QTest::addColumn<bool>("board_there");
        QTest::newRow("board there") << true;
        QTest::newRow("board gone") << false;
    }

    void connecting_again_to_the_held_port_reopens_it()
    {
        QFETCH(bool, board_there);
        WindowRig rig;
        // The board gone is reached through a name of the test's own: a pty number freed by
        // the unplug may be taken at once by another test's pty, which would then be opened.
        QTemporaryDir devices;
        const QString name = QDir(devices.path()).filePath(QStringLiteral("usb-Kinetra-if00"));
        // Here the link is offered by the port list, and the connection line then shows the link's
        // name as listed; a link typed by hand is shown as its device instead.
        QVERIFY(QFile::link(rig.pty.slave_name(), name));
        *rig.ports = QStringList{name};
        rig.link().refresh_ports();
        QVERIFY(rig.connect());
        // Kept only to compare addresses. After the reconnect the object may be gone, so this
        // pointer must not be dereferenced.
        const QSerialPort* held = rig.link().ser.link().port();
        if (!board_there) {
            // The event loop doesn't run between this and the reconnect, so the window has not yet
            // noticed the loss and still takes its connection for an open one.
            rig.pty.close_master();
            QVERIFY(QFile::remove(name));
        }
        rig.link().connect_port();
        if (board_there) {
            QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Подключено к %1").arg(name));
            QCOMPARE(rig.ui().connection_label->color(), QColor("green"));
            // A new object shows that the port really was opened again and that the request wasn't
            // skipped because the same name was already connected.
            QVERIFY(rig.link().ser.link().port() != held);
            QVERIFY(rig.link().is_open());
            rig.ui().angle_sliders[0]->setValue(11);
            QCOMPARE(rig.pty.read_available(), QByteArray("1,11,50\n"));
        } else {
            const QString line = rig.ui().connection_label->text();
            QVERIFY2(line.startsWith(QStringLiteral("Ошибка подключения: ")) && line.size() > 21, qPrintable(line));
            QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));
            // Reopening the held port has to close it first, so a failure leaves a connection that
            // is held but closed. That is why the next drag reports a closed port and not a
            // missing connection.
            QVERIFY(rig.link().has_connection());
            QVERIFY(!rig.link().is_open());
            drag_slider(*rig.ui().angle_sliders[0], 11);
            QCOMPARE(rig.dialogs.texts(), QStringList{"Порт закрыт для передачи сигнала."});
        }
    }

    void connecting_to_a_second_port_releases_the_first()
    {
        WindowRig rig;
        PtyPair second;
        QVERIFY(rig.connect());
        // Checked before the switch too: the release seen afterwards means something only if the
        // first port was really held until then.
        QVERIFY(!rig.pty.slave_released(50));
        rig.ui().port_combobox->addItem(second.slave_name());
        rig.ui().port_combobox->setCurrentIndex(1);
        rig.link().connect_port();
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Подключено к %1").arg(second.slave_name()));
        QVERIFY(rig.pty.slave_released());
        rig.ui().angle_sliders[0]->setValue(12);
        QCOMPARE(second.read_available(), QByteArray("1,12,50\n"));
    }

    void disconnect_closes_only_an_open_connection()
    {
        WindowRig rig;
        // Three calls from three states: with no connection it says so, with an open one it closes
        // the port and keeps the connection object, and with one already closed it does nothing.
        rig.link().disconnect_port();
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Нет соединения"));
        QVERIFY(!rig.link().has_connection());

        QVERIFY(rig.connect());
        rig.link().disconnect_port();
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Порт отключен"));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::black));
        QVERIFY(rig.link().has_connection());
        QVERIFY(!rig.link().is_open());
        QVERIFY(rig.pty.slave_released());

        // A text that the handler never writes. If it is still there after the second disconnect,
        // the call left the line alone and didn't just write the same words again.
        rig.ui().connection_label->show_text(QStringLiteral("marker"), Qt::blue);
        rig.link().disconnect_port();
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("marker"));
    }

    void reconnect_opens_the_given_port_or_keeps_the_held_state()
    {
        WindowRig rig;
        // Failing with nothing held must not leave a half-made connection; the later failure, with
        // a closed one held, must not drop that one either. The box text at the end tells the two
        // states apart.
        QVERIFY(!rig.link().reconnect_port(QStringLiteral("/dev/kinetra-no-such-port")));
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Не удалось переподключиться"));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));
        QVERIFY(!rig.link().has_connection());

        QVERIFY(rig.link().reconnect_port(rig.pty.slave_name()));
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Подключено к %1").arg(rig.pty.slave_name()));
        rig.link().disconnect_port();
        QVERIFY(!rig.link().reconnect_port(QStringLiteral("/dev/kinetra-no-such-port")));
        QVERIFY(rig.link().has_connection());
        drag_slider(*rig.ui().angle_sliders[0], 5);
        QCOMPARE(rig.dialogs.texts(), QStringList{"Порт закрыт для передачи сигнала."});
    }

    void refresh_fills_the_port_list_and_leaves_the_connection_alone()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        *rig.ports = QStringList{QStringLiteral("/dev/ttyUSB7"), rig.pty.slave_name()};
        rig.link().refresh_ports();
        QCOMPARE(rig.ui().port_combobox->count(), 2);
        // Refreshing selects the first port found, although the connected one is second in the
        // list. The selection matters only for the next connect, so the line sent below still goes
        // to the connected board.
        QCOMPARE(rig.ui().port_combobox->currentText(), QStringLiteral("/dev/ttyUSB7"));
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Список портов обновлен"));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::black));
        rig.ui().angle_sliders[3]->setValue(1);
        QCOMPARE(rig.pty.read_available(), QByteArray("4,1,50\n"));

        rig.ports->clear();
        rig.link().refresh_ports();
        QCOMPARE(rig.ui().port_combobox->count(), 0);
        // With no ports the current index is -1 and the combo box shows its placeholder;
        // connecting from there must say that no port is chosen and not try an empty name.
        QCOMPARE(rig.ui().port_combobox->currentIndex(), -1);
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Нет доступных портов"));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));
        rig.link().connect_port();
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Порт не выбран"));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));
    }

    void a_listing_started_early_fills_the_window_once_and_refresh_lists_afresh()
    {
        AppFolder app;
        RecordingDialogs dialogs;
        std::atomic<int> listings{0};
        // Each listing gives another name, ttyACM0, then ttyACM1, then ttyACM2, so the name on
        // screen tells which listing it came from. The counter is atomic, so the lister may be
        // called on another thread, and it is declared before the window that uses it, so it
        // outlives the window.
        const PortLister counted = [&listings] { return QStringList{QStringLiteral("/dev/ttyACM%1").arg(listings++)}; };
        // The wrapped lister hands out the result of the listing already started on its first call
        // and lists anew on each later one. The window takes the first result while it is built,
        // hence one listing in all at that point.
        PortLister early = SerialHandler::listing_started_now(counted);
        ServoControllerApp window(dialogs, std::move(early));
        QCOMPARE(window.ui->port_combobox->currentText(), QStringLiteral("/dev/ttyACM0"));
        QCOMPARE(listings.load(), 1);
        window.serial_handler->refresh_ports();
        QCOMPARE(window.ui->port_combobox->currentText(), QStringLiteral("/dev/ttyACM1"));
        window.serial_handler->refresh_ports();
        QCOMPARE(window.ui->port_combobox->currentText(), QStringLiteral("/dev/ttyACM2"));
    }

    void an_unplugged_board_closes_the_link_after_one_failure_box()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        rig.pty.close_master();
        // The first send after the loss fails with the reason, closes the port and turns the line
        // red. The next drag finds the port closed and gets the other text, so the failure itself
        // is reported once.
        drag_slider(*rig.ui().angle_sliders[0], 40);
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY2(rig.dialogs.boxes[0].text.startsWith(kSendFailure), qPrintable(rig.dialogs.boxes[0].text));
        QVERIFY(rig.dialogs.boxes[0].text.size() > kSendFailure.size());
        QVERIFY(!rig.link().is_open());
        QCOMPARE(rig.ui().connection_label->text(),
                 QStringLiteral("Соединение потеряно: %1").arg(rig.pty.slave_name()));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));
        drag_slider(*rig.ui().angle_sliders[0], 41);
        // value(1) gives an empty string when there is no second box, so a missing box fails the
        // comparison instead of reading past the end of the list.
        QCOMPARE(rig.dialogs.texts().value(1), QStringLiteral("Порт закрыт для передачи сигнала."));
        QCOMPARE(rig.ui().angle_labels[0]->text(), QStringLiteral("41°"));

        // The lost lines never follow a later one onto a working port.
        PtyPair replacement;
        QVERIFY(rig.link().reconnect_port(replacement.slave_name()));
        rig.ui().angle_sliders[0]->setValue(42);
        // Asks for nine bytes although the line has eight: if the lost lines for 40 or 41 had been
        // kept, their bytes would show up here.
        QCOMPARE(replacement.read_bytes(9, 300), QByteArray("1,42,50\n"));
    }

    void a_board_plugged_in_again_under_its_name_connects_again()
    {
        WindowRig rig;
        // The device name stays while the pty behind it changes, as a board's does when it
        // is pulled out and plugged in again.
        QTemporaryDir devices;
        const QString name = QDir(devices.path()).filePath(QStringLiteral("ttyKinetra%1").arg(getpid()));
        QVERIFY(QFile::link(rig.pty.slave_name(), name));
        *rig.ports = QStringList{name};
        rig.link().refresh_ports();
        QVERIFY(rig.connect());
        rig.ui().angle_sliders[1]->setValue(20);
        QCOMPARE(rig.pty.read_available(), QByteArray("2,20,50\n"));

        rig.pty.close_master(); // pulled out between two drags
        drag_slider(*rig.ui().angle_sliders[1], 21);
        drag_slider(*rig.ui().angle_sliders[1], 22);
        QCOMPARE(rig.dialogs.boxes.size(), 2);
        QVERIFY(rig.dialogs.boxes[0].text.startsWith(kSendFailure));
        QCOMPARE(rig.dialogs.boxes[1].text, QStringLiteral("Порт закрыт для передачи сигнала."));
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Соединение потеряно: %1").arg(name));

        PtyPair plugged_in;
        // QFile::link doesn't replace an existing name, so the old link has to go before the new
        // pty can take it over.
        QVERIFY(QFile::remove(name));
        QVERIFY(QFile::link(plugged_in.slave_name(), name));
        // The list isn't refreshed first: the name in it is still right, and connecting must look
        // up afresh what stands behind it.
        rig.link().connect_port();
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Подключено к %1").arg(name));
        QCOMPARE(rig.ui().connection_label->color(), QColor("green"));
        rig.ui().angle_sliders[1]->setValue(23);
        QCOMPARE(plugged_in.read_bytes(8), QByteArray("2,23,50\n"));
    }

    void an_unplugged_board_during_automatic_playback_ends_the_run_cleanly()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        // Three stored commands, so that the run still has some left when the board goes after the
        // first one.
        for (int i = 0; i < 3; ++i)
            rig.window->command_manager->add_command();
        rig.ui().delay_entry->setText(QStringLiteral("50"));
        rig.window->command_manager->auto_play();
        // The first command's four lines go out as the run starts, one for each servo. Reading
        // them here makes sure that the loss falls in the middle of the run and not before it.
        QCOMPARE(rig.pty.read_available(), QByteArray("1,90,50\n2,90,50\n3,90,50\n4,90,50\n"));
        rig.pty.close_master();
        QTRY_VERIFY(!rig.window->command_manager->auto_play_running());
        // The first failure ends the run: one box, and none for the lines it had left. The
        // unplug is noticed between two commands, closing the port, or by the send after it.
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY(rig.dialogs.boxes[0].text.startsWith(kSendFailure) ||
                rig.dialogs.boxes[0].text == QStringLiteral("Порт закрыт для передачи сигнала."));
        QCOMPARE(rig.ui().message_label->text(), QStringLiteral("Автовоспроизведение остановлено"));
        QCOMPARE(rig.ui().connection_label->text(),
                 QStringLiteral("Соединение потеряно: %1").arg(rig.pty.slave_name()));
        // Leaves time for a timer that was still running to fire: a further command of the ended
        // run would open a second box.
        QTest::qWait(100);
        QCOMPARE(rig.dialogs.boxes.size(), 1);
    }

    void a_port_held_by_another_program_is_reported_and_nothing_changes()
    {
        WindowRig rig;
        // Takes the port before the window tries it. Nothing was connected earlier, so the failed
        // attempt must leave the window with no connection at all.
        PortHolder holder(rig.pty.slave_name());
        QVERIFY(holder.holding());
        rig.link().connect_port();
        holder.release();
        QVERIFY2(rig.ui().connection_label->text().startsWith(QStringLiteral("Ошибка подключения: ")),
                 qPrintable(rig.ui().connection_label->text()));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));
        QVERIFY(!rig.link().has_connection());
    }

    void changes_while_a_failure_box_is_open_do_not_stack_boxes()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        rig.pty.close_master();
        QSlider* slider = rig.ui().angle_sliders[1];
        // A slider held on its groove keeps stepping inside the box's own event loop.
        rig.dialogs.while_open = [slider](const RecordingDialogs::Shown&) {
            for (int step = 0; step < 5; ++step)
                slider->setValue(slider->value() + 1);
        };
        drag_slider(*slider, 100);
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QCOMPARE(rig.ui().angle_labels[1]->text(), QStringLiteral("105°"));
        // Taken away so that the next drag is a plain one. Its box shows that the silence lasts
        // only while a box is open.
        rig.dialogs.while_open = nullptr;
        drag_slider(*slider, 110);
        QCOMPARE(rig.dialogs.boxes.size(), 2);
    }

    void a_board_that_stops_reading_gets_whole_lines_and_then_the_latest_targets()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        const QString connected = rig.ui().connection_label->text();
        // The reader leaves the pty unread at first, so the buffers fill up and the window's
        // writes start to be refused, and then it reads on and collects what arrives.
        StallingReader board(rig.pty, 3000);
        QList<QByteArray> taken;
        // Sends until the first box shows that the board takes no more. The upper bound only keeps
        // the loop from running for ever if that box never comes.
        for (int n = 0; rig.dialogs.boxes.isEmpty() && n < 1000000; ++n) {
            const NumberedTarget target(n);
            // True means that the line was accepted for sending, so exactly these lines must
            // arrive, whole and in order. The refused line that opens the box isn't recorded; a
            // later target for its servo replaces it.
            if (rig.servos().send_servo_angle(target.servo, target.angle, target.speed))
                taken << target.line();
        }
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY2(rig.dialogs.boxes[0].text.startsWith(kSendFailure), qPrintable(rig.dialogs.boxes[0].text));
        QCOMPARE(rig.ui().connection_label->text(),
                 QStringLiteral("Плата не принимает данные: %1").arg(rig.pty.slave_name()));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));

        // Meanwhile the user goes on: each servo's last target is what the board must get.
        QList<QByteArray> latest;
        for (int servo = 1; servo <= 4; ++servo) {
            // Refused sends are kept as one target for each servo, the later replacing the
            // earlier. Servo 1 is asked for 11 at speed 20 and then 101 at speed 31, and only the
            // second may reach the board.
            QVERIFY(!rig.servos().send_servo_angle(servo, 10 + servo, 20));
            QVERIFY(!rig.servos().send_servo_angle(servo, 100 + servo, 30 + servo));
            latest << servo_line_bytes(servo, 100 + servo, 30 + servo);
        }
        QCOMPARE(rig.dialogs.boxes.size(), 1);

        // Waiting runs the event loop, which lets the held lines out once the board reads again.
        // The old text coming back shows that the window recovered without a reconnect.
        QTRY_COMPARE_WITH_TIMEOUT(rig.ui().connection_label->text(), connected, 20000);
        QCOMPARE(rig.ui().connection_label->color(), QColor("green"));
        // Everything accepted before the stall comes first, then one line for each servo in servo
        // order. A torn line, a lost one or an outdated target would break the equality.
        QCOMPARE(test_support::lines_of(board.finish()), taken + latest);
        QCOMPARE(rig.servos().command_queue.size(), std::size_t{0});
        // The arm view's solid arm stands where those last lines put the servos.
        for (int servo = 1; servo <= 4; ++servo)
            QCOMPARE(rig.pose().told(servo - 1), std::optional<double>(100 + servo));
    }

    void an_unplug_while_idle_is_noticed_without_a_send_data()
    {
        QTest::addColumn<bool>("through_a_link");
        QTest::newRow("device node") << false;
        QTest::newRow("link to the device node") << true;
    }

    void an_unplug_while_idle_is_noticed_without_a_send()
    {
        QFETCH(bool, through_a_link);
        WindowRig rig;
        QTemporaryDir devices;
        QString name = rig.pty.slave_name();
        if (through_a_link) {
            // As /dev/serial/by-id names a board: the link stays when the board goes.
            name = QDir(devices.path()).filePath(QStringLiteral("usb-Kinetra-if00"));
            QVERIFY(QFile::link(rig.pty.slave_name(), name));
            *rig.ports = QStringList{name};
            rig.link().refresh_ports();
        }
        QVERIFY(rig.connect());
        rig.pty.close_master();
        // Nothing is sent here: only the event loop runs, so the loss has to be noticed by the
        // window itself.
        QTRY_COMPARE(rig.ui().connection_label->text(), QStringLiteral("Соединение потеряно: %1").arg(name));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));
        QVERIFY(!rig.link().is_open());
        // The user did nothing that failed, so the connection line alone tells of the loss; a box
        // comes only with the drag below.
        QVERIFY(rig.dialogs.boxes.isEmpty());
        drag_slider(*rig.ui().angle_sliders[0], 40);
        QCOMPARE(rig.dialogs.texts(), QStringList{"Порт закрыт для передачи сигнала."});
    }

    void another_device_coming_and_going_leaves_the_connection_alone()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        {
            PtyPair other;
            // Runs the event loop while the other pty exists, so its arrival can be handled; the
            // wait after the block does the same for its departure.
            QTest::qWait(100);
        }
        QTest::qWait(200);
        QVERIFY(rig.link().is_open());
        QCOMPARE(rig.ui().connection_label->color(), QColor("green"));
        rig.ui().angle_sliders[0]->setValue(41);
        QCOMPARE(rig.pty.read_available(1000), QByteArray("1,41,50\n"));
    }

    void the_board_menu_connects_and_disconnects()
    {
        WindowRig rig;
        QStringList titles;
        for (QAction* title : rig.window->menuBar()->actions())
            titles << title->text();
        // The board's menu must stand directly before the playback menu.
        QCOMPARE(titles.indexOf(QStringLiteral("Плата")) + 1, titles.indexOf(QStringLiteral("Воспроизведение")));
        QAction* connect = menu_entry(*rig.window, QStringLiteral("Плата"), QStringLiteral("Подключиться"));
        QAction* disconnect = menu_entry(*rig.window, QStringLiteral("Плата"), QStringLiteral("Отключиться"));
        QVERIFY(connect && disconnect);

        connect->trigger();
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Подключено к %1").arg(rig.pty.slave_name()));
        QCOMPARE(rig.ui().connection_label->color(), QColor("green"));
        rig.ui().angle_sliders[0]->setValue(30);
        QCOMPARE(rig.pty.read_available(), QByteArray("1,30,50\n"));

        disconnect->trigger();
        // The menu entry ends with its own red text, unlike disconnect_port called directly, which
        // leaves "Порт отключен" in black.
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Отключено"));
        QCOMPARE(rig.ui().connection_label->color(), QColor(Qt::red));
        QVERIFY(rig.pty.slave_released());
        drag_slider(*rig.ui().angle_sliders[0], 31);
        QCOMPARE(rig.dialogs.texts(), QStringList{"Порт закрыт для передачи сигнала."});

        // Closing the port is no loss of the board: no word of one follows.
        QTest::qWait(200);
        QCOMPARE(rig.ui().connection_label->text(), QStringLiteral("Отключено"));
        // Connecting again after a disconnect from the menu must work like the first time, with
        // the sliders' lines going out at once.
        connect->trigger();
        rig.ui().angle_sliders[0]->setValue(32);
        QCOMPARE(rig.pty.read_available(1000), QByteArray("1,32,50\n"));
    }

    void closing_the_window_frees_the_port()
    {
        WindowRig rig;
        QVERIFY(rig.connect());
        QVERIFY(!rig.pty.slave_released(50));
        rig.window->show();
        close_window(rig.window.get());
        // Closing must destroy the window and not just hide it, since the port is let go along
        // with the objects that hold it.
        QVERIFY(!rig.window);
        QVERIFY(rig.pty.slave_released());
    }
};

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file, so its generated code has to be
// compiled here, after the class.
QTEST_MAIN(WindowLinkTest)
#include "tst_window_link.moc"
