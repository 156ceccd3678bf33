// A wrapped label narrower than its column, centred in it: it gets the height of every line
// it wraps into at its own width, where a plain label gets the fewer lines of the column's.
#include "gui/widgets/WrappedLabel.h"

#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

class WrappedLabelTest : public QObject {
    Q_OBJECT

private slots:
    void a_label_narrower_than_its_column_gets_all_its_lines_data()
    {
        QTest::addColumn<bool>("wrapped");
        QTest::newRow("WrappedLabel") << true;
        QTest::newRow("QLabel") << false;
    }

    void a_label_narrower_than_its_column_gets_all_its_lines()
    {
        QFETCH(bool, wrapped);
        const QString text = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        auto* wide = new QWidget;
        wide->setFixedWidth(400);
        QLabel* label = wrapped ? new WrappedLabel(text) : new QLabel(text);
        label->setWordWrap(true);
        label->setFixedWidth(100);
        layout->addWidget(wide);
        layout->addWidget(label, 0, Qt::AlignHCenter);
        column.show();
        QVERIFY(QTest::qWaitForWindowExposed(&column));
        const int needed = label->heightForWidth(100);
        QVERIFY(needed > label->fontMetrics().height() * 3); // several lines at its own width
        // The plain label shows the failure this class exists for.
        QCOMPARE(label->height() >= needed, wrapped);
    }
};

QTEST_MAIN(WrappedLabelTest)
#include "tst_wrapped_label.moc"
