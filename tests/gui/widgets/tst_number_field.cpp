// The number fields of the arm settings and model dialogs under the C locale: they read and
// write numbers as the interface's language does, take either decimal mark as typed, and
// refuse anything else under the field, keeping the dialog open.
#include "TestSupport.h"

#include "gui/widgets/ArmModelDialog.h"
#include "gui/widgets/ArmSettingsDialog.h"
#include "gui/widgets/StatusLine.h"
#include "logic/base/UiLanguage.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using test_support::RecordingDialogs;

namespace {

// One of the two dialogs, open, and the field under test: «Захват»'s trim (at 0) or the
// lower arm's length (at 80 mm).
struct OpenDialog {
    explicit OpenDialog(const QString& which)
    {
        if (which == QStringLiteral("trim")) {
            std::array<QString, ArmSettings::kServos> names;
            for (std::size_t i = 0; i < names.size(); ++i)
                names[i] = ArmSettings::servo_name(i);
            auto* settings = new ArmSettingsDialog(nullptr, dialogs, names, ArmSettings{});
            box = settings->rows[3].trim;
            dialog.reset(settings);
        } else {
            auto* model = new ArmModelDialog(ArmModel{});
            box = model->lengths[1];
            dialog.reset(model);
        }
    }

    // What the dialog says under its fields.
    QStringList refusals() const
    {
        QStringList shown;
        // StatusLine has no meta-object of its own: findChildren would give every label.
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            if (const auto* line = dynamic_cast<const StatusLine*>(label); line && line->isVisible())
                shown << line->text();
        return shown;
    }

    // Types `text` over the field's text, as a user does after selecting it.
    void type(const QString& text) const
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    void press_ok() const { dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); }

    RecordingDialogs dialogs;
    std::unique_ptr<QDialog> dialog;
    QDoubleSpinBox* box = nullptr;
};

// Russian rows come first: installing English can't be undone in this process.
void add_language_rows(const QByteArray& language)
{
    const bool ru = language == "ru";
    // Numbers as the language writes them.
    const auto n = [ru](QString text) { return ru ? text.replace(u'.', u',') : text; };
    const QString trim =
        ru ? QStringLiteral("Нужно число от -30,0 до 30,0") : QStringLiteral("A number from -30.0 to 30.0 is needed");
    const QString length =
        ru ? QStringLiteral("Нужно число от 10,0 до 500,0") : QStringLiteral("A number from 10.0 to 500.0 is needed");
    const auto row = [&language](const char* name) -> QTestData& {
        return QTest::newRow((language + ", " + name).constData());
    };
    row("trim, comma") << language << "trim"
                       << "2,5" << 2.5 << n("2.5") << QString();
    row("trim, point") << language << "trim"
                       << "2.5" << 2.5 << n("2.5") << QString();
    row("trim, negative") << language << "trim"
                          << "-2,5" << -2.5 << n("-2.5") << QString();
    row("trim, two commas") << language << "trim"
                            << "2,,5" << 0.0 << "2,,5" << trim;
    row("trim, a comma and a point") << language << "trim"
                                     << "2.,5" << 0.0 << "2.,5" << trim;
    row("trim, a letter") << language << "trim"
                          << "x" << 0.0 << n("0.0") << trim;
    row("trim, out of range") << language << "trim"
                              << "35" << 3.0 << n("3.0") << trim;
    row("length, comma") << language << "length"
                         << "12,5" << 12.5 << n("12.5") << QString();
    row("length, point") << language << "length"
                         << "12.5" << 12.5 << n("12.5") << QString();
    row("length, two points") << language << "length"
                              << "12..5" << 80.0 << "12..5" << length;
    row("length, too short") << language << "length"
                             << "5" << 80.0 << "5" << length;
}

} // namespace

class NumberFieldTest : public QObject {
    Q_OBJECT

private slots:
    void a_number_reads_with_either_mark_and_anything_else_is_refused_data()
    {
        QTest::addColumn<QByteArray>("language");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");   // the field's text once Tab has left it, without its unit
        QTest::addColumn<QString>("refusal"); // under the field; empty: none
        add_language_rows("ru");
        add_language_rows("en");
    }

    void a_number_reads_with_either_mark_and_anything_else_is_refused()
    {
        QFETCH(QByteArray, language);
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(double, value);
        QFETCH(QString, shown);
        QFETCH(QString, refusal);
        if (language == "en" && !ui_language::english()) {
            qputenv("KINETRA_LANGUAGE", "en");
            ui_language::install(*qApp);
        }
        const OpenDialog open(field);
        QVERIFY(test_support::show_active(*open.dialog));
        open.type(typed);
        QTest::keyClick(open.box, Qt::Key_Tab);
        QCOMPARE(open.box->value(), value);
        QCOMPARE(open.box->cleanText(), shown);
        QCOMPARE(open.refusals(), refusal.isEmpty() ? QStringList() : QStringList{refusal});
    }

    // Enter and ОК alike: a text that does not read is never taken for the number before it.
    void a_text_that_does_not_read_keeps_the_dialog_open_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key"); // 0: ОК clicked
        QTest::newRow("trim, Enter") << "trim" << int(Qt::Key_Return);
        QTest::newRow("trim, OK") << "trim" << 0;
        QTest::newRow("length, Enter") << "length" << int(Qt::Key_Return);
        QTest::newRow("length, OK") << "length" << 0;
    }

    void a_text_that_does_not_read_keeps_the_dialog_open()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        const OpenDialog open(field);
        QVERIFY(test_support::show_active(*open.dialog));
        open.type(QStringLiteral("12,,5"));
        if (key != 0)
            QTest::keyClick(open.box, Qt::Key(key));
        else
            open.press_ok();
        QVERIFY(open.dialog->isVisible());
        QCOMPARE(open.refusals().size(), 1);
        QCOMPARE(open.box->cleanText(), QStringLiteral("12,,5"));
        // Mended, it is taken.
        open.type(QStringLiteral("12.5"));
        QCOMPARE(open.refusals(), QStringList());
        open.press_ok();
        QVERIFY(!open.dialog->isVisible());
        QCOMPARE(open.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(open.box->value(), 12.5);
    }
};

QTEST_MAIN(NumberFieldTest)
#include "tst_number_field.moc"
