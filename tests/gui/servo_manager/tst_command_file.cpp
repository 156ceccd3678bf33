/*
 * Drives the servo manager window through Qt Test to check how lists of commands are saved to and
 * loaded from JSON files. A test usually builds its own FilesRig, records or loads commands, and
 * then compares four places: the list in the window, the status line, what the recording dialogs
 * were asked, and the bytes on disk. Answers to dialogs are queued before the action that asks for
 * them; a file dialog with no queued answer counts as cancelled. Table-driven tests take their
 * rows from the slot of the same name ending in _data. Several tests open a second window on the
 * same settings to see what outlives the first.
 */
#include "CommandFileExample.h"
#include "TestSupport.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "logic/base/NativePath.h"
#include "logic/commands/CommandFile.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSettings>

#include <QTest>
#include <QWindow>

#include <algorithm>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace test_support;

namespace {

const QByteArray& kExample = test_support::kExampleCommandFile;

// No port: command files need none.
struct FilesRig : WindowRig {
    FilesRig() : WindowRig(Ports::None) {}

    // A file of `count` commands whose servo 1 stands at `angle`.
    QString write_list(const QString& name, int angle, int count = 1) const
    {
        // The commands are identical apart from nothing but their place, so `angle` is the mark
        // that tells one file from another: write_list("theirs.json", 77) gives 77, 2, 3, 4 with
        // speeds 5 to 8, and first_angle() reads the 77 back. `count` must not be negative, as the
        // cast would turn it into a huge size.
        std::vector<Command> commands(static_cast<std::size_t>(count), Command{{angle, 2, 3, 4}, {5, 6, 7, 8}});
        app.write(name, command_file::to_text(commands));
        return app.file(name);
    }

    // Servo 1's angle of the first command a file holds.
    static int first_angle(const QString& path) { return command_file::load(path).at(0).angles[0].get<int>(); }

    // Runs steps as the user would take them: "record", "save NAME" (asking where when the
    // list has no file yet), "save as NAME", "load NAME" (a file of two commands), "new",
    // "undo", "redo"; a question before a load or a new list is answered "discard".
    void run(const QStringList& steps)
    {
        // The order of the branches matters: "save as x" also begins with "save ", so the longer
        // prefix has to be tried first. An unknown step ends run() through QFAIL and marks the
        // test failed, but the calling test still carries on with its next line.
        for (const QString& step : steps) {
            // Takes the last word of the step, so a file name in a step can't hold a space. "save
            // as mine.json" gives "mine.json"; for "record" it gives the whole word, which that
            // branch doesn't use.
            const QString name = step.section(u' ', -1);
            if (step == u"record")
                record({static_cast<int>(commands().command_list.size()) + 1, 2, 3, 4});
            else if (step.startsWith(u"save as "))
                save_to(app.file(name));
            else if (step.startsWith(u"save ")) {
                // The name is queued only if a dialog is going to ask. Once the list has a file,
                // the name in the step is for the reader, and the save goes to the current file
                // whatever the step says.
                if (commands().current_file().isEmpty())
                    dialogs.save_answers << app.file(name);
                commands().save();
            } else if (step.startsWith(u"load "))
                load_from(write_list(name, 50, 2));
            else if (step == u"new")
                commands().new_list();
            else if (step == u"undo")
                commands().undo();
            else if (step == u"redo")
                commands().redo();
            else
                QFAIL(qPrintable(QStringLiteral("no step ") + step));
        }
    }

    // Joins the label and the tooltip of each menu entry, so that one comparison of string lists
    // checks the visible text, the full path behind it and the order together.
    QStringList recent_entries() const
    {
        QStringList shown;
        for (const QAction* entry : ui().recent_menu->actions())
            shown << entry->text() + " | " + entry->toolTip();
        return shown;
    }
};

// Makes writes past `bytes` fail inside this scope, as a full disk would.
class FileSizeLimit {
public:
    // Lowers the process-wide limit on file size, so it affects whatever the process writes while
    // the object lives, not just the save under test. Keep the scope as tight as the one call that
    // has to fail.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write return an error instead, which is the path to be tested. The signal stays ignored
        // after the scope; the destructor restores the limit alone.
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit is lowered. The hard one is kept as it was, because a process
        // without privileges can't raise it again and the destructor could then not restore the
        // former state.
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    // The limits found on construction, soft and hard, which the destructor puts back.
    rlimit previous_{};
};

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills a table first, and its
// partner then runs once per row, fetching the columns by name, so the names in addColumn and
// QFETCH must agree in spelling and type. A failed QCOMPARE or QVERIFY returns from the slot at
// once, which is why clean-up that later tests depend on is done before the checks.
class CommandFileTest : public QObject {
    Q_OBJECT

private slots:
    void one_command_is_saved_as_the_sixteen_line_example()
    {
        FilesRig rig;
        rig.record({90, 45, 135, 0}, {50, 50, 20, 100});
        rig.save_to(rig.app.file(QStringLiteral("poses.json")));
        const QByteArray saved = read_file(rig.app.file(QStringLiteral("poses.json")));
        QCOMPARE(saved, kExample);
        // The comparison above already ties the saved bytes to the example; the number pins the
        // example itself, so that changing both the writer and the example together still shows up
        // here.
        QCOMPARE(saved.size(), 203);
        QCOMPARE(rig.status(), QStringLiteral("Команды сохранены в poses.json"));
        QVERIFY(rig.dialogs.boxes.isEmpty());

        // value(0) gives an empty request when no dialog was shown, so the comparisons below fail
        // with a message where an index would run past the end. Binding the returned temporary to
        // a const reference keeps it alive to the end of the test.
        const UserDialogs::FileRequest& request = rig.dialogs.save_requests.value(0);
        QCOMPARE(request.default_suffix, QStringLiteral("json"));
        QCOMPARE(request.name_filters, (QStringList{"JSON файлы (*.json)", "Все файлы (*.*)"}));
        QCOMPARE(request.initial_name, QStringLiteral("commands.json"));
    }

    void ctrl_s_writes_the_file_the_list_came_from_without_a_dialog()
    {
        FilesRig rig;
        const QString file = rig.write_list(QStringLiteral("arm.json"), 10);
        rig.load_from(file);
        rig.record({20, 2, 3, 4});
        // Qt delivers shortcuts to the active window only, so the window has to be shown and
        // active before the key clicks below. They are sent to the list, an entry field and a
        // slider in turn, to show that the shortcut works wherever the focus is.
        QVERIFY(rig.show_active());
        QTest::keyClick(rig.ui().command_listbox, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(rig.dialogs.save_requests.isEmpty());
        // One command came from the file and one was recorded, so the file holds two after the
        // save.
        QCOMPARE(command_file::load(file).size(), std::size_t{2});
        QCOMPARE(rig.status(), QStringLiteral("Команды сохранены в arm.json"));
        QVERIFY(!rig.commands().has_unsaved_changes());
        // Ctrl+Shift+S still asks where, and what it names becomes the file of Ctrl+S.
        const QString other = rig.app.file(QStringLiteral("other.json"));
        rig.dialogs.save_answers << other;
        QTest::keyClick(rig.ui().delay_entry, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(rig.dialogs.save_requests.size(), 1);
        // The dialog suggests the standard name even though arm.json is the current file at this
        // moment.
        QCOMPARE(rig.dialogs.save_requests[0].initial_name, QStringLiteral("commands.json"));
        rig.record({30, 2, 3, 4});
        QTest::keyClick(rig.ui().angle_sliders[0], Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(rig.dialogs.save_requests.size(), 1);
        // The third command goes to other.json alone: it now has three, while arm.json keeps the
        // two of the earlier save. Together the two checks prove that the save followed the new
        // current file and left the old one alone.
        QCOMPARE(command_file::load(other).size(), std::size_t{3});
        QCOMPARE(command_file::load(file).size(), std::size_t{2});
    }

    void ctrl_s_without_a_file_asks_where_as_the_button_does()
    {
        FilesRig rig;
        rig.record({1, 2, 3, 4});
        const QString file = rig.app.file(QStringLiteral("first.json"));
        rig.dialogs.save_answers << file;
        QVERIFY(rig.commands().save());
        QCOMPARE(rig.dialogs.save_requests.size(), 1);
        QCOMPARE(rig.dialogs.save_requests[0].default_suffix, QStringLiteral("json"));
        QCOMPARE(rig.commands().current_file(), file);
        rig.record({2, 2, 3, 4});
        // The first save made first.json the current file, so this one needs no answer: the count
        // of requests stays at one and the file grows to two commands.
        QVERIFY(rig.commands().save());
        QCOMPARE(rig.dialogs.save_requests.size(), 1);
        QCOMPARE(command_file::load(file).size(), std::size_t{2});
    }

    void undoing_a_load_gives_back_the_file_before_it()
    {
        FilesRig rig;
        rig.record({1, 2, 3, 4});
        const QString mine = rig.app.file(QStringLiteral("mine.json"));
        rig.save_to(mine);
        const QString theirs = rig.write_list(QStringLiteral("theirs.json"), 77);
        rig.load_from(theirs);
        QCOMPARE(rig.commands().current_file(), theirs);
        // The current file is part of what undo restores. If only the commands came back, the next
        // save would write the old list over theirs.json.
        rig.commands().undo();
        QCOMPARE(rig.commands().current_file(), mine);
        QVERIFY(rig.commands().save());
        // Reading both files shows where the save went: theirs.json still begins with 77, and
        // mine.json with the 1 that was recorded.
        QCOMPARE(FilesRig::first_angle(theirs), 77);
        QCOMPARE(FilesRig::first_angle(mine), 1);
        rig.commands().redo();
        QCOMPARE(rig.commands().current_file(), theirs);
        // A load undone in a fresh window leaves no file: Ctrl+S asks where.
        FilesRig fresh;
        fresh.record({1, 2, 3, 4});
        fresh.load_from(fresh.write_list(QStringLiteral("x.json"), 5));
        fresh.commands().undo();
        QVERIFY(fresh.commands().current_file().isEmpty());
        // No answer is queued, so the dialog is cancelled; the recorded request is enough to show
        // that the save asked instead of writing to x.json.
        fresh.commands().save();
        QCOMPARE(fresh.dialogs.save_requests.size(), 1);
    }

    void a_new_list_asks_first_over_a_changed_list_as_a_load_does_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<bool>("empties");
        QTest::addColumn<int>("kept_saved"); // commands in mine.json afterwards, -1 for no file
        // The answers are stored as plain int so that one column can hold both an enum value and
        // the -1 that stands for no question. The test casts them back before queuing them.
        const int save = int(UserDialogs::CloseAnswer::Save);
        const int discard = int(UserDialogs::CloseAnswer::Discard);
        const int cancel = int(UserDialogs::CloseAnswer::Cancel);
        QTest::newRow("fresh window") << QStringList{} << -1 << true << -1;
        QTest::newRow("recorded, discard") << QStringList{"record"} << discard << true << -1;
        QTest::newRow("recorded, cancel") << QStringList{"record"} << cancel << false << -1;
        QTest::newRow("recorded, save asks where") << QStringList{"record"} << save << true << 1;
        QTest::newRow("saved") << QStringList{"record", "save as mine.json"} << -1 << true << 1;
        // One command is saved, one more recorded, and the answer "save" writes both into the
        // known file without asking for a name, hence 2.
        QTest::newRow("saved, changed, save writes it")
            << QStringList{"record", "save as mine.json", "record"} << save << true << 2;
        // The loaded list is clean, so no question is expected, and mine.json plays no part in
        // this row, hence -1 for its count.
        QTest::newRow("loaded") << QStringList{"load theirs.json"} << -1 << true << -1;
        QTest::newRow("loaded, changed, cancel") << QStringList{"load theirs.json", "record"} << cancel << false << -1;
    }

    void a_new_list_asks_first_over_a_changed_list_as_a_load_does()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, answer);
        QFETCH(bool, empties);
        QFETCH(int, kept_saved);
        FilesRig rig;
        rig.run(steps);
        const QString mine = rig.app.file(QStringLiteral("mine.json"));
        // A name is needed only where the answer "save" meets a list without a file. The steps
        // must have run already, since they decide whether there is a current file.
        if (answer == int(UserDialogs::CloseAnswer::Save) && rig.commands().current_file().isEmpty())
            rig.dialogs.save_answers << mine;
        if (answer >= 0)
            rig.dialogs.load_answers << UserDialogs::CloseAnswer(answer);
        // Taken before the action is triggered; the rows that end in "cancel" compare the list and
        // its file with these two copies.
        const auto before = rig.commands().command_list.commands();
        const QString file_before = rig.commands().current_file();
        // trigger() does nothing on a disabled action, so this check keeps the rows meaningful. It
        // also states that a new list can be asked for in a fresh window, where the list is
        // already empty.
        QVERIFY(rig.ui().actions.new_list->isEnabled());
        rig.ui().actions.new_list->trigger();
        // A new list uses the same question as a load, not the one asked on closing, so the two
        // counters are checked apart.
        QCOMPARE(rig.dialogs.load_questions, answer >= 0 ? 1 : 0);
        QCOMPARE(rig.dialogs.close_questions, 0);
        // Checked before the branch below, because that branch returns early for a list that was
        // kept.
        if (kept_saved >= 0)
            QCOMPARE(command_file::load(mine).size(), std::size_t(kept_saved));
        if (!empties) {
            QVERIFY(rig.commands().command_list.commands() == before);
            QCOMPARE(rig.commands().current_file(), file_before);
            return;
        }
        QVERIFY(rig.commands().command_list.empty());
        QVERIFY(rig.commands().current_file().isEmpty());
        QCOMPARE(rig.status(), QStringLiteral("Новый список"));
        // The next save asks for a name, and writes no file of before.
        rig.record({9, 9, 9, 9});
        // Counted from here, as the steps or the answer "save" may have opened save dialogs
        // already. No further answer is queued, so the save below asks once more, is cancelled and
        // returns false.
        const qsizetype asked = rig.dialogs.save_requests.size();
        QVERIFY(!rig.commands().save());
        QCOMPARE(rig.dialogs.save_requests.size(), asked + 1);
    }

    void undoing_a_new_list_gives_back_the_list_and_its_file_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("saved") << QStringList{"record", "record", "save as mine.json"};
        QTest::newRow("saved, changed") << QStringList{"record", "save as mine.json", "record"};
        QTest::newRow("loaded") << QStringList{"load theirs.json"};
        QTest::newRow("no file") << QStringList{"record"};
    }

    void undoing_a_new_list_gives_back_the_list_and_its_file()
    {
        QFETCH(QStringList, steps);
        FilesRig rig;
        rig.run(steps);
        const auto before = rig.commands().command_list.commands();
        const QString file = rig.commands().current_file();
        // Differs between the rows: true for "saved, changed" and false for "saved". Undo has to
        // bring back this state too, not just the commands and the file.
        const bool unsaved = rig.commands().has_unsaved_changes();
        rig.run({"new"});
        QVERIFY(rig.commands().command_list.empty());
        rig.commands().undo();
        QCOMPARE(rig.status(), QStringLiteral("Отменено: новый список"));
        QVERIFY(rig.commands().command_list.commands() == before);
        QCOMPARE(rig.commands().current_file(), file);
        QCOMPARE(rig.commands().has_unsaved_changes(), unsaved);
        // Redo empties the list and drops the file again, and the second undo restores both, so
        // the save at the end runs on a state that went through the whole cycle.
        rig.commands().redo();
        QVERIFY(rig.commands().command_list.empty());
        QVERIFY(rig.commands().current_file().isEmpty());
        rig.commands().undo();
        // Saved again where it came from, without a dialog.
        rig.record({7, 7, 7, 7});
        const qsizetype asked = rig.dialogs.save_requests.size();
        rig.commands().save();
        // With a file the save is silent and adds the one command recorded last: the row "saved"
        // goes from 2 to 3. Without a file the save has to ask, which shows as one more request.
        if (!file.isEmpty()) {
            QCOMPARE(rig.dialogs.save_requests.size(), asked);
            QCOMPARE(command_file::load(file).size(), before.size() + 1);
        } else {
            QCOMPARE(rig.dialogs.save_requests.size(), asked + 1);
        }
    }

    void the_title_names_the_current_file_and_stars_a_change_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("title"); // as set, with Qt's placeholder
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("shown"); // as the title bar reads
        const QString plain = QStringLiteral("Менеджер Сервоприводов");
        const QString mine = QStringLiteral("mine.json[*] — Менеджер Сервоприводов");
        const QString theirs = QStringLiteral("theirs.json[*] — Менеджер Сервоприводов");
        QTest::newRow("fresh window") << QStringList{} << plain << false << plain;
        // The star belongs to a file name. A recorded but never saved list has unsaved changes,
        // yet the title stays plain and the window isn't marked as modified.
        QTest::newRow("no file yet") << QStringList{"record"} << plain << false << plain;
        QTest::newRow("saved") << QStringList{"record", "save as mine.json"} << mine << false
                               << "mine.json — Менеджер Сервоприводов";
        QTest::newRow("saved, changed") << QStringList{"record", "save as mine.json", "record"} << mine << true
                                        << "mine.json* — Менеджер Сервоприводов";
        QTest::newRow("saved, changed, saved with Ctrl+S")
            << QStringList{"record", "save as mine.json", "record", "save mine.json"} << mine << false
            << "mine.json — Менеджер Сервоприводов";
        // Undoing back to the state that was saved clears the star again, with no new save.
        QTest::newRow("saved, changed, undone") << QStringList{"record", "save as mine.json", "record", "undo"} << mine
                                                << false << "mine.json — Менеджер Сервоприводов";
        QTest::newRow("saved as another, clean")
            << QStringList{"record", "save as mine.json", "save as other.json"}
            << "other.json[*] — Менеджер Сервоприводов" << false << "other.json — Менеджер Сервоприводов";
        QTest::newRow("loaded") << QStringList{"load theirs.json"} << theirs << false
                                << "theirs.json — Менеджер Сервоприводов";
        // Undoing the load brings mine.json back with a star. Compare the row "new list undone",
        // where the list was clean before the step and returns without one.
        QTest::newRow("loaded over a saved list, undone")
            << QStringList{"record", "save as mine.json", "load theirs.json", "undo"} << mine << true
            << "mine.json* — Менеджер Сервоприводов";
        QTest::newRow("loaded, undone to no file")
            << QStringList{"record", "load theirs.json", "undo"} << plain << false << plain;
        QTest::newRow("loaded, changed, new list")
            << QStringList{"load theirs.json", "record", "new"} << plain << false << plain;
        QTest::newRow("new list undone") << QStringList{"load theirs.json", "new", "undo"} << theirs << false
                                         << "theirs.json — Менеджер Сервоприводов";
        // Qt reads "[*]" in a title as the place of the star and a doubled "[*][*]" as the literal
        // text. So the name a[*].json is set with its marker doubled and is shown as typed, and
        // the marker added after the name turns into the star.
        QTest::newRow("a name holding the placeholder")
            << QStringList{"record", "save as a[*].json", "record"} << "a[*][*].json[*] — Менеджер Сервоприводов"
            << true << "a[*].json* — Менеджер Сервоприводов";
    }

    void the_title_names_the_current_file_and_stars_a_change()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, title);
        QFETCH(bool, modified);
        QFETCH(QString, shown);
        FilesRig rig;
        // winId() makes Qt create the native window. Without it windowHandle() would be null when
        // its title is read below.
        rig.window->winId(); // the title bar's window, whose title is what the user reads
        rig.run(steps);
        QCOMPARE(rig.window->windowTitle(), title);
        QCOMPARE(rig.window->isWindowModified(), modified);
        QCOMPARE(rig.window->windowHandle()->title(), shown);
        // The path of the window's file stays unset: it would change the launcher's title too.
        QCOMPARE(rig.window->windowFilePath(), QString());
    }

    void a_load_over_a_changed_list_asks_first_data()
    {
        QTest::addColumn<QString>("history"); // what happened before the load
        QTest::addColumn<int>("answer");      // -1: no question expected
        QTest::addColumn<bool>("loads");
        QTest::addColumn<int>("kept_saved"); // commands in mine.json afterwards, -1 for no file
        const int save = int(UserDialogs::CloseAnswer::Save);
        const int discard = int(UserDialogs::CloseAnswer::Discard);
        const int cancel = int(UserDialogs::CloseAnswer::Cancel);
        QTest::newRow("fresh window") << "" << -1 << true << -1;
        QTest::newRow("recorded, discard") << "recorded" << discard << true << -1;
        QTest::newRow("recorded, cancel") << "recorded" << cancel << false << -1;
        QTest::newRow("recorded, save asks where") << "recorded" << save << true << 1;
        // The answer is "save", but no file name is queued, so the save dialog is cancelled. An
        // unfinished save must stop the load, or the commands would be lost.
        QTest::newRow("recorded, save dialog cancelled") << "recorded, no answer" << save << false << -1;
        QTest::newRow("saved") << "saved" << -1 << true << 1;
        QTest::newRow("saved, changed, save writes it") << "saved, changed" << save << true << 2;
        // The folder is removed after the first save, so writing to the known file fails. Nothing
        // is left to count, hence -1, and the load must not go on.
        QTest::newRow("saved, changed, save fails") << "saved, changed, folder gone" << save << false << -1;
        QTest::newRow("loaded") << "loaded" << -1 << true << -1;
        QTest::newRow("loaded, changed, cancel") << "loaded, changed" << cancel << false << -1;
    }

    void a_load_over_a_changed_list_asks_first()
    {
        QFETCH(QString, history);
        QFETCH(int, answer);
        QFETCH(bool, loads);
        QFETCH(int, kept_saved);
        FilesRig rig;
        // mine.json gets a folder of its own so that one row can remove it and make the save fail,
        // while the file to be loaded stays in place next to it.
        QDir().mkdir(rig.app.file(QStringLiteral("mine")));
        const QString mine = rig.app.file(QStringLiteral("mine/mine.json"));
        // The history is read by its parts: the beginning says how the list came about, "changed"
        // adds a command, and the ending may remove the folder. The steps below run in that order,
        // so the folder is still there for the first save.
        if (history.startsWith(QLatin1String("recorded")) || history.startsWith(QLatin1String("saved")))
            rig.record({1, 2, 3, 4});
        if (history.startsWith(QLatin1String("saved")))
            rig.save_to(mine);
        // Four commands, so that this list can't be mistaken for the two commands of new.json
        // loaded later.
        if (history.startsWith(QLatin1String("loaded")))
            rig.load_from(rig.write_list(QStringLiteral("before.json"), 3, 4));
        if (history.contains(QLatin1String("changed")))
            rig.record({2, 2, 3, 4});
        // Compared whole and not by its beginning: "recorded, no answer" must get no file name, as
        // its point is a cancelled save dialog.
        if (history == QLatin1String("recorded") && answer == int(UserDialogs::CloseAnswer::Save))
            rig.dialogs.save_answers << mine;
        if (history.endsWith(QLatin1String("folder gone")))
            QVERIFY(QDir(rig.app.file(QStringLiteral("mine"))).removeRecursively());
        if (answer >= 0)
            rig.dialogs.load_answers << UserDialogs::CloseAnswer(answer);
        const auto before = rig.commands().command_list.commands();
        // The history may have used dialogs itself, as "loaded" does to open before.json, so boxes
        // and open requests are counted from here on.
        const qsizetype boxes_before = rig.dialogs.boxes.size();
        const qsizetype opens_before = rig.dialogs.open_requests.size();

        rig.load_from(rig.write_list(QStringLiteral("new.json"), 77, 2));
        QCOMPARE(rig.dialogs.load_questions, answer >= 0 ? 1 : 0);
        if (loads) {
            QCOMPARE(rig.commands().command_list.size(), 2);
            QCOMPARE(rig.status(), QStringLiteral("Загружено 2 команд из new.json"));
            QVERIFY(!rig.commands().has_unsaved_changes());
        } else {
            QVERIFY(rig.commands().command_list.commands() == before);
            // In the rows that don't load, the list had changes and still has them. A refused load
            // must not mark the list as saved.
            QVERIFY(rig.commands().has_unsaved_changes());
        }
        if (kept_saved >= 0)
            QCOMPARE(command_file::load(mine).size(), std::size_t(kept_saved));
        if (history.endsWith(QLatin1String("folder gone"))) {
            QCOMPARE(rig.dialogs.boxes.size(), boxes_before + 1);
            QVERIFY2(rig.dialogs.boxes.last().text.startsWith(QStringLiteral("Не удалось сохранить файл: ")),
                     qPrintable(rig.dialogs.boxes.last().text));
        }
        // Cancelled, or refused by a failed or cancelled save: not even the open dialog.
        QCOMPARE(rig.dialogs.open_requests.size(), opens_before + (loads ? 1 : 0));
    }

    void closing_after_a_load_asks_only_about_later_changes_and_save_writes_the_file()
    {
        FilesRig rig;
        const QString file = rig.write_list(QStringLiteral("arm.json"), 10);
        rig.record({1, 2, 3, 4});
        rig.load_from(file);
        // No answer was queued for this question. The rig then answers "discard", so the recorded
        // command goes and the file's one command is loaded.
        QCOMPARE(rig.dialogs.load_questions, 1);
        rig.record({20, 2, 3, 4});
        rig.dialogs.close_answers << UserDialogs::CloseAnswer::Save;
        rig.window->close();
        // Deferred deletes are carried out by the event loop, which isn't running between two
        // lines of a test. Sending them by hand lets the closed window be destroyed here, as the
        // check of rig.window below requires.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rig.dialogs.close_questions, 1);
        QVERIFY(!rig.window);
        // The list knows its file from the load, so saving on close asks for no name and writes
        // the loaded command and the later one, two in all.
        QVERIFY(rig.dialogs.save_requests.isEmpty());
        QCOMPARE(command_file::load(file).size(), std::size_t{2});
    }

    void a_file_gone_since_its_load_is_written_again_where_it_was()
    {
        FilesRig rig;
        const QString file = rig.write_list(QStringLiteral("arm.json"), 10);
        rig.load_from(file);
        rig.record({20, 2, 3, 4});
        QVERIFY(QFile::remove(file));
        // A missing file is no obstacle while its folder exists: the save creates it again with
        // both commands and doesn't fall back to asking for a name.
        QVERIFY(rig.commands().save());
        QVERIFY(rig.dialogs.save_requests.isEmpty());
        QCOMPARE(command_file::load(file).size(), std::size_t{2});
        QCOMPARE(rig.status(), QStringLiteral("Команды сохранены в arm.json"));
    }

    void a_folder_gone_since_the_load_gives_the_save_box()
    {
        FilesRig rig;
        QDir().mkdir(rig.app.file(QStringLiteral("gone")));
        const QString file = rig.write_list(QStringLiteral("gone/arm.json"), 10);
        rig.load_from(file);
        rig.record({20, 2, 3, 4});
        QVERIFY(QDir(rig.app.file(QStringLiteral("gone"))).removeRecursively());
        QVERIFY(!rig.commands().save());
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY(rig.dialogs.boxes[0].text.startsWith(QStringLiteral("Не удалось сохранить файл: ")));
        QVERIFY(rig.dialogs.save_requests.isEmpty());
        // After a failed save the changes still count as unsaved, and the status line keeps the
        // message of the last successful step: the second command, after the one from the file.
        QVERIFY(rig.commands().has_unsaved_changes());
        QCOMPARE(rig.status(), QStringLiteral("Добавлена команда 2"));
    }

    void recent_files_list_the_last_eight_newest_first_and_outlive_the_window()
    {
        FilesRig rig;
        QCOMPARE(rig.recent_entries(), QStringList());
        // With nothing to list the submenu itself is disabled; it becomes available with the first
        // file.
        QVERIFY(!rig.ui().recent_menu->menuAction()->isEnabled());
        QStringList paths;
        for (int i = 1; i <= 10; ++i) {
            // Newest first, as the menu has them: after the loop paths[0] is f10.json and paths[9]
            // is f1.json.
            paths.prepend(rig.write_list(QStringLiteral("f%1.json").arg(i), i));
            rig.load_from(paths.first());
        }
        // Saved again, the oldest still listed comes to the top, once.
        rig.save_to(paths[5]);
        // Mirrors what the menu should have done: a file used again moves to the top instead of
        // being listed twice. The order becomes f5, f10, f9, f8, f7, f6, f4, f3, and f2 and f1
        // fall outside the eight.
        paths.move(5, 0);
        QStringList expected;
        for (int i = 0; i < 8; ++i)
            expected << QFileInfo(paths[i]).fileName() + " — " + rig.app.path() + " | " + paths[i];
        QCOMPARE(rig.recent_entries(), expected);
        QVERIFY(rig.ui().recent_menu->toolTipsVisible());
        QVERIFY(rig.ui().recent_menu->menuAction()->isEnabled());

        RecordingDialogs dialogs;
        // A second window reads the list from the settings, so equal entries show that the order
        // and the paths were stored. The count in the settings file then shows that no more than
        // eight are kept there, not merely shown.
        auto next = make_window(dialogs);
        QStringList shown;
        for (const QAction* entry : next->ui->recent_menu->actions())
            shown << entry->text() + " | " + entry->toolTip();
        QCOMPARE(shown, expected);
        QCOMPARE(QSettings(rig.app.settings_path() + "/Kinetra/ServoManager.ini", QSettings::IniFormat)
                     .value("files/recent")
                     .toStringList()
                     .size(),
                 8);
    }

    void a_recent_file_in_the_home_folder_reads_with_a_tilde()
    {
        FilesRig rig;
        const QByteArray home = qgetenv("HOME");
        // On Unix the home folder is taken from HOME, so pointing it at the test's own folder puts
        // poses/arm.json inside "home" without touching the real one.
        qputenv("HOME", QFile::encodeName(rig.app.path()));
        QDir().mkdir(rig.app.file(QStringLiteral("poses")));
        const QString file = rig.write_list(QStringLiteral("poses/arm.json"), 1);
        rig.load_from(file);
        // Read while HOME still points at the test's folder, and kept for the comparison after it
        // has been put back.
        const QStringList shown = rig.recent_entries();
        // Restored before the comparison: a failing QCOMPARE returns at once and would leave the
        // changed HOME to the tests that follow.
        qputenv("HOME", home);
        QCOMPARE(shown, QStringList{"arm.json — ~/poses | " + file});
    }

    void a_recent_file_chosen_asks_the_load_question_and_loads_it()
    {
        FilesRig rig;
        const QString file = rig.write_list(QStringLiteral("recent.json"), 42, 3);
        rig.load_from(file);
        rig.record({1, 2, 3, 4});
        // Two answers for two clicks. The first click is cancelled and leaves the three loaded
        // commands plus the recorded one, 4; the second discards the change and loads the file
        // again, 3.
        rig.dialogs.load_answers << UserDialogs::CloseAnswer::Cancel << UserDialogs::CloseAnswer::Discard;
        rig.ui().recent_menu->actions().value(0)->trigger();
        QCOMPARE(rig.dialogs.load_questions, 1);
        QCOMPARE(rig.commands().command_list.size(), 4);
        // The actions are fetched from the menu again, so the test doesn't rely on the pointer
        // from the first click still being valid.
        rig.ui().recent_menu->actions().value(0)->trigger();
        QCOMPARE(rig.dialogs.load_questions, 2);
        QCOMPARE(rig.commands().command_list.size(), 3);
        QCOMPARE(rig.status(), QStringLiteral("Загружено 3 команд из recent.json"));
        QVERIFY(rig.dialogs.open_requests.size() == 1); // the first load only
    }

    void a_recent_file_that_has_gone_leaves_the_list_with_a_box()
    {
        FilesRig rig;
        const QString kept = rig.write_list(QStringLiteral("kept.json"), 1);
        const QString gone = rig.write_list(QStringLiteral("gone.json"), 2);
        rig.load_from(kept);
        rig.load_from(gone);
        rig.record({1, 2, 3, 4});
        QVERIFY(QFile::remove(gone));
        // The newest file comes first, so entry 0 is gone.json, deleted just above. Choosing it
        // gives one box, takes the entry out of the menu and leaves the current two commands
        // alone.
        rig.ui().recent_menu->actions().value(0)->trigger();
        QCOMPARE(rig.dialogs.texts(),
                 QStringList{QStringLiteral("Файл %1 не найден; он убран из списка недавних.").arg(gone)});
        QCOMPARE(rig.recent_entries(), QStringList{"kept.json — " + rig.app.path() + " | " + kept});
        QCOMPARE(rig.commands().command_list.size(), 2);
        RecordingDialogs dialogs;
        auto next = make_window(dialogs);
        // The removal must reach the settings as well, or the missing file would be listed again
        // in the next window.
        QCOMPARE(next->command_manager->recent_files().paths(), QStringList{kept});
    }

    void the_file_dialogs_open_in_the_folder_of_the_last_one()
    {
        FilesRig rig;
        QCOMPARE(rig.dialogs.open_requests.size(), 0);
        // The dialog is cancelled for want of an answer, but its request is recorded. Here it
        // shows that no folder is suggested before any file has been used.
        rig.commands().load_commands();
        QCOMPARE(rig.dialogs.open_requests.value(0).folder, QString());
        QDir().mkdir(rig.app.file(QStringLiteral("poses")));
        rig.record({1, 2, 3, 4});
        rig.save_to(rig.app.file(QStringLiteral("poses/a.json")));
        rig.commands().load_commands();
        // The save dialog set the folder and the load dialog uses it: both share one remembered
        // place.
        QCOMPARE(rig.dialogs.open_requests.value(1).folder, rig.app.file(QStringLiteral("poses")));

        RecordingDialogs dialogs;
        auto next = make_window(dialogs);
        // An empty list is refused with a warning before any dialog opens, so the new window needs
        // a command to get as far as the save dialog.
        next->command_manager->add_command();
        next->command_manager->save_commands();
        QCOMPARE(dialogs.save_requests.value(0).folder, rig.app.file(QStringLiteral("poses")));
        QCOMPARE(dialogs.save_requests.value(0).initial_name, QStringLiteral("commands.json"));

        QFileDialog dialog;
        // The request is applied to a real QFileDialog that is never shown, which checks that the
        // folder and the suggested name reach Qt together and that neither displaces the other.
        SystemDialogs::configure_file_dialog(dialog, dialogs.save_requests.value(0), true);
        QCOMPARE(QDir(dialog.directory()).absolutePath(), rig.app.file(QStringLiteral("poses")));
        QCOMPARE(QFileInfo(dialog.selectedFiles().value(0)).fileName(), QStringLiteral("commands.json"));
    }

    void the_file_dialogs_offer_json_first_and_add_the_extension()
    {
        QFileDialog dialog;
        // The last argument selects saving, as the accept mode below confirms. Qt adds the default
        // suffix to a name typed without one, so it is given without a dot.
        SystemDialogs::configure_file_dialog(
            dialog, {QStringLiteral("json"), {"JSON файлы (*.json)", "Все файлы (*.*)"}, "commands.json"}, true);
        QCOMPARE(dialog.defaultSuffix(), QStringLiteral("json"));
        QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialog.selectedNameFilter(), QStringLiteral("JSON файлы (*.json)"));
        QCOMPARE(dialog.nameFilters().size(), 2);
    }

    void an_empty_list_is_not_saved()
    {
        FilesRig rig;
        rig.commands().save_commands();
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QCOMPARE(rig.dialogs.boxes[0].title, QStringLiteral("Предупреждение"));
        QCOMPARE(rig.dialogs.boxes[0].text, QStringLiteral("Нет команд для сохранения"));
        QVERIFY(rig.dialogs.save_requests.isEmpty());
    }

    void cancelled_dialogs_change_nothing()
    {
        FilesRig rig;
        rig.record({1, 2, 3, 4}, {5, 6, 7, 8});
        rig.commands().save_commands();
        // The list has an unsaved command, so the load question comes first and is answered
        // "discard" by default; then the open dialog is cancelled. The command must survive this:
        // the list may be given up only once a file has actually been read.
        rig.commands().load_commands();
        QCOMPARE(rig.status(), QStringLiteral("Добавлена команда 1"));
        QCOMPARE(rig.commands().command_list.size(), 1);
        QVERIFY(rig.dialogs.boxes.isEmpty());
        QCOMPARE(rig.dialogs.open_requests.value(0).initial_name, QStringLiteral("commands.json"));
        // A suffix is suggested for saving only. When opening, the name is left as the user gave
        // it.
        QCOMPARE(rig.dialogs.open_requests.value(0).default_suffix, QString());
    }

    void a_saved_list_loads_back_the_same()
    {
        FilesRig rig;
        rig.record({90, 45, 135, 0}, {50, 50, 20, 100});
        // The second command uses the ends of the angle range, 0 and 180, and speeds of 1 and 100,
        // so values at the edges make the round trip too.
        rig.record({0, 180, 1, 2}, {1, 100, 3, 4});
        const auto before = rig.commands().command_list.commands();
        const QStringList shown = rig.entries();
        rig.save_to(rig.app.file(QStringLiteral("two.json")));
        // Emptied first, so that the commands compared below can only have come from the file.
        rig.commands().command_list.assign({});
        rig.load_from(rig.app.file(QStringLiteral("two.json")));
        QVERIFY(rig.commands().command_list.commands() == before);
        QCOMPARE(rig.entries(), shown);
        QCOMPARE(rig.status(), QStringLiteral("Загружено 2 команд из two.json"));
    }

    void an_empty_array_empties_the_list()
    {
        FilesRig rig;
        rig.record({1, 2, 3, 4}, {5, 6, 7, 8});
        rig.app.write(QStringLiteral("empty.json"), "[]");
        // An empty array is a valid file, so it loads as zero commands with the usual message and
        // no box, although an empty list can't be saved from the window.
        rig.load_from(rig.app.file(QStringLiteral("empty.json")));
        QVERIFY(rig.commands().command_list.empty());
        QVERIFY(rig.entries().isEmpty());
        QCOMPARE(rig.status(), QStringLiteral("Загружено 0 команд из empty.json"));
    }

    void a_refused_file_leaves_the_list_as_it_was_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("syntax error") << QByteArray("[{\"angles\": [1,2,3,4],") << "Ошибка в JSON: строка 1";
        // The first 100 bytes of the example end within its eighth line, and the reason names the
        // line where the text breaks off.
        QTest::newRow("truncated") << kExample.left(100) << "Ошибка в JSON: строка 8";
        QTest::newRow("empty file") << QByteArray() << "Ошибка в JSON: строка 1, символ 1";
        QTest::newRow("object") << QByteArray(R"({"angles": [1,2,3,4]})") << "в файле должен быть массив команд JSON";
        QTest::newRow("number") << QByteArray("5") << "в файле должен быть массив команд JSON";
        QTest::newRow("element not an object") << QByteArray("[[1,2,3,4]]") << "команда 1: не объект JSON";
        QTest::newRow("speeds missing") << QByteArray(R"([{"angles": [1,2,3,4]}])")
                                        << "команда 1: нет массива speeds из 4 чисел";
        QTest::newRow("three angles") << QByteArray(R"([{"angles": [1,2,3], "speeds": [1,2,3,4]}])")
                                      << "команда 1: нет массива angles из 4 чисел";
        // Commands and elements are counted from 1 in the messages: the text "x" is the second
        // speed of the second command.
        QTest::newRow("text in speeds")
            << QByteArray(R"([{"angles":[1,2,3,4],"speeds":[1,2,3,4]},{"angles":[1,2,3,4],"speeds":[1,"x",3,4]}])")
            << "команда 2: элемент 2 массива speeds не число";
        // The limit is 64 levels, and each bracket is one level and one character, so the 65th
        // character is the first too many. The row stays unclosed to show that the depth is
        // reported at that point, before the missing ends are noticed.
        QTest::newRow("deep nesting, unclosed")
            << QByteArray(100000, '[') << "Ошибка в JSON: вложенность глубже 64 уровней (строка 1, символ 65)";
        QTest::newRow("deep nesting, closed") << QByteArray(100000, '[') + QByteArray(100000, ']')
                                              << "Ошибка в JSON: вложенность глубже 64 уровней (строка 1, символ 65)";
        // Exactly at the limit the text is accepted as JSON, and the refusal comes from the next
        // check instead: the first element is an array, not an object.
        QTest::newRow("64 levels") << QByteArray(64, '[') + QByteArray(64, ']') << "команда 1: не объект JSON";
        QTest::newRow("a NUL and more after the list")
            << kExample + QByteArray("\0junk", 5) << "Ошибка в JSON: строка 16, символ 2";
    }

    void a_refused_file_leaves_the_list_as_it_was()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        FilesRig rig;
        rig.record({1, 2, 3, 4}, {5, 6, 7, 8});
        const QStringList shown = rig.entries();
        rig.app.write(QStringLiteral("bad.json"), text);
        rig.load_from(rig.app.file(QStringLiteral("bad.json")));
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        const QString box = rig.dialogs.boxes[0].text;
        QVERIFY2(box.startsWith(QStringLiteral("Не удалось загрузить файл: ")), qPrintable(box));
        // Only a part is compared, as the box puts more text around the reason.
        QVERIFY2(box.contains(reason), qPrintable(box));
        QCOMPARE(rig.commands().command_list.size(), 1);
        QCOMPARE(rig.entries(), shown);
        QCOMPARE(rig.status(), QStringLiteral("Добавлена команда 1"));
    }

    // Kept, a member 200,000 arrays deep took the window down when the command was copied,
    // and at 10,000 levels saved as 400 MB of indentation: it is refused as it is read.
    void a_member_nested_too_deep_is_refused_and_the_list_saves_as_it_was()
    {
        FilesRig rig;
        rig.record({1, 2, 3, 4}, {5, 6, 7, 8});
        const QByteArray head = R"([{"angles": [90, 90, 90, 90], "speeds": [50, 50, 50, 50], "x": )";
        // The outer array and the command object take two levels, and the member's own arrays
        // start at the third. The 62nd of them is level 64 and still allowed; the 63rd is level
        // 65, so the error stands at head.size() + 63.
        rig.app.write(QStringLiteral("deep.json"), head + QByteArray(200000, '[') + QByteArray(200000, ']') + "}]");
        rig.load_from(rig.app.file(QStringLiteral("deep.json")));
        QCOMPARE(rig.dialogs.texts(),
                 QStringList{QStringLiteral("Не удалось загрузить файл: Ошибка в JSON: вложенность глубже 64 уровней "
                                            "(строка 1, символ %1)")
                                 .arg(head.size() + 63)});
        QCOMPARE(rig.commands().command_list.size(), 1);
        rig.save_to(rig.app.file(QStringLiteral("saved.json")));
        QCOMPARE(read_file(rig.app.file(QStringLiteral("saved.json"))),
                 command_file::to_text({Command{{1, 2, 3, 4}, {5, 6, 7, 8}}}));
    }

    void a_huge_file_loads_whole()
    {
        FilesRig rig;
        // About 100 MB: 2,100,000 commands on one line.
        const QByteArray one = R"({"angles":[90,45,135,0],"speeds":[50,50,20,100]})";
        QByteArray text;
        // Room for the commands, their commas and the two brackets. One command is 48 bytes, so
        // the text comes to 100,800,000 + 2,099,999 + 2 = 102,900,001 bytes, and growing it step
        // by step would copy it many times.
        text.reserve(one.size() * 2100000 + 2100000 + 2);
        text += '[';
        for (int i = 0; i < 2100000; ++i) {
            if (i > 0)
                text += ',';
            text += one;
        }
        text += ']';
        // Keeps the test honest if the command above is ever shortened: the file has to stay above
        // 100 million bytes to count as huge. It is still well under the limit of 256 MiB.
        QVERIFY(text.size() > 100'000'000);
        rig.app.write(QStringLiteral("huge.json"), text);
        // Frees the test's copy once it is on disk, so that it doesn't take up memory during the
        // load.
        text.clear();
        rig.load_from(rig.app.file(QStringLiteral("huge.json")));
        QVERIFY(rig.dialogs.boxes.isEmpty());
        QCOMPARE(rig.commands().command_list.size(), 2100000);
        QCOMPARE(rig.status(), QStringLiteral("Загружено 2100000 команд из huge.json"));
    }

    // A FIFO would hold the window in open() until some program wrote to it, /dev/zero
    // would be read until the memory ran out; neither is opened.
    void what_is_not_a_regular_file_is_neither_loaded_nor_saved_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("/dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
    }

    void what_is_not_a_regular_file_is_neither_loaded_nor_saved()
    {
        QFETCH(QString, kind);
        FilesRig rig;
        rig.record({1, 2, 3, 4}, {5, 6, 7, 8});
        QString path = rig.app.file(QStringLiteral("in-the-way"));
        if (kind == QStringLiteral("fifo"))
            QVERIFY(mkfifo(qPrintable(path), 0600) == 0);
        else if (kind == QStringLiteral("folder"))
            QVERIFY(QDir().mkdir(path));
        else
            path = QStringLiteral("/dev/zero");
        // The same path is tried both ways, and both must be refused with the same reason. The
        // list keeps its command and the status its earlier message.
        rig.load_from(path);
        rig.save_to(path);
        QCOMPARE(rig.dialogs.texts(),
                 (QStringList{QStringLiteral("Не удалось загрузить файл: %1: это не обычный файл").arg(path),
                              QStringLiteral("Не удалось сохранить файл: %1: это не обычный файл").arg(path)}));
        QCOMPARE(rig.commands().command_list.size(), 1);
        QCOMPARE(rig.status(), QStringLiteral("Добавлена команда 1"));
        // A save that writes a new file and renames it over the target would leave a regular file
        // here. The path must still be the FIFO, device or folder it was.
        QVERIFY(!QFileInfo(path).isFile());
    }

    // Refused from its size alone: the sparse file holds no data, and reading its
    // zeros would cost the memory the limit is there to keep.
    void a_file_over_256_mib_is_refused_unread()
    {
        FilesRig rig;
        rig.record({1, 2, 3, 4}, {5, 6, 7, 8});
        const QString path = rig.app.file(QStringLiteral("huge.json"));
        QFile sparse(path);
        QVERIFY(sparse.open(QIODevice::WriteOnly));
        // Sets the length without writing data, which is enough for a check that looks at the
        // size: 300 MiB against a limit of 256.
        QVERIFY(sparse.resize(qint64{300} * 1024 * 1024));
        sparse.close();
        rig.load_from(path);
        QCOMPARE(rig.dialogs.texts(), QStringList{QStringLiteral(
                                          "Не удалось загрузить файл: Файл слишком большой: 300 МиБ (не больше 256)")});
        QCOMPARE(rig.commands().command_list.size(), 1);
    }

    void a_name_that_is_not_utf8_opens_by_its_bytes()
    {
        FilesRig rig;
        // In UTF-8, E9 has to be followed by continuation bytes and FF can't occur at all, so the
        // name can't be decoded without loss. The hyphen also ends the first hex escape, which
        // would otherwise take in any hex digit after it.
        const QByteArray name = QFile::encodeName(rig.app.path()) + "/caf\xE9-\xFF.json";
        {
            // Created through the system call, which takes the name as bytes. The inner scope
            // closes the descriptor before the window opens the file.
            const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            QVERIFY(fd >= 0);
            QCOMPARE(::write(fd, kExample.constData(), kExample.size()), ssize_t(kExample.size()));
            ::close(fd);
        }
        // As the command line passes it on, and as Qt's file dialog gives it back, with
        // U+FFFD in place of the stray bytes.
        rig.load_from(native_path::decoded(name));
        rig.load_from(QFile::decodeName(name));
        ::unlink(name.constData()); // the temporary folder can't name it to remove it
        QVERIFY2(rig.dialogs.boxes.isEmpty(), qPrintable(rig.dialogs.texts().join('\n')));
        QCOMPARE(rig.commands().command_list.size(), 1);
        // Confirms that the second load really was given a name with replacement characters, and
        // so had to find the file by something other than its exact name.
        QVERIFY(QFile::decodeName(name).contains(QChar(QChar::ReplacementCharacter)));
        QVERIFY2(rig.status().startsWith(QStringLiteral("Загружено 1 команд из caf")), qPrintable(rig.status()));
    }

    void values_the_servo_cannot_take_are_loaded_and_told_in_orange_data()
    {
        QTest::addColumn<QList<QByteArray>>("angles"); // one command each
        QTest::addColumn<QString>("warning");
        // The ends 0 and 180 fit, and 90.0 counts as whole although it is written with a decimal
        // point.
        QTest::newRow("all fit") << QList<QByteArray>{"0,180,90,1", "90.0,45,135,0"} << QString();
        QTest::newRow("over 180") << QList<QByteArray>{"0,1,2,3", "90,181,90,90"} << "2";
        QTest::newRow("below 0") << QList<QByteArray>{"-1,90,90,90"} << "1";
        QTest::newRow("a fraction") << QList<QByteArray>{"90,90,90,90", "90,90,90,90", "90,90,90,45.5"} << "3";
        // Command 2 fits and is left out of the warning, so the numbers are places in the file and
        // not a count of the odd commands.
        QTest::newRow("microseconds") << QList<QByteArray>{"1500,90,90,90", "90,90,90,90", "544,0,0,0"} << "1, 3";
        // Six of the seven commands are out of range: 1 and 3 to 7. Five are named and the
        // ellipsis stands for the rest; the next row has exactly five and so ends without one.
        QTest::newRow("five at most") << QList<QByteArray>{"200,0,0,0", "0,0,0,0",   "200,0,0,0", "200,0,0,0",
                                                           "200,0,0,0", "200,0,0,0", "200,0,0,0"}
                                      << "1, 3, 4, 5, 6, …";
        QTest::newRow("exactly five") << QList<QByteArray>{"200,0,0,0", "200,0,0,0", "200,0,0,0", "200,0,0,0",
                                                           "200,0,0,0"}
                                      << "1, 2, 3, 4, 5";
    }

    void values_the_servo_cannot_take_are_loaded_and_told_in_orange()
    {
        QFETCH(QList<QByteArray>, angles);
        QFETCH(QString, warning);
        QByteArrayList commands;
        // The angles go into the JSON as raw text, so spellings such as 90.0 and 45.5 reach the
        // loader just as the table has them.
        for (const QByteArray& four : angles)
            commands << R"({"angles":[)" + four + R"(],"speeds":[50,50,50,50]})";
        FilesRig rig;
        rig.app.write(QStringLiteral("odd.json"), "[" + commands.join(',') + "]");
        rig.load_from(rig.app.file(QStringLiteral("odd.json")));
        QVERIFY(rig.dialogs.boxes.isEmpty());
        QCOMPARE(rig.commands().command_list.size(), angles.size());
        const QString loaded = QStringLiteral("Загружено %1 команд из odd.json").arg(angles.size());
        const StatusLine* line = rig.ui().message_label;
        if (warning.isEmpty()) {
            QCOMPARE(rig.status(), loaded);
            QCOMPARE(line->text(), loaded);
            return;
        }
        const QString told = QStringLiteral("; углы вне 0–180° или дробные в командах: ") + warning;
        // status() is compared without markup, while the label's own text below holds the span
        // that colours the warning.
        QCOMPARE(rig.status(), loaded + told);
        // The usual text keeps the line's colour; the warning after it is orange.
        QCOMPARE(line->text(), loaded + QStringLiteral("<span style=\"color: #C05000\">") + told + "</span>");
        // The colour is spelled out in the markup above, so this ties it to the constant used by
        // the program.
        QCOMPARE(kWarningColor, QColor(QStringLiteral("#C05000")));
        // Held as the file has them, and sent so.
        QCOMPARE(rig.entries().size(), angles.size());
        QVERIFY(rig.entries().join(' ').contains(QString::fromLatin1(angles[0].split(',')[0])));
    }

    void the_systems_failures_are_told_in_russian()
    {
        FilesRig rig;
        rig.record({1, 2, 3, 4}, {5, 6, 7, 8});
        const QString missing = rig.app.file(QStringLiteral("no-such.json"));
        rig.load_from(missing);
        rig.save_to(rig.app.file(QStringLiteral("no-such-folder/commands.json")));
        const QStringList texts = rig.dialogs.texts();
        QCOMPARE(texts.value(0),
                 QStringLiteral("Не удалось загрузить файл: %1: нет такого файла или папки").arg(missing));
        QVERIFY2(texts.value(1).startsWith(QStringLiteral("Не удалось сохранить файл: ")), qPrintable(texts.value(1)));
        QVERIFY2(texts.value(1).contains(QStringLiteral("нет такого файла или папки")), qPrintable(texts.value(1)));
    }

    void an_unreadable_path_gives_the_load_box()
    {
        FilesRig rig;
        rig.load_from(rig.app.file(QStringLiteral("no-such.json")));
        QVERIFY(rig.dialogs.texts().value(0).startsWith(QStringLiteral("Не удалось загрузить файл: ")));
        // The second path exists but is a folder, so it is refused as well and adds a second box
        // to that of the missing file.
        rig.load_from(rig.app.path());
        QCOMPARE(rig.dialogs.boxes.size(), 2);
    }

    void a_failed_save_leaves_the_previous_file_byte_for_byte()
    {
        FilesRig rig;
        rig.app.write(QStringLiteral("keep.json"), kExample);
        // One command takes 203 bytes in the example, so twenty are sure to pass the limit of 100
        // bytes set below, and the write breaks off partway.
        for (int i = 0; i < 20; ++i)
            rig.record({i, i, i, i}, {1, 2, 3, 4});
        {
            // The braces end the limit straight after the save, before the checks read files or
            // report anything.
            const FileSizeLimit disk_full(100);
            rig.save_to(rig.app.file(QStringLiteral("keep.json")));
        }
        QCOMPARE(rig.dialogs.boxes.size(), 1);
        QVERIFY2(rig.dialogs.boxes[0].text.startsWith(QStringLiteral("Не удалось сохранить файл: ")),
                 qPrintable(rig.dialogs.boxes[0].text));
        QCOMPARE(read_file(rig.app.file(QStringLiteral("keep.json"))), kExample);
        QCOMPARE(rig.status(), QStringLiteral("Добавлена команда 20"));
        // Looks for leftovers as well: hidden files are included, and the pattern would match a
        // partly written file whose name begins with keep.json.
        QCOMPARE(QDir(rig.app.path()).entryList({"keep.json*"}, QDir::Files | QDir::Hidden), QStringList{"keep.json"});
    }

    void saving_onto_a_device_is_refused_and_never_replaces_it()
    {
        FilesRig rig;
        // Private copies of /dev/full and /dev/null, so a fault here can't harm the real ones.
        const QString full = rig.app.file(QStringLiteral("full"));
        const QString null = rig.app.file(QStringLiteral("null"));
        // Making device nodes takes privileges, so without them the test is skipped rather than
        // failed.
        if (mknod(qPrintable(full), S_IFCHR | 0666, makedev(1, 7)) != 0 ||
            mknod(qPrintable(null), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("making device nodes needs root");
        rig.record({1, 2, 3, 4}, {5, 6, 7, 8});
        rig.save_to(full);
        rig.save_to(null);
        QCOMPARE(rig.dialogs.texts(),
                 (QStringList{QStringLiteral("Не удалось сохранить файл: %1: это не обычный файл").arg(full),
                              QStringLiteral("Не удалось сохранить файл: %1: это не обычный файл").arg(null)}));
        QCOMPARE(rig.status(), QStringLiteral("Добавлена команда 1"));
        // Still not a regular file after the save, so the node wasn't replaced by a file of the
        // same name.
        QVERIFY(!QFileInfo(full).isFile());
        QVERIFY(!QFileInfo(null).isFile());
    }

    void a_save_into_a_read_only_folder_is_refused()
    {
        // The permissions set below don't bind root, so the save would succeed and the test would
        // prove nothing.
        if (geteuid() == 0)
            QSKIP("root writes into read-only folders");
        FilesRig rig;
        rig.record({1, 2, 3, 4}, {5, 6, 7, 8});
        QDir().mkdir(rig.app.file(QStringLiteral("locked")));
        rig.app.write(QStringLiteral("locked/keep.json"), kExample);
        // Set after keep.json has been written. Without write permission on the folder no entry in
        // it can be created or renamed, even though the file's own permissions are unchanged.
        QFile::setPermissions(rig.app.file(QStringLiteral("locked")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        rig.save_to(rig.app.file(QStringLiteral("locked/keep.json")));
        // Given back before the checks, since a failing one returns at once and the temporary
        // folder could then not be emptied.
        QFile::setPermissions(rig.app.file(QStringLiteral("locked")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(rig.dialogs.texts().value(0).startsWith(QStringLiteral("Не удалось сохранить файл: ")));
        QCOMPARE(read_file(rig.app.file(QStringLiteral("locked/keep.json"))), kExample);
    }
};

// Supplies main() with an application object and runs the tests. The include after it brings in
// the code moc generates for the class, which is needed because Q_OBJECT is used in a source file
// and not in a header.
QTEST_MAIN(CommandFileTest)
#include "tst_command_file.moc"
