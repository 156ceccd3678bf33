/*
 * Checks the language entries of the view menu: a choice is saved under ui/language, the user is
 * offered a restart, and the running window keeps its language. Answers to the dialogs are queued
 * in the rig before an entry is triggered. Accepting the restart leads through the close question,
 * when the list has changed, to ProgramRestart, whose starter RecordedStarts has replaced, so the
 * tests read the requested start instead of launching a process.
 */
#include "TestSupport.h"

#include "gui/servo_manager/UIComponents.h"
#include "gui/shell/ProgramRestart.h"
#include "logic/base/UiLanguage.h"
#include "logic/base/UserSettings.h"

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

using namespace test_support;

namespace {

const QString kRestartText =
    QStringLiteral("Язык сменится после перезапуска программы. / The language changes when the program restarts.");
const QString kRestartNow = QStringLiteral("Перезапустить сейчас");

// Records the starts the program asks for instead of starting anything, and answers them.
class RecordedStarts {
public:
    // replace_starter installs the lambda and hands back the former starter, which is kept for the
    // destructor. The value of started is what the program is told about each start: false plays a
    // failed one.
    explicit RecordedStarts(bool started = true)
        : previous_(ProgramRestart::replace_starter([this, started](const ProgramRestart::Start& start) {
              starts << start;
              return started;
          }))
    {
    }
    // The installed lambda points at this object, so it has to be taken out before the object is
    // gone.
    ~RecordedStarts() { ProgramRestart::replace_starter(previous_); }
    // A copy would not be the object the lambda writes to, and its destructor would put the former
    // starter back too early.
    RecordedStarts(const RecordedStarts&) = delete;
    RecordedStarts& operator=(const RecordedStarts&) = delete;

    QList<ProgramRestart::Start> starts;

private:
    ProgramRestart::Starter previous_;
};

// Finds the submenu by position, as the last entry of the view menu. Null when the menu is empty
// or its last entry has no submenu, so check the result before use.
QMenu* language_menu(const WindowRig& rig)
{
    const QList<QAction*> view = rig.ui().view_menu->actions();
    return view.isEmpty() ? nullptr : view.last()->menu();
}

} // namespace

class LanguageMenuTest : public QObject {
    Q_OBJECT

private slots:
    void the_language_menu_ends_the_view_menu_after_a_separator()
    {
        const WindowRig rig(WindowRig::Ports::None);
        const QList<QAction*> view = rig.ui().view_menu->actions();
        // Guards the index size - 2 on the next line, since a failed QVERIFY leaves the test.
        QVERIFY(view.size() >= 2);
        QVERIFY(view[view.size() - 2]->isSeparator());
        QMenu* language = language_menu(rig);
        QVERIFY(language);
        QCOMPARE(language->title(), QStringLiteral("Язык"));
        QStringList entries;
        for (const QAction* entry : language->actions()) {
            QVERIFY(entry->isCheckable());
            QVERIFY(entry->actionGroup() && entry->actionGroup()->isExclusive());
            // The checked entry gets " *", so one comparison covers the order, the texts and which
            // entry is marked.
            entries << entry->text() + (entry->isChecked() ? QStringLiteral(" *") : QString());
        }
        QCOMPARE(entries, (QStringList{"Русский *", "English"}));
    }

    void choosing_the_other_language_keeps_it_for_the_next_start()
    {
        WindowRig rig(WindowRig::Ports::None);
        rig.ui().actions.english->trigger();
        QCOMPARE(user_settings::text(QStringLiteral("ui/language")), QStringLiteral("en"));
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Язык"));
        QCOMPARE(rig.dialogs.boxes[0].text, kRestartText);
        QCOMPARE(rig.dialogs.offered_actions, QStringList{kRestartNow});
        // The running window keeps speaking Russian.
        QCOMPARE(rig.window->windowTitle(), QStringLiteral("Менеджер Сервоприводов"));
        QVERIFY(rig.ui().actions.english->isChecked());

        rig.ui().actions.english->trigger();
        QCOMPARE(rig.dialogs.boxes.size(), 1); // the same choice again says nothing

        // Going back to Russian counts as a new choice although the window already speaks it, so
        // the boxes go from 1 to 2.
        rig.ui().actions.russian->trigger();
        QCOMPARE(user_settings::text(QStringLiteral("ui/language")), QStringLiteral("ru"));
        QCOMPARE(rig.dialogs.boxes.size(), 2);
        QVERIFY(rig.ui().actions.russian->isChecked());
    }

    // "Перезапустить сейчас" asks about a changed list as closing does, once, and only then
    // starts the program again and closes this one.
    void restarting_now_asks_about_the_list_first_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("answer"); // to the close question, when it comes
        QTest::addColumn<bool>("restarted");
        // The answer is empty because no close question is expected for an unchanged list.
        QTest::newRow("list unchanged") << false << "" << true;
        QTest::newRow("changed, discarded") << true << "discard" << true;
        QTest::newRow("changed, saved") << true << "save" << true;
        QTest::newRow("changed, cancelled") << true << "cancel" << false;
    }

    void restarting_now_asks_about_the_list_first()
    {
        QFETCH(bool, changed);
        QFETCH(QString, answer);
        QFETCH(bool, restarted);
        // Declared before the rig and so destroyed after it: the recording starter is still in
        // place while the window goes.
        const RecordedStarts recorded;
        WindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.show_active());
        const QTemporaryDir folder;
        const QString file = QDir(folder.path()).filePath(QStringLiteral("poses.json"));
        if (changed)
            rig.record({10, 20, 30, 40});
        using Answer = UserDialogs::CloseAnswer;
        // Whatever is neither "save" nor "cancel" becomes Discard, the empty answer of the
        // unchanged row included.
        rig.dialogs.close_answers << (answer == "save"     ? Answer::Save
                                      : answer == "cancel" ? Answer::Cancel
                                                           : Answer::Discard);
        // Queued for every row, but only "save" may use it, which the check for the file's
        // existence confirms.
        rig.dialogs.save_answers << file;
        rig.dialogs.action_answers << true;
        rig.ui().actions.english->trigger();

        QCOMPARE(rig.dialogs.offered_actions, QStringList{kRestartNow});
        // Asked once, when there is something to lose; never a second time as the window goes.
        QCOMPARE(rig.dialogs.close_questions, changed ? 1 : 0);
        QCOMPARE(recorded.starts.size(), restarted ? 1 : 0);
        // The choice is kept whatever the answer: the next start speaks it.
        QCOMPARE(user_settings::text(QStringLiteral("ui/language")), QStringLiteral("en"));
        QCOMPARE(QFile::exists(file), answer == "save");
        if (restarted) {
            // The window goes through the event loop, not within trigger(), so this keeps
            // processing events until the pointer turns null.
            QTRY_VERIFY(!rig.window);
        } else {
            // Gives a delayed close time to happen; checked at once, the window would still be
            // there even if it were about to go.
            QTest::qWait(50);
            QVERIFY(rig.window);
            QVERIFY(rig.window->isVisible());
            QCOMPARE(rig.entries().size(), 1);
        }
    }

    // The same executable with its arguments and working folder, in an environment that
    // lets the kept choice speak.
    void the_restart_is_this_program_without_the_language_variable()
    {
        const RecordedStarts recorded;
        // A variable of the test's own, to show that the rest of the environment is passed on when
        // the language is taken out.
        qputenv("KINETRA_TEST_MARKER", "kept");
        QVERIFY(qEnvironmentVariableIsSet("KINETRA_LANGUAGE")); // the tests run with it
        WindowRig rig(WindowRig::Ports::None);
        rig.dialogs.action_answers << true;
        rig.ui().actions.english->trigger();
        // Removed before the comparisons, because a failing one returns at once and would leave
        // the variable to later tests.
        qunsetenv("KINETRA_TEST_MARKER");
        QCOMPARE(recorded.starts.size(), 1);
        const ProgramRestart::Start& start = recorded.starts.first();
        QCOMPARE(start.program, QCoreApplication::applicationFilePath());
        // The first of Qt's arguments is the program itself, so mid(1) leaves what was passed to
        // it.
        QCOMPARE(start.arguments, QCoreApplication::arguments().mid(1));
        QCOMPARE(start.working_folder, QDir::currentPath());
        QVERIFY(!start.environment.contains(QStringLiteral("KINETRA_LANGUAGE")));
        QCOMPARE(start.environment.value(QStringLiteral("KINETRA_TEST_MARKER")), QStringLiteral("kept"));
        QCOMPARE(start.environment.value(QStringLiteral("PATH")), qEnvironmentVariable("PATH"));
    }

    // A start that fails says so and leaves the program as it is.
    void a_restart_that_cannot_start_keeps_the_window()
    {
        const RecordedStarts recorded(false);
        WindowRig rig(WindowRig::Ports::None);
        QVERIFY(rig.show_active());
        rig.dialogs.action_answers << true;
        rig.ui().actions.english->trigger();
        QCOMPARE(recorded.starts.size(), 1);
        // The order matters: first the offer to restart, then the message that it failed.
        QCOMPARE(rig.dialogs.texts(), (QStringList{kRestartText, "Не удалось перезапустить программу."}));
        QTest::qWait(50);
        QVERIFY(rig.window);
        QVERIFY(rig.window->isVisible());
    }

    void the_menu_shows_the_kept_choice_not_the_running_language()
    {
        // The settings say English while the run speaks Russian, so the two can be told apart: the
        // mark must follow the settings.
        const WindowRig rig(WindowRig::Ports::None, WindowRig::kNoRestartWait + "[ui]\nlanguage=en\n");
        QCOMPARE(ui_language::current(), ui_language::Language::Russian);
        QVERIFY(rig.ui().actions.english->isChecked());
        QVERIFY(!rig.ui().actions.russian->isChecked());
    }
};

QTEST_MAIN(LanguageMenuTest)
#include "tst_language_menu.moc"
