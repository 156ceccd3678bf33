// The toolkit's boxes as the program words them: the save question's buttons, and a box
// that offers an action beside closing it.
#include "TestSupport.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace test_support;

namespace {

// Opens the real message boxes of SystemDialogs, answers them from code and compares both what
// they showed and what they returned. The tests pass a call that opens a box to answer_box, which
// records the title, text and button texts in a SeenBox and then presses the named button or
// closes the box. The dialog's return value travels separately, through a variable the passed call
// assigns.
struct SeenBox {
    QString title;
    QString text;
    QStringList buttons;
};

// Opens a box through `ask`, notes what it shows and clicks the button reading `click`.
template <typename Ask>
SeenBox answer_box(const QString& click, Ask ask)
{
    SeenBox seen;
    // Has to be set up before ask(), which comes back once the box has been answered.
    when_modal_opens([&seen, click](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box) {
            modal->close();
            return;
        }
        seen.title = box->windowTitle();
        seen.text = box->text();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* button : box->buttons()) {
            // The ampersand marks the keyboard shortcut; it is removed from a copy, so the button
            // keeps its own.
            seen.buttons << button->text().remove(u'&');
            if (seen.buttons.last() == click)
                chosen = button;
        }
        // A text that no button bears leaves chosen null, and the box is closed without a button.
        if (chosen)
            chosen->click();
        else
            box->close();
    });
    ask();
    // Button order depends on the platform's style. Sorted by character code, Latin "OK" comes
    // before the Cyrillic texts.
    seen.buttons.sort();
    return seen;
}

} // namespace

class UserDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt's catalogue calls the third button "Отклонить", which reads as refusing the question.
    void the_save_questions_third_button_reads_dont_save_data()
    {
        QTest::addColumn<bool>("before_load");
        QTest::newRow("close") << false;
        QTest::newRow("load") << true;
    }

    void the_save_questions_third_button_reads_dont_save()
    {
        QFETCH(bool, before_load);
        SystemDialogs dialogs;
        // Starts at an answer the test does not expect, so Discard has to come from the dialog.
        UserDialogs::CloseAnswer answer = UserDialogs::CloseAnswer::Cancel;
        const SeenBox seen = answer_box(QStringLiteral("Не сохранять"), [&] {
            answer = before_load ? dialogs.ask_save_before_load(nullptr) : dialogs.ask_save_before_close(nullptr);
        });
        QVERIFY2(seen.buttons.contains(QStringLiteral("Не сохранять")), qPrintable(seen.buttons.join(u'|')));
        QCOMPARE(seen.buttons.size(), 3);
        QCOMPARE(answer, UserDialogs::CloseAnswer::Discard);
    }

    void a_box_offers_its_action_beside_closing_data()
    {
        QTest::addColumn<QString>("click");
        QTest::addColumn<bool>("chosen");
        QTest::newRow("the action") << "Перезапустить сейчас" << true;
        QTest::newRow("OK") << "OK" << false;
        QTest::newRow("closed") << "" << false;
    }

    void a_box_offers_its_action_beside_closing()
    {
        QFETCH(QString, click);
        QFETCH(bool, chosen);
        SystemDialogs dialogs;
        // Starts as the wrong answer, so the comparison fails unless offer_action returns the
        // right one.
        bool answer = !chosen;
        const SeenBox seen = answer_box(click, [&] {
            answer = dialogs.offer_action(nullptr, QStringLiteral("Язык"), QStringLiteral("Текст"),
                                          QStringLiteral("Перезапустить сейчас"));
        });
        QCOMPARE(seen.title, QStringLiteral("Язык"));
        QCOMPARE(seen.text, QStringLiteral("Текст"));
        QCOMPARE(seen.buttons, (QStringList{"OK", "Перезапустить сейчас"}));
        QCOMPARE(answer, chosen);
    }
};

QTEST_MAIN(UserDialogsTest)
#include "tst_user_dialogs.moc"
