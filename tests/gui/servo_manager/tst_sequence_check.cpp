// "Проверить последовательность" in the window: the list checked with the window's delay,
// settings and motion choices, its findings in their own window and on the list's entries,
// nothing sent, and the findings gone once the list or the settings change.
#include "TestSupport.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/SequenceCheck.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "gui/widgets/VerifyResultsWindow.h"
#include "logic/arm/ArmPose.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

using namespace test_support;

namespace {

// The window with smooth motion off and no restart wait, as the rig keeps it, and the grip
// held to 160°.
struct CheckRig : WindowRig {
    CheckRig()
        : WindowRig(Ports::Pty, kNoRestartWait + "servo4\\min=0\nservo4\\max=160\nservo4\\trim=0\n"
                                                 "servo4\\reversed=false\nservo4\\home=90\n")
    {
    }

    SequenceCheck& check() const { return *window->sequence_check; }
    // Runs the check as its menu entry does and waits for its end; QVERIFY it.
    [[nodiscard]] bool checked() const
    {
        QSignalSpy ended(&check(), &SequenceCheck::finished);
        ui().actions.verify->trigger();
        return ended.count() > 0 || ended.wait(10000);
    }
    QStringList result_rows() const
    {
        QStringList rows;
        const QListWidget* list = check().results_window()->rows();
        for (int row = 0; row < list->count(); ++row)
            rows << list->item(row)->text();
        return rows;
    }
    QString tooltip(int row) const
    {
        return ui().command_listbox->model()->index(row, 0).data(Qt::ToolTipRole).toString();
    }
};

} // namespace

class SequenceCheckTest : public QObject {
    Q_OBJECT

private slots:
    void the_check_is_in_the_playback_menu_with_its_key()
    {
        const CheckRig rig;
        QMenu* playback = rig.ui().playback_menu;
        QVERIFY(playback->actions().contains(rig.ui().actions.verify));
        QCOMPARE(rig.ui().actions.verify->text(), "Проверить последовательность");
        QCOMPARE(rig.ui().actions.verify->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V));
        if (QAction* on_board = rig.ui().actions.verify_on_virtual) {
            QVERIFY(playback->actions().contains(on_board));
            QCOMPARE(on_board->text(), "Проверять на виртуальной плате");
            QVERIFY(on_board->isCheckable() && !on_board->isChecked());
        }
    }

    // Command 2 asks the grip for 170° (held to 160°); command 3 puts the grip into the table.
    void findings_go_to_their_window_and_the_entries_and_nothing_is_sent()
    {
        CheckRig rig;
        QVERIFY(rig.connect());
        rig.pty.read_available(20);
        rig.record({90, 90, 90, 90});
        rig.record({90, 90, 90, 170});
        rig.record({90, 45, 0, 0});
        const QStringList texts = rig.entries();
        const QByteArray before_sent = rig.pty.read_available(20);
        Q_UNUSED(before_sent);
        QVERIFY(rig.checked());

        VerifyResultsWindow* results = rig.check().results_window();
        QVERIFY(results);
        QVERIFY(results->isVisible() && !results->isModal());
        QCOMPARE(results->windowTitle(), "Проверка последовательности");
        const QStringList rows = rig.result_rows();
        QVERIFY2(rows.size() == 2, qPrintable(rows.join(u'\n') + u'\n' + rig.entries().join(u'\n')));
        QCOMPARE(rows[0], "Команда 2: «Захват» ограничен с 170° до 160°");
        QVERIFY2(rows[1].startsWith("Команда 3, 1,000 с: захват ниже уровня стола на "), qPrintable(rows[1]));
        QCOMPARE(rig.status(), "Проверено команд: 3, время 1,500 с, замечаний: 2");
        QCOMPARE(rig.ui().message_label->color(), kWarningColor);

        // The entries keep their text; the icon's tooltip gains the check's findings.
        QCOMPARE(rig.entries(), texts);
        QVERIFY2(rig.tooltip(1).endsWith("\n«Захват» ограничен с 170° до 160°"), qPrintable(rig.tooltip(1)));
        QVERIFY2(rig.tooltip(2).contains("\n1,000 с: захват ниже уровня стола на "), qPrintable(rig.tooltip(2)));
        QVERIFY(rig.tooltip(0).isEmpty());

        // A row chosen: its command selected, its pose the view's target alone.
        const std::array<int, 4> sliders{rig.ui().angle_sliders[0]->value(), rig.ui().angle_sliders[1]->value(),
                                         rig.ui().angle_sliders[2]->value(), rig.ui().angle_sliders[3]->value()};
        results->rows()->setCurrentRow(1);
        QCOMPARE(rig.selected_row(), 2);
        QCOMPARE(rig.pose().targets(), (ArmPose::Angles{90, 45, 0, 0}));
        for (std::size_t i = 0; i < sliders.size(); ++i)
            QCOMPARE(rig.ui().angle_sliders[i]->value(), sliders[i]);
        results->rows()->setCurrentRow(0);
        QCOMPARE(rig.pose().targets(), (ArmPose::Angles{90, 90, 90, 160})); // held as it would go
        QCOMPARE(rig.pty.read_available(100), QByteArray());
    }

    void a_list_without_findings_passes_in_green()
    {
        CheckRig rig;
        rig.record({90, 90, 90, 90});
        rig.record({80, 100, 80, 100});
        QVERIFY(rig.checked());
        QCOMPARE(rig.status(), "Проверка пройдена: замечаний нет");
        QCOMPARE(rig.ui().message_label->color(), QColor(Qt::darkGreen));
        QCOMPARE(rig.result_rows(), QStringList{});
    }

    // The window's delay and motion choices are the check's: a 5 ms delay with smooth motion
    // off outpaces the line.
    void the_check_takes_the_windows_delay_and_choices()
    {
        CheckRig rig;
        rig.record({90, 90, 90, 90});
        rig.record({80, 80, 80, 80});
        rig.ui().delay_entry->setText("5");
        QVERIFY(rig.checked());
        QCOMPARE(rig.result_rows(),
                 QStringList{"Задержка была короче времени передачи команды (34 мс): команды шли с этой скоростью"});
        rig.ui().delay_entry->setText("500");
        QVERIFY(rig.checked());
        QCOMPARE(rig.status(), "Проверка пройдена: замечаний нет");
    }

    void the_findings_go_once_the_list_or_the_settings_change_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a command added") << "add";
        QTest::newRow("the arm's settings") << "settings";
        QTest::newRow("smooth motion turned on") << "smooth";
        QTest::newRow("the delay") << "delay";
    }

    void the_findings_go_once_the_list_or_the_settings_change()
    {
        QFETCH(QString, change);
        CheckRig rig;
        rig.record({90, 90, 90, 90});
        rig.record({90, 90, 90, 170});
        QVERIFY(rig.checked());
        QVERIFY(rig.tooltip(1).contains("ограничен с 170° до 160°"));
        if (change == "add") {
            rig.record({90, 90, 90, 90});
        } else if (change == "settings") {
            ArmSettings settings = rig.pose().settings();
            settings.servos[0].trim = 5;
            rig.servos().apply_arm_settings(settings);
        } else if (change == "smooth") {
            rig.ui().smooth_motion_action->setChecked(true);
        } else {
            rig.ui().delay_entry->setText("400");
        }
        QVERIFY2(!rig.tooltip(1).contains("ограничен с 170° до 160°"), qPrintable(rig.tooltip(1)));
        // The pose's own warning stays: it is found afresh from the list.
        QVERIFY2(rig.tooltip(1).contains("Угол «Захват» 170° ограничен до 160°"), qPrintable(rig.tooltip(1)));
    }

    void an_empty_list_is_not_checked()
    {
        CheckRig rig;
        QVERIFY(rig.checked());
        QCOMPARE(rig.status(), "Нет команд для проверки");
        QVERIFY(!rig.check().results_window());
    }

    void a_cancelled_check_says_so_and_finds_nothing()
    {
        CheckRig rig;
        rig.ui().smooth_motion_action->setChecked(true); // an hour and a half of motion to rehearse
        for (int i = 0; i < 100; ++i) {
            rig.record({10, 170, 10, 150}, {5, 5, 5, 5});
            rig.record({170, 10, 170, 10}, {5, 5, 5, 5});
        }
        QSignalSpy ended(&rig.check(), &SequenceCheck::finished);
        rig.ui().actions.verify->trigger();
        QVERIFY(rig.check().running());
        QVERIFY(rig.check().progress_dialog());
        rig.check().progress_dialog()->findChild<QPushButton*>()->click(); // "Отмена"
        QVERIFY(ended.wait(10000));
        QCOMPARE(rig.status(), "Проверка отменена");
        QVERIFY(!rig.check().results_window());
    }
};

QTEST_MAIN(SequenceCheckTest)
#include "tst_sequence_check.moc"
