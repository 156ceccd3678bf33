// "Настройка манипулятора" in the real window: what OK keeps and what Cancel leaves, the
// checks of a row, reset, export and import.
#include "SmoothRamp.h"
#include "StallingReader.h"
#include "TestSupport.h"

#include "gui/servo_manager/ArmViewWindow.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/ArmSettingsDialog.h"
#include "gui/widgets/ArmView.h"
#include "gui/widgets/StatusLine.h"
#include "logic/arm/ArmModelSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace test_support;

namespace {

// Adds to the window rig the way into a modal dialog. The entry's trigger() blocks while the
// dialog is open, so whatever a test does with it goes in as a callback, and what the window kept
// is checked once in_dialog has returned.
struct DialogRig : WindowRig {
    using WindowRig::WindowRig;
    // Opens the dialog from its menu entry and runs `use` on it while it is open.
    void in_dialog(const std::function<void(ArmSettingsDialog&)>& use) const
    {
        // Captured by reference together with `use`, so the callback has to run before trigger()
        // returns. The check at the end relies on the same order.
        bool seen = false;
        when_modal_opens([&](QWidget* modal) {
            auto* dialog = qobject_cast<ArmSettingsDialog*>(modal);
            seen = dialog != nullptr;
            // Another kind of modal is closed here, since otherwise trigger() would never return
            // and the test would hang. `seen` stays false and the check below fails.
            if (!dialog) {
                modal->close();
                return;
            }
            use(*dialog);
            // A callback that clicked ОК or Отмена has hidden the dialog already. One that only
            // looked, or whose ОК was refused, leaves it open, and it is then cancelled. A failed
            // check inside `use` returns from that lambda alone, so this still runs.
            if (dialog->isVisible())
                dialog->reject();
        });
        ui().actions.arm_settings->trigger();
        // A failed QVERIFY returns from in_dialog only; the calling test is marked as failed but
        // runs on.
        QVERIFY(seen);
    }
    // Moves all four sliders and returns what reached the pty. The angles differ from each other
    // and from the starting 90, so setValue() reports a change for each servo, and swapped servos
    // would show in the bytes.
    QByteArray slider_lines()
    {
        // Gives 40, 41, 42 and 43, all inside the 20 to 160 that change_some sets on the second
        // row.
        for (int i = 0; i < 4; ++i)
            ui().angle_sliders[static_cast<std::size_t>(i)]->setValue(40 + i);
        return pty.read_available();
    }
};

// Makes through the widgets the edits that changed_settings() states as data. The two must be
// altered together, as the tests compare one with the other. The edits are spread over the rows,
// so a value landing in the wrong row shows.
void change_some(ArmSettingsDialog& dialog)
{
    dialog.rows[0].reversed->setChecked(true);
    // The row's home stays at its default 90, inside 20 to 160, so ОК accepts the row.
    dialog.rows[1].min->setValue(20);
    dialog.rows[1].max->setValue(160);
    dialog.rows[2].trim->setValue(0.5);
    dialog.rows[3].home->setValue(120);
    dialog.restart_box->setValue(300);
    dialog.home_on_connect_box->setChecked(true);
}

// The defaults, but for the rig's wait of none.
ArmSettings rig_defaults()
{
    ArmSettings settings;
    // Zero differs from the default, which the box shows as «авто». A dialog just opened in the
    // rig therefore equals this, while one that was reset equals a plain ArmSettings.
    settings.restart_ms = 0;
    return settings;
}

// The expected outcome of change_some, built without the dialog. It sets the restart wait itself,
// so it holds whether the dialog began at the rig's zero or at the default.
ArmSettings changed_settings()
{
    ArmSettings settings;
    settings.servos[0].reversed = true;
    settings.servos[1].min = 20;
    settings.servos[1].max = 160;
    // 0.5 is exact in binary, so the trim compares equal after a trip through the spin box, the
    // settings or a JSON file.
    settings.servos[2].trim = 0.5;
    settings.servos[3].home = 120;
    settings.restart_ms = 300;
    settings.home_on_connect = true;
    return settings;
}

// Joins one default servo object per servo with commas, without the array's brackets: the caller
// writes those. It keeps the servos part of a test file valid, so that the file is refused for
// something else.
QByteArray four_default_servos()
{
    QByteArrayList servos;
    for (int i = 0; i < ArmSettings::kServos; ++i)
        servos << R"({"min": 0, "max": 180, "trim": 0, "reversed": false, "home": 90})";
    return servos.join(", ");
}

} // namespace

// Each test slot makes a rig of its own, so no test depends on what another one kept. A slot
// ending in _data supplies the rows for the test of the same name without the suffix.
class ArmSettingsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void the_entry_ends_the_edit_menu_after_a_separator()
    {
        DialogRig rig;
        const QList<QAction*> entries = rig.ui().edit_menu->actions();
        QCOMPARE(entries.last(), rig.ui().actions.arm_settings);
        // Second from the end, so the separator stands directly above the entry checked as the
        // last one.
        QVERIFY(entries[entries.size() - 2]->isSeparator());
        QCOMPARE(rig.ui().actions.arm_settings->text(), QStringLiteral("Настройка манипулятора…"));
    }

    void it_opens_at_the_defaults_with_its_rows_and_buttons()
    {
        DialogRig rig;
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Настройка манипулятора"));
            QCOMPARE(dialog.settings(), rig_defaults());
            // The rig starts with a wait of 0, so «авто» appears only after a reset puts the
            // default back.
            dialog.reset_button->click();
            QCOMPARE(dialog.restart_box->text(), QStringLiteral("авто"));
            // The texts are UTF-8 bytes and are converted for the lookup. The raw text is also the
            // failure message, so a missing label is named.
            for (const char* text :
                 {"Колонна", "Левое плечо", "Правое плечо", "Захват", "Минимум, °", "Максимум, °", "Поправка, °",
                  "Обратное направление", "Домашний угол, °", "Ожидание перезапуска платы, мс"})
                QVERIFY2(find_by_text<QLabel>(&dialog, QString::fromUtf8(text)), text);
            for (const char* text : {"ОК", "Отмена", "Сбросить", "Экспорт…", "Импорт…"})
                QVERIFY2(find_by_text<QPushButton>(&dialog, QString::fromUtf8(text)), text);
            // One row stands for the others here: a trim of up to 30 degrees either way, in steps
            // of a tenth.
            QCOMPARE(dialog.rows[0].trim->minimum(), -30.0);
            QCOMPARE(dialog.rows[0].trim->maximum(), 30.0);
            QCOMPARE(dialog.rows[0].trim->singleStep(), 0.1);
        });
    }

    // The box's roles alone would put the file and reset buttons beside ОК; they stand apart.
    void the_file_and_reset_buttons_stand_on_the_left_and_ok_cancel_in_the_box_on_the_right()
    {
        DialogRig rig;
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            const auto* box = dialog.findChild<QDialogButtonBox*>();
            QVERIFY(box);
            // x() counts from a widget's own parent, and the buttons do not share one. Mapping
            // each to the dialog gives positions that can be compared.
            const auto left_of = [&](const QWidget* button) { return button->mapTo(&dialog, QPoint()).x(); };
            // The end of the button before. Each next one must start at or past it, which checks
            // the order export, import, reset and that they do not overlap.
            int right_edge = 0;
            for (const QPushButton* button : {dialog.export_button, dialog.import_button, dialog.reset_button}) {
                QVERIFY2(!box->isAncestorOf(button), qPrintable(button->text()));
                QVERIFY2(left_of(button) >= right_edge, qPrintable(button->text()));
                right_edge = left_of(button) + button->width();
            }
            // After the loop this is the end of the reset button, so the whole group lies in the
            // left half.
            QVERIFY(right_edge < dialog.width() / 2);
            for (const char* text : {"ОК", "Отмена"}) {
                const QPushButton* button = find_by_text<QPushButton>(&dialog, QString::fromUtf8(text));
                QVERIFY2(box->isAncestorOf(button), text);
                QVERIFY2(left_of(button) > dialog.width() / 2, text);
            }
            // ОК and Отмена are the whole box. A button added to it with some role would be placed
            // by the platform's layout instead.
            QCOMPARE(box->buttons().size(), 2);
        });
    }

    // Off at first, under going home; checking either unchecks the other, and OK keeps it.
    void after_connecting_the_arm_goes_home_or_to_the_sliders_pose_not_both()
    {
        DialogRig rig;
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            QCheckBox* home = dialog.home_on_connect_box;
            QCheckBox* sliders = dialog.sliders_on_connect_box;
            QCOMPARE(sliders->text(), QStringLiteral("Отправить позу слайдеров после подключения"));
            QVERIFY(!sliders->isChecked());
            // The next index in the dialog's layout means directly below, with nothing in between.
            QCOMPARE(dialog.layout()->indexOf(sliders), dialog.layout()->indexOf(home) + 1);
            // Home is checked first so that checking the sliders box has something to undo. The
            // reverse is tried next, then the sliders box is left checked for ОК to keep.
            home->setChecked(true);
            sliders->setChecked(true);
            QVERIFY(!home->isChecked());
            QVERIFY(dialog.settings().sliders_on_connect && !dialog.settings().home_on_connect);
            home->setChecked(true);
            QVERIFY(!sliders->isChecked());
            sliders->setChecked(true);
            find_by_text<QPushButton>(&dialog, QStringLiteral("ОК"))->click();
        });
        QVERIFY(rig.servos().arm_settings().sliders_on_connect);
        QVERIFY(!rig.servos().arm_settings().home_on_connect);
        // Read from the file itself, so the choice is shown to be stored and not only held by the
        // running handler.
        QCOMPARE(QSettings(rig.app.file(QStringLiteral("user-settings/Kinetra/ServoManager.ini")), QSettings::IniFormat)
                     .value(QStringLiteral("arm/sliders_on_connect"))
                     .toBool(),
                 true);
        // Opened again, the dialog starts from the kept choice. Reset clears it in the dialog
        // only, as in_dialog then cancels.
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            QVERIFY(dialog.sliders_on_connect_box->isChecked());
            dialog.reset_button->click();
            QVERIFY(!dialog.sliders_on_connect_box->isChecked());
        });
    }

    void ok_keeps_the_settings_and_sends_nothing()
    {
        DialogRig rig;
        // Connected first, so that a line sent on ОК would show up on the pty.
        QVERIFY(rig.connect());
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            change_some(dialog);
            find_by_text<QPushButton>(&dialog, QStringLiteral("ОК"))->click();
            QVERIFY(!dialog.isVisible());
        });
        QCOMPARE(rig.servos().arm_settings(), changed_settings());
        // The slider takes over the new minimum as soon as ОК is clicked, without a restart.
        QCOMPARE(rig.ui().angle_sliders[1]->minimum(), 20);
        // No slider was moved before ОК here. The next test moves them first, and there ОК does
        // start a motion.
        QCOMPARE(rig.pty.read_available(100), QByteArray()); // nothing on OK
        rig.in_dialog([](ArmSettingsDialog& dialog) { QCOMPARE(dialog.settings(), changed_settings()); });
        // Kept for the next window too.
        const OpenWindow next = make_window(rig.dialogs);
        // A second window builds its own handler, so equal settings here must have come from
        // storage.
        QCOMPARE(next->servo_handler->arm_settings(), changed_settings());
    }

    // Both rows expect the same steps: the menu's smooth motion must make no difference to this
    // move.
    void ok_moves_each_servo_whose_line_it_changes_at_the_servos_speed_data()
    {
        QTest::addColumn<bool>("smooth");
        QTest::newRow("smooth motion on") << true;
        QTest::newRow("smooth motion off") << false;
    }

    // The column at 100 stands on the wire's 100 too; reversed, its 100 is the wire's 80. It goes
    // there in steps at its 50 °/s, whether smooth motion is on or not: turned round at once,
    // a servo would cross its range at full speed.
    void ok_moves_each_servo_whose_line_it_changes_at_the_servos_speed()
    {
        QFETCH(bool, smooth);
        DialogRig rig;
        rig.ui().smooth_motion_action->setChecked(smooth);
        QVERIFY(rig.connect());
        // The column and the grip are both sent before the dialog opens. Only the column's row is
        // changed later, so the grip shows that an unchanged servo gets no line.
        rig.ui().angle_sliders[0]->setValue(100);
        rig.ui().angle_sliders[3]->setValue(60);
        // The motion has to end before the pty is drained. Steps still on their way would
        // otherwise be counted among the lines that ОК causes.
        QTRY_VERIFY(!rig.servos().motion_running());
        rig.pty.read_available(200);
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            dialog.rows[0].reversed->setChecked(true);
            find_by_text<QPushButton>(&dialog, QStringLiteral("ОК"))->click();
        });
        QCOMPARE(rig.status(), QStringLiteral("Настройка применена: сервоприводы переходят в новое положение"));
        // From 100 to 80 at 50 °/s takes about 0.4 s, so five seconds leave room for a slow
        // machine.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.servos().motion_running(), 5000);
        const QList<QByteArray> lines = lines_of(rig.pty.read_available(200));
        // 20 degrees in steps of at most 2.6 need at least eight lines. The lower bound of five is
        // enough to rule out a single jump.
        QVERIFY2(lines.size() >= 5, qPrintable(QString::number(lines.size())));
        // Where the column stands on the wire before ОК; the first line is measured from here.
        double last = 100;
        for (const QByteArray& line : lines) {
            QVERIFY2(line.startsWith("1,") && line.endsWith(",50\n"), line.constData()); // the grip's line is as it was
            const double wire = degrees_of_field(line.split(',').at(1).toInt());
            // Each step must go down and stay within 50 °/s × 0.05 s = 2.5 degrees, with 0.1 left
            // for rounding in the field.
            QVERIFY2(wire < last && last - wire <= 2.6, line.constData()); // 50 °/s in 50 ms steps
            last = wire;
        }
        QCOMPARE(lines.last(), QByteArray("1,80,50\n"));
        // The slider shows the angle as the user means it. Reversing the servo changes what is
        // sent for 100, from 100 to 180 − 100 = 80, and not the 100 itself.
        QCOMPARE(rig.ui().angle_sliders[0]->value(), 100);
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void ok_holds_a_target_to_new_limits_and_says_so()
    {
        DialogRig rig;
        QVERIFY(rig.connect());
        rig.ui().angle_sliders[3]->setValue(90);
        // 60 is a valid target under the default limits, and falls below the minimum of 100 set
        // next.
        rig.ui().angle_sliders[3]->setValue(60);
        rig.pty.read_available(200);
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            // With the default home of 90, a minimum of 100 would make ОК refuse the row.
            dialog.rows[3].home->setValue(120); // inside the limits, as a row must have it
            dialog.rows[3].min->setValue(100);
            find_by_text<QPushButton>(&dialog, QStringLiteral("ОК"))->click();
        });
        QCOMPARE(rig.ui().angle_sliders[3]->value(), 100);
        // The message has two parts: the servos are moving, and one angle was held, with the value
        // before and after.
        QCOMPARE(rig.status(), QStringLiteral("Настройка применена: сервоприводы переходят в новое положение; "
                                              "угол «Захват» 60° ограничен до 100°"));
        // Holding an angle changes what the user had set, so the line takes the warning colour.
        QCOMPARE(rig.ui().message_label->color(), kWarningColor);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.servos().motion_running(), 5000);
        // Only the last line is compared, since the grip goes from 60 to 100 in steps.
        QCOMPARE(lines_of(rig.pty.read_available(200)).constLast(), QByteArray("4,100,50\n"));
    }

    void home_sends_all_four_lines_even_where_the_targets_are_home()
    {
        DialogRig rig;
        rig.ui().smooth_motion_action->setChecked(true);
        QVERIFY(rig.connect());
        // The targets already stand at 90, the default home. Sending only what changed would send
        // nothing, yet all four lines must go out.
        rig.ui().actions.go_home->trigger();
        QTRY_VERIFY(!rig.servos().motion_running());
        // No servo had been sent before, so even with smooth motion on each gets a single line at
        // 90, with no steps.
        QCOMPARE(rig.pty.read_available(200), QByteArray("1,90,50\n2,90,50\n3,90,50\n4,90,50\n"));
        rig.ui().actions.go_home->trigger(); // there already
        QCOMPARE(rig.pty.read_available(200), QByteArray("1,90,50\n2,90,50\n3,90,50\n4,90,50\n"));
    }

    void motion_limits_read_none_until_given_and_are_kept()
    {
        DialogRig rig;
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            // Zero is the box's way to show no limit: it reads «нет», and settings() gives an
            // empty optional for it, not a limit of 0.
            QCOMPARE(dialog.rows[3].max_speed->text(), QStringLiteral("нет"));
            QCOMPARE(dialog.rows[3].acceleration->text(), QStringLiteral("нет"));
            QCOMPARE(dialog.rows[3].max_speed->maximum(), 1000);
            QCOMPARE(dialog.rows[3].acceleration->maximum(), 10000);
            QCOMPARE(dialog.settings().servos[3].max_speed, std::nullopt);
            dialog.rows[3].max_speed->setValue(30);
            dialog.rows[3].acceleration->setValue(120);
            find_by_text<QPushButton>(&dialog, QStringLiteral("ОК"))->click();
        });
        QCOMPARE(rig.servos().arm_settings().servos[3].max_speed, std::optional<int>(30));
        QCOMPARE(rig.servos().arm_settings().servos[3].acceleration, std::optional<int>(120));
        // Checks that an optional that holds a value also comes through storage.
        const OpenWindow next = make_window(rig.dialogs);
        QCOMPARE(next->servo_handler->arm_settings().servos[3].max_speed, std::optional<int>(30));
        // Going back to no limit is checked in the dialog alone. Nothing clicks ОК, so the kept 30
        // is left as it is.
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            QCOMPARE(dialog.rows[3].max_speed->value(), 30);
            dialog.rows[3].max_speed->setValue(0); // none again
            QCOMPARE(dialog.rows[3].max_speed->text(), QStringLiteral("нет"));
            QCOMPARE(dialog.settings().servos[3].max_speed, std::nullopt);
        });
    }

    void cancel_changes_nothing()
    {
        DialogRig rig;
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            change_some(dialog);
            find_by_text<QPushButton>(&dialog, QStringLiteral("Отмена"))->click();
        });
        // Checks the running handler, and the window made next checks the stored settings. Cancel
        // must leave both alone.
        QCOMPARE(rig.servos().arm_settings(), rig_defaults());
        const OpenWindow next = make_window(rig.dialogs);
        QCOMPARE(next->servo_handler->arm_settings(), rig_defaults());
    }

    void reset_restores_the_defaults_in_the_dialog()
    {
        DialogRig rig;
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            change_some(dialog);
            dialog.reset_button->click();
            // Compared with plain defaults and not rig_defaults(): a reset brings the automatic
            // wait back too, where the rig had 0.
            QCOMPARE(dialog.settings(), ArmSettings{});
        });
    }

    void a_row_that_does_not_hold_together_is_refused_data()
    {
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("home");
        QTest::addColumn<QString>("box");
        // The home of 100 lies within 100 to 100, so only the first rule is broken. Equal limits
        // are refused, not just crossed ones.
        QTest::newRow("min not below max") << 100 << 100 << 100 << "«Захват»: минимум должен быть меньше максимума";
        // The limits are in order here and the home alone is wrong: 170 is above 160.
        QTest::newRow("home outside") << 20 << 160 << 170
                                      << "«Захват»: домашний угол должен быть в пределах от 20 до 160";
    }

    void a_row_that_does_not_hold_together_is_refused()
    {
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(int, home);
        QFETCH(QString, box);
        DialogRig rig;
        rig.in_dialog([&](ArmSettingsDialog& dialog) {
            dialog.rows[3].min->setValue(min);
            dialog.rows[3].max->setValue(max);
            dialog.rows[3].home->setValue(home);
            find_by_text<QPushButton>(&dialog, QStringLiteral("ОК"))->click();
            QVERIFY(dialog.isVisible()); // still open, to be mended
        });
        // Exactly one box, with its whole text: it names the servo by its label and, for the home
        // angle, gives the limits.
        QCOMPARE(rig.dialogs.texts(), QStringList{box});
        QCOMPARE(rig.servos().arm_settings(), rig_defaults());
    }

    void an_export_imported_on_a_fresh_arm_gives_the_same_wire()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("arm.json"));
        QByteArray first_wire;
        {
            DialogRig rig;
            // Queued before the dialog opens; the export takes it as the file the user picked.
            rig.dialogs.save_answers << file;
            rig.in_dialog([](ArmSettingsDialog& dialog) {
                change_some(dialog);
                // Puts back the two edits that would disturb the wire: a wait of 300 ms on
                // connecting, and home lines in front of the sliders' own.
                dialog.restart_box->setValue(0);
                dialog.home_on_connect_box->setChecked(false);
                // The export takes what the dialog shows, before ОК has applied it. ОК follows so
                // that this rig's own wire uses the same settings.
                dialog.export_button->click();
                find_by_text<QPushButton>(&dialog, QStringLiteral("ОК"))->click();
            });
            QVERIFY(rig.dialogs.boxes.isEmpty());
            QVERIFY(rig.connect());
            first_wire = rig.slider_lines();
        }
        // 180 − 40 = 140 for the reversed column. Without this check, two wires made from plain
        // defaults would match as well.
        QVERIFY(first_wire.contains("1,140,50\n")); // reversed
        DialogRig fresh;
        fresh.dialogs.open_answers << file;
        fresh.in_dialog([](ArmSettingsDialog& dialog) {
            // Shows that the second rig knows nothing of the first, so a matching wire can come
            // only from the file.
            QCOMPARE(dialog.settings(), rig_defaults());
            dialog.import_button->click();
            find_by_text<QPushButton>(&dialog, QStringLiteral("ОК"))->click();
        });
        QVERIFY(fresh.dialogs.boxes.isEmpty());
        QVERIFY(fresh.connect());
        QCOMPARE(fresh.slider_lines(), first_wire);
    }

    void a_bad_import_changes_nothing_and_says_why()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("arm.json"));
        QFile bad(file);
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // Well-formed JSON with no servos in it, so it is refused for its content and not by the
        // parser.
        bad.write(R"({"servos": [], "restart_ms": "auto", "home_on_connect": false})");
        // Closing writes out the buffer before the dialog reads the file by its path.
        bad.close();
        DialogRig rig;
        rig.dialogs.open_answers << file;
        rig.in_dialog([](ArmSettingsDialog& dialog) {
            // The edits come first, so a half-applied import, or one that fell back to the
            // defaults, would be noticed.
            change_some(dialog);
            dialog.import_button->click();
            QCOMPARE(dialog.settings(), changed_settings());
        });
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        // Only the beginning is fixed here; the reason that follows is left open.
        QVERIFY2(rig.dialogs.texts().first().startsWith(QStringLiteral("Не удалось импортировать настройку: ")),
                 qPrintable(rig.dialogs.texts().first()));
    }

    // A member 200,000 arrays deep would have been kept and taken the window down on export,
    // where the library writes it out recursively; such a file is refused as it is read.
    void an_import_refused_as_json_keeps_the_dialog_as_it_was_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        // A valid settings object left open just before the value of an extra member "x". It is
        // ASCII on one line, so its size in bytes is also the count of characters before that
        // value.
        const QByteArray head = R"({"servos": [)" + four_default_servos() +
                                R"(], "restart_ms": "auto", )"
                                R"("home_on_connect": false, "x": )";
        // The outer object is level 1 and the first bracket level 2, so the 64th bracket opens
        // level 65. It is character head.size() + 64 of the line.
        QTest::newRow("a member 200,000 deep")
            << head + QByteArray(200000, '[') + QByteArray(200000, ']') + "}"
            << QStringLiteral("Ошибка в JSON: вложенность глубже 64 уровней (строка 1, символ %1)")
                   .arg(head.size() + 64);
        // The "1}" takes two characters and completes the object, so the NUL is the third. The
        // length is passed to QByteArray because a plain literal would end at the NUL.
        QTest::newRow("a NUL and more after it")
            << head + "1}" + QByteArray("\0junk", 5)
            << QStringLiteral("Ошибка в JSON: строка 1, символ %1").arg(head.size() + 3);
        // The second line starts with two spaces, so the bare word begins at character 3.
        QTest::newRow("not JSON") << QByteArray("{\n  servos") << "Ошибка в JSON: строка 2, символ 3";
    }

    void an_import_refused_as_json_keeps_the_dialog_as_it_was()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString bad = dir.filePath(QStringLiteral("bad.json"));
        QFile file(bad);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        const QString exported = dir.filePath(QStringLiteral("arm.json"));
        DialogRig rig;
        rig.dialogs.open_answers << bad;
        rig.dialogs.save_answers << exported;
        // Lives outside the lambda, as the dialog may not be used after in_dialog returns.
        ArmSettings shown;
        rig.in_dialog([&shown](ArmSettingsDialog& dialog) {
            change_some(dialog);
            dialog.import_button->click();
            // Exported straight after the refusal, so anything the import had left behind would go
            // into this file.
            dialog.export_button->click();
            shown = dialog.settings();
        });
        // The whole text is compared, position included. As it is the only box, the export
        // succeeded without one.
        QCOMPARE(rig.dialogs.texts(), QStringList{QStringLiteral("Не удалось импортировать настройку: ") + reason});
        QCOMPARE(shown, changed_settings());
        // The export writes what the dialog shows, and nothing of the refused file.
        const arm_settings_file::Document written = arm_settings_file::load(exported);
        QCOMPARE(written.settings, changed_settings());
        QVERIFY(!written.members.contains("x"));
    }

    // The arm's build ("Размеры…") goes out with an export and comes in with an import, which
    // the window keeps on OK; a file without it leaves the kept build as it is.
    void the_arms_build_travels_with_the_settings()
    {
        QTemporaryDir dir;
        const QString with_build = dir.filePath(QStringLiteral("arm.json"));
        {
            // The build is seeded as the text of the settings file. In the INI format a backslash
            // separates the groups of a key, so "model\lower_mm" under [view] is
            // view/model/lower_mm.
            DialogRig rig(WindowRig::Ports::None, WindowRig::kNoRestartWait +
                                                      "[view]\nmodel\\lower_mm=120\n"
                                                      "model\\column\\sign=-1\nmodel\\shoulders_max_deg=45\n");
            rig.dialogs.save_answers << with_build;
            // Exported and then cancelled: writing the file does not depend on ОК.
            rig.in_dialog([](ArmSettingsDialog& dialog) { dialog.export_button->click(); });
            QVERIFY(rig.dialogs.boxes.isEmpty());
        }
        const arm_settings_file::Document written = arm_settings_file::load(with_build);
        // The build is optional in a file, so its presence is checked before it is read.
        QVERIFY(written.model);
        QCOMPARE(written.model->lower_mm, 120.0);
        QCOMPARE(written.model->joints[0].sign, -1);
        QCOMPARE(written.model->shoulders_max_deg, 45);
        // A length the seed did not give goes out at its default.
        QCOMPARE(written.model->upper_mm, ArmModel{}.upper_mm);

        const QString without_build = dir.filePath(QStringLiteral("plain.json"));
        // Written directly, with an empty optional for the build, because an export from the
        // dialog would include one.
        arm_settings_file::save(without_build, {rig_defaults(), {}, std::nullopt});
        DialogRig fresh;
        QVERIFY(fresh.show_active());
        // The view is open during the imports, so that the drawn arm can be checked along with the
        // stored one.
        fresh.ui().actions.arm_view->trigger();
        QVERIFY(fresh.window->arm_view);
        // Imported and cancelled: nothing kept.
        fresh.dialogs.open_answers << with_build;
        fresh.in_dialog([](ArmSettingsDialog& dialog) { dialog.import_button->click(); });
        // The import has put the build into the dialog only, and cancelling dropped it before
        // anything was stored.
        QCOMPARE(arm_model_settings::load().lower_mm, ArmModel{}.lower_mm);
        // Imported and taken: kept, and drawn.
        fresh.dialogs.open_answers << with_build;
        fresh.in_dialog([](ArmSettingsDialog& dialog) {
            dialog.import_button->click();
            find_by_text<QPushButton>(&dialog, QStringLiteral("ОК"))->click();
        });
        QVERIFY(fresh.dialogs.boxes.isEmpty());
        QCOMPARE(arm_model_settings::load().lower_mm, 120.0);
        QCOMPARE(arm_model_settings::load().joints[0].sign, -1);
        QCOMPARE(arm_model_settings::load().shoulders_max_deg, 45);
        // The open view takes the new build at once, without being closed and opened again.
        QCOMPARE(fresh.window->arm_view->view->model().lower_mm, 120.0);
        // A file without a build: the kept one stays.
        fresh.dialogs.open_answers << without_build;
        fresh.in_dialog([](ArmSettingsDialog& dialog) {
            dialog.import_button->click();
            find_by_text<QPushButton>(&dialog, QStringLiteral("ОК"))->click();
        });
        // Still 120 and not the default: a missing build means "leave it", not "reset it".
        QCOMPARE(arm_model_settings::load().lower_mm, 120.0);
        QCOMPARE(fresh.window->arm_view->view->model().lower_mm, 120.0);
    }
};

// Provides main() with a QApplication, which widgets need. The class with Q_OBJECT is defined in
// this .cpp, so the moc output has to be included below it.
QTEST_MAIN(ArmSettingsDialogTest)
#include "tst_arm_settings_dialog.moc"
