// A slider's value label that a double click turns into a number box in place: what the box
// offers as it opens, and how Enter, Esc and leaving it end it.
#include "TestSupport.h"

#include "gui/widgets/ValueLabel.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A slider over its value label, as the servo manager's cell has them, and a neighbour to
// take the focus.
struct Cell {
    // Owns the other widgets once the layout has taken them: addWidget makes them its children, so
    // nothing here is deleted by hand.
    QWidget window;
    QSlider* slider = new QSlider(Qt::Horizontal);
    ValueLabel* label = nullptr;
    QLineEdit* neighbour = new QLineEdit;

    explicit Cell(const QString& text)
    {
        // A fresh slider or spin box has 0 to 99 and stands at 0, so a box that shows 20, 160 and
        // 90 must have taken them from this slider.
        slider->setRange(20, 160);
        slider->setValue(90);
        slider->setAccessibleName(QStringLiteral("Колонна: угол"));
        label = new ValueLabel(text, *slider);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(slider);
        layout->addWidget(label, 0, Qt::AlignRight);
        layout->addWidget(neighbour);
    }
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;
};

} // namespace

class ValueLabelTest : public QObject {
    Q_OBJECT

private slots:
    void a_double_click_opens_a_box_with_the_sliders_range_value_unit_and_name_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("unit");
        QTest::newRow("angle") << "90°"
                               << "°";
        QTest::newRow("speed") << "50°/с"
                               << "°/с";
    }

    void a_double_click_opens_a_box_with_the_sliders_range_value_unit_and_name()
    {
        QFETCH(QString, text);
        QFETCH(QString, unit);
        Cell cell(text);
        QVERIFY(test_support::show_active(cell.window));
        QVERIFY(!cell.label->box());
        QTest::mouseDClick(cell.label, Qt::LeftButton);
        QSpinBox* box = cell.label->box();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        // Focus counts only in an active window, which is why the window is shown through
        // show_active first.
        QVERIFY(box->hasFocus());
        QCOMPARE(box->minimum(), 20);
        QCOMPARE(box->maximum(), 160);
        QCOMPARE(box->value(), 90);
        QCOMPARE(box->suffix(), unit);
        QCOMPARE(box->accessibleName(), QStringLiteral("Колонна: угол"));
        QVERIFY(box->geometry().intersects(cell.label->geometry()));
        QCOMPARE(cell.label->text(), text); // the label itself stays as it was
    }

    void enter_gives_the_number_and_esc_or_leaving_gives_it_up_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QList<int>>("entered");
        // The list holds one number for each signal expected: 37 once, or none where the edit is
        // given up.
        QTest::newRow("Enter") << "enter" << QList<int>{37};
        QTest::newRow("Return") << "return" << QList<int>{37};
        QTest::newRow("Esc") << "esc" << QList<int>{};
        QTest::newRow("leaving") << "leave" << QList<int>{};
    }

    void enter_gives_the_number_and_esc_or_leaving_gives_it_up()
    {
        QFETCH(QString, how);
        QFETCH(QList<int>, entered);
        Cell cell(QStringLiteral("90°"));
        QVERIFY(test_support::show_active(cell.window));
        QSignalSpy spy(cell.label, &ValueLabel::entered);
        cell.label->open_box();
        QSpinBox* box = cell.label->box();
        QVERIFY(box);
        // Nothing is selected here first: getting 37, and not a mix with the 90 already there,
        // rests on the box opening with its number selected.
        QTest::keyClicks(box, QStringLiteral("37"));
        // Key_Enter is the keypad's key and Key_Return the main one; Qt sends them as different
        // keys, so each has its own row.
        if (how == QStringLiteral("enter"))
            QTest::keyClick(box, Qt::Key_Enter);
        else if (how == QStringLiteral("return"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (how == QStringLiteral("esc"))
            QTest::keyClick(box, Qt::Key_Escape);
        else
            cell.neighbour->setFocus();
        // The label must forget the box at once, while the widget itself may go only when events
        // next run; hence the plain check here and the waiting one after it.
        QVERIFY(!cell.label->box());
        QTRY_VERIFY(cell.window.findChildren<QSpinBox*>().isEmpty()); // gone, not only hidden
        // Each signal is kept, so one sent twice would read 37, 37 and fail against the single 37.
        QList<int> given;
        for (const QList<QVariant>& signal : spy)
            given << signal.at(0).toInt();
        QCOMPARE(given, entered);
        QCOMPARE(cell.label->text(), QStringLiteral("90°"));
        QCOMPARE(cell.slider->value(), 90); // the label sends nothing itself
    }
};

QTEST_MAIN(ValueLabelTest)
#include "tst_value_label.moc"
