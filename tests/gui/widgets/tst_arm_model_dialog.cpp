// "Размеры…" filled in as a user fills it: the joints' mirrored mounting, and the shoulders'
// limit, whose two ends never pass each other and come back as the model's.
#include "gui/widgets/ArmModelDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

// Drives the arm's dimensions dialog through its own widgets, without showing it. The tests build
// a dialog from an ArmModel, check or change its checkboxes and spin boxes, and read the outcome
// from model(), so both directions between model and widgets are covered. label_texts gathers the
// label captions so that wording can be checked wherever a label sits in the layout.
QStringList label_texts(const QWidget& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        texts << label->text();
    return texts;
}

} // namespace

class ArmModelDialogTest : public QObject {
    Q_OBJECT

private slots:
    void the_checkbox_column_says_how_the_servo_is_mounted()
    {
        ArmModel model;
        // Joint 1 alone starts mirrored, so a checkbox wired to the wrong joint would show up.
        // Joint 2 is then ticked by hand, and joint 0 stays at 1 throughout.
        model.joints[1].sign = -1;
        ArmModelDialog dialog(model);
        const QStringList texts = label_texts(dialog);
        QVERIFY2(texts.contains("Зеркальная установка"), qPrintable(texts.join(" | ")));
        QVERIFY(!texts.contains("Обратное направление"));
        QVERIFY(dialog.reversed[1]->isChecked());
        QVERIFY(!dialog.reversed[0]->isChecked());
        dialog.reversed[2]->setChecked(true);
        QCOMPARE(dialog.model().joints[2].sign, -1);
        QCOMPARE(dialog.model().joints[1].sign, -1);
        QCOMPARE(dialog.model().joints[0].sign, 1);
    }

    void the_shoulders_limit_is_shown_and_given_back_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("no limit") << -180 << 180;
        QTest::newRow("a limit") << -75 << 20;
        // Both ends may be equal; the limit then admits a difference of 10° and no other.
        QTest::newRow("one difference alone") << 10 << 10;
    }

    void the_shoulders_limit_is_shown_and_given_back()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        ArmModel model;
        model.shoulders_min_deg = from;
        model.shoulders_max_deg = to;
        ArmModelDialog dialog(model);
        QVERIFY(label_texts(dialog).contains("Разность углов плеч (левое − правое), °:"));
        QVERIFY(label_texts(dialog).contains("от"));
        QVERIFY(label_texts(dialog).contains("до"));
        QCOMPARE(dialog.shoulders_from->value(), from);
        QCOMPARE(dialog.shoulders_to->value(), to);
        QCOMPARE(dialog.model().shoulders_min_deg, from);
        QCOMPARE(dialog.model().shoulders_max_deg, to);
    }

    void the_limits_ends_never_pass_each_other()
    {
        ArmModelDialog dialog(ArmModel{});
        QCOMPARE(dialog.shoulders_from->minimum(), -180);
        QCOMPARE(dialog.shoulders_to->maximum(), 180);
        // The order of these calls matters. With the upper end at -40, asking the lower end for 0
        // leaves it at -40. Once the lower end is at -60, asking the upper end for -100 stops at
        // -60, so the two ends meet there.
        dialog.shoulders_to->setValue(-40);
        dialog.shoulders_from->setValue(0); // held to the upper end
        QCOMPARE(dialog.shoulders_from->value(), -40);
        dialog.shoulders_from->setValue(-60);
        dialog.shoulders_to->setValue(-100); // held to the lower end
        QCOMPARE(dialog.shoulders_to->value(), -60);
        QCOMPARE(dialog.model().shoulders_min_deg, -60);
        QCOMPARE(dialog.model().shoulders_max_deg, -60);
    }

    void the_defaults_take_the_limit_away()
    {
        ArmModel model;
        model.shoulders_min_deg = -20;
        model.shoulders_max_deg = 30;
        // A mirrored joint with an offset of 45°, so the button has to reset the joints as well as
        // the limit.
        model.joints[0] = {-1, 45};
        ArmModelDialog dialog(model);
        // The limit goes back to -180 to 180, the full range the two spin boxes allow.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::RestoreDefaults)->click();
        QCOMPARE(dialog.model().shoulders_min_deg, -180);
        QCOMPARE(dialog.model().shoulders_max_deg, 180);
        QCOMPARE(dialog.model().joints[0].sign, 1);
        QCOMPARE(dialog.model().joints[0].offset_deg, 0.0);
    }
};

QTEST_MAIN(ArmModelDialogTest)
#include "tst_arm_model_dialog.moc"
