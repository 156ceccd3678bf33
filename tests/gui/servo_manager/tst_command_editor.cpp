/*
 * Drives the command list of the servo window through its real widgets, with scripted dialogs and
 * a pseudo-terminal standing in for the board. Tests build a fresh rig holding three recorded
 * commands, run an edit by calling the manager, triggering an action or pressing a key, and then
 * read back the outcome. That outcome is a short text of the list, the status line with its
 * colour, the selected row, the undo stack and, where a board is involved, the bytes sent. A table
 * of named edits lets data rows pick an operation by string. Dialog answers have to be queued
 * before the step that opens the box, and closing needs the deferred deletion flushed before the
 * window can be checked.
 */
#include "TestSupport.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/EditHistory.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/CommandListModel.h"
#include "gui/widgets/StatusLine.h"
#include "logic/commands/CommandFile.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

using namespace test_support;

namespace {

// Starting state that the expected values below rest on: the list reads "10 20 30", the undo stack
// has three steps, the status is "Добавлена команда 3", nothing is selected and the changes are
// unsaved.
struct EditorRig : WindowRig {
    // Three poses whose servo 1 stands at 10, 20 and 30, then the sliders' targets at 99.
    EditorRig()
    {
        // Speeds sit one above the angle, so a mixed-up field shows: i = 2 records angles 20, 90,
        // 90, 90 with speeds 21, 50, 50, 50. The distinct first angles let the short list text
        // reveal the order, and each recording adds one undo step.
        for (int i = 1; i <= 3; ++i)
            record({10 * i, 90, 90, 90}, {10 * i + 1, 50, 50, 50});
        // This sets the targets but not the slider widgets, which still stand at 90. The value 99
        // occurs in no recorded pose, so an inserted or replaced command can be told from the old
        // ones.
        servos().set_targets({99, 90, 90, 90}, {98, 50, 50, 50});
    }

    // The list in short: servo 1's angle of each command, with "+hold" for a hold time.
    QString list() const
    {
        // A command with angle 20 and a hold of 300 becomes "20+300", and an empty list gives an
        // empty string. The first angle is read as an int, so use this with lists whose first
        // angles are whole numbers; the fractional poses further down are checked by other means.
        QStringList shown;
        for (const Command& command : commands().command_list.commands())
            shown << QString::number(command.angles[0].get<int>()) +
                         (command.delay ? QStringLiteral("+%1").arg(*command.delay) : QString());
        return shown.join(' ');
    }

    QListView* view() const { return ui().command_listbox; }

    // Right-clicks an entry, as the platform reports it to the list.
    void right_click(int row) const
    {
        // visualRect answers in viewport coordinates, which is why the event goes to the viewport
        // and the global position is mapped from the viewport rather than from the list widget.
        const QPoint at = view()->visualRect(view()->model()->index(row, 0)).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view()->viewport(), &event);
    }

    // Separators turn into "-", so a comparison covers their places among the entries as well as
    // the texts.
    QStringList entry_texts(const QList<QAction*>& actions) const
    {
        QStringList texts;
        for (const QAction* action : actions)
            texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return texts;
    }
};

// Each edit by name, with what it needs beyond a selection.
const std::map<QString, std::function<void(EditorRig&)>>& edits()
{
    // Built once and shared by the data rows. Lookups use at(), which throws for an unknown name,
    // so a misspelt row cannot pass unnoticed. A QVERIFY inside one of these functions returns
    // from that function alone; the failure is recorded while the calling test carries on.
    static const std::map<QString, std::function<void(EditorRig&)>> table{
        {"add", [](EditorRig& e) { e.commands().add_command(); }},
        {"delete", [](EditorRig& e) { e.commands().delete_command(); }},
        {"insert", [](EditorRig& e) { e.commands().insert_command(); }},
        {"duplicate", [](EditorRig& e) { e.commands().duplicate_command(); }},
        {"replace", [](EditorRig& e) { e.commands().replace_command(); }},
        {"move up", [](EditorRig& e) { e.commands().move_up(); }},
        {"move down", [](EditorRig& e) { e.commands().move_down(); }},
        {"hold",
         [](EditorRig& e) {
             // The answer has to be waiting before the box asks for it. Without a selection no box
             // opens and the answer simply stays unused.
             e.dialogs.text_answers << QStringLiteral("300");
             e.commands().edit_hold_time();
         }},
        {"drag to the end",
         [](EditorRig& e) {
             // Takes the same way as a real drop: the model packs row 0 and gets it back with
             // target row 3, the position after the last of three entries. "10 20 30" becomes "20
             // 30 10". The caller owns the mime data, hence the unique_ptr.
             auto* model = e.ui().command_model;
             std::unique_ptr<QMimeData> dragged(model->mimeData({model->index(0)}));
             QVERIFY(model->dropMimeData(dragged.get(), Qt::MoveAction, 3, 0, {}));
         }},
        {"drag upwards",
         [](EditorRig& e) {
             // Arguments are source row 2, one row, and destination 0, so the third entry goes
             // before the first: "10 20 30" becomes "30 10 20".
             auto* model = e.ui().command_model;
             QVERIFY(model->moveRows({}, 2, 1, {}, 0));
         }},
        {"load",
         [](EditorRig& e) {
             // A load replaces the whole list, so the one command with servo 1 at 77 is all that
             // remains afterwards.
             e.app.write(QStringLiteral("one.json"), R"([{"angles":[77,1,2,3],"speeds":[4,5,6,7]}])");
             e.load_from(e.app.file(QStringLiteral("one.json")));
         }},
        {"go to pose", [](EditorRig& e) { e.commands().go_to_pose(); }},
    };
    return table;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data. Such a slot fills the
// rows for the slot with the same name minus the suffix, which then runs once per row, so the two
// names must be kept in step.
class CommandEditorTest : public QObject {
    Q_OBJECT

private slots:
    // A selected value of -1 means that no row is picked before the edit, and -1 in selected_after
    // that none is selected once it is done. The last column is the phrase that follows "Отменено:
    // " and "Повторено: " in the status line.
    void each_edit_undoes_and_redoes_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("selected_after");
        QTest::addColumn<QString>("what");
        // Adding appends at the end and needs no selection, nor does it select the new command.
        QTest::newRow("add") << "add" << -1 << "10 20 30 99"
                             << "Добавлена команда 4" << -1 << "добавление команды 4";
        // The selection stays on row 1, which now holds the former third command, so repeated
        // deletes walk down the list.
        QTest::newRow("delete") << "delete" << 1 << "10 30"
                                << "Удалена команда 2" << 1 << "удаление команды 2";
        // The new command takes the slider targets and goes in front of the selected one. Row 1
        // stays selected and is now the inserted 99.
        QTest::newRow("insert") << "insert" << 1 << "10 99 20 30"
                                << "Вставлена команда 2" << 1 << "вставка команды 2";
        // The copy lands right after its source and takes the selection, so row 2 is selected
        // although row 1 was copied.
        QTest::newRow("duplicate") << "duplicate" << 1 << "10 20 20 30"
                                   << "Добавлена копия команды 2" << 2 << "копия команды 2";
        QTest::newRow("replace") << "replace" << 1 << "10 99 30"
                                 << "Изменена команда 2" << 1 << "изменение команды 2";
        QTest::newRow("move up") << "move up" << 1 << "20 10 30"
                                 << "Команда 2 перемещена на место 1" << 0 << "перемещение команды 2";
        QTest::newRow("move down") << "move down" << 1 << "10 30 20"
                                   << "Команда 2 перемещена на место 3" << 2 << "перемещение команды 2";
        QTest::newRow("hold time") << "hold" << 1 << "10 20+300 30"
                                   << "Задержка после команды 2: 300 мс" << 1 << "задержка команды 2";
        QTest::newRow("drag to the end") << "drag to the end" << -1 << "20 30 10"
                                         << "Команда 1 перемещена на место 3" << 2 << "перемещение команды 1";
        QTest::newRow("drag upwards") << "drag upwards" << -1 << "30 10 20"
                                      << "Команда 3 перемещена на место 1" << 0 << "перемещение команды 3";
        QTest::newRow("load") << "load" << 1 << "77"
                              << "Загружено 1 команд из one.json" << -1 << "загрузка файла";
    }

    void each_edit_undoes_and_redoes()
    {
        QFETCH(QString, edit);
        QFETCH(int, selected);
        QFETCH(QString, after);
        QFETCH(QString, status);
        QFETCH(int, selected_after);
        QFETCH(QString, what);
        EditorRig rig;
        // Drag rows and "add" leave the selection alone, which shows that they work from their own
        // arguments and not from a selected row.
        if (selected >= 0)
            rig.select(selected);
        edits().at(edit)(rig);
        QCOMPARE(rig.list(), after);
        QCOMPARE(rig.status(), status);
        QCOMPARE(rig.selected_row(), selected_after);
        // Compares the entries shown with the commands held, so that a view left behind by an
        // edit, an undo or a redo is caught.
        QCOMPARE(rig.entries().size(), rig.commands().command_list.size());

        // Undo and redo restore the list but not the selection: both leave no row selected. A
        // further edit that works on the selection therefore needs a new select first.
        rig.commands().undo();
        QCOMPARE(rig.list(), QStringLiteral("10 20 30"));
        QCOMPARE(rig.status(), "Отменено: " + what);
        QCOMPARE(rig.selected_row(), -1);
        rig.commands().redo();
        QCOMPARE(rig.list(), after);
        QCOMPARE(rig.status(), "Повторено: " + what);
        QCOMPARE(rig.selected_row(), -1);
        QCOMPARE(rig.entries().size(), rig.commands().command_list.size());
        // Blue marks a notice of success; the refusals further down are checked for red.
        QCOMPARE(rig.ui().message_label->color(), QColor(Qt::blue));
    }

    void the_undo_stack_goes_back_through_every_edit()
    {
        EditorRig rig;
        // Forward path: duplicating row 0 gives "10 10 20 30", moving the copy down gives "10 20
        // 10 30", and deleting it gives "10 20 30" again. The move and the delete rely on the
        // selection following the copy.
        rig.select(0);
        rig.commands().duplicate_command(); // selects the copy, row 1
        rig.commands().move_down();
        rig.commands().delete_command();
        QCOMPARE(rig.list(), QStringLiteral("10 20 30"));
        // The same path backwards: three steps undo the delete, the move and the copy, and three
        // more undo the recordings made by the rig until the list is empty.
        for (const char* back : {"10 20 10 30", "10 10 20 30", "10 20 30", "10 20", "10", ""}) {
            rig.commands().undo();
            QCOMPARE(rig.list(), QString::fromLatin1(back));
        }
        QVERIFY(!rig.ui().actions.undo->isEnabled());
        QVERIFY(rig.ui().actions.redo->isEnabled());
        rig.commands().undo(); // nothing left: nothing changes
        // The status still tells of the last undo that did something, so an undo on an exhausted
        // stack leaves no message of its own.
        QCOMPARE(rig.status(), QStringLiteral("Отменено: добавление команды 1"));
    }

    // Replacing overwrites angles and speeds with the targets and leaves everything else of the
    // command in place: its hold time and the extra JSON members that came with the file, here
    // "name".
    void replacing_keeps_the_other_members()
    {
        EditorRig rig;
        rig.app.write(QStringLiteral("named.json"),
                      R"([{"name":"wave","angles":[1,2,3,4],"speeds":[5,6,7,8],"delay":300}])");
        rig.load_from(rig.app.file(QStringLiteral("named.json")));
        rig.select(0);
        rig.commands().replace_command();
        const Command& changed = rig.commands().command_list.at(0);
        QVERIFY(changed.angles == (std::array<ServoValue, 4>{99, 90, 90, 90}));
        QVERIFY(changed.speeds == (std::array<ServoValue, 4>{98, 50, 50, 50}));
        QCOMPARE(changed.delay, std::optional<int>(300));
        QCOMPARE(QString::fromStdString(changed.members.begin().key()), QStringLiteral("name"));
    }

    void an_action_without_a_selection_asks_for_one_data()
    {
        QTest::addColumn<QString>("edit");
        // "add" is not among these since it works without a selection, as its row in the first
        // table shows.
        for (const char* edit : {"insert", "duplicate", "replace", "move up", "move down", "hold", "go to pose"})
            QTest::newRow(edit) << edit;
    }

    void an_action_without_a_selection_asks_for_one()
    {
        QFETCH(QString, edit);
        EditorRig rig;
        // The rig's recordings are already on the stack, so the test compares with this count
        // instead of zero.
        const int edits_before = rig.commands().undo_stack().count();
        edits().at(edit)(rig);
        QCOMPARE(rig.status(), QStringLiteral("Выберите команду"));
        QCOMPARE(rig.ui().message_label->color(), QColor(Qt::red));
        QCOMPARE(rig.list(), QStringLiteral("10 20 30"));
        QCOMPARE(rig.commands().undo_stack().count(), edits_before);
        // The request is refused in the status line alone, without a message box. For "hold" the
        // check on text requests shows that the selection is tested before the user is asked for a
        // time.
        QVERIFY(rig.dialogs.boxes.isEmpty());
        QVERIFY(rig.dialogs.text_requests.isEmpty());
    }

    void a_move_past_the_end_changes_nothing_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("selected");
        QTest::newRow("up from the top") << "move up" << 0;
        QTest::newRow("down from the bottom") << "move down" << 2;
        // This name is not in the table of edits; the test handles it in a branch of its own.
        QTest::newRow("dropped beside itself") << "drop beside itself" << 2;
    }

    void a_move_past_the_end_changes_nothing()
    {
        QFETCH(QString, edit);
        QFETCH(int, selected);
        EditorRig rig;
        rig.select(selected);
        // Taken after the selection, since the point is that the refused move itself leaves the
        // status as it was.
        const QString status = rig.status();
        const int edits_before = rig.commands().undo_stack().count();
        if (edit == QLatin1String("drop beside itself")) {
            // A drop right before or right after itself leaves the entry where it is.
            QVERIFY(rig.ui().command_model->moveRows({}, 2, 1, {}, 2));
            // Destinations count positions before the entry is taken out. For row 2, both 2
            // (before itself) and 3 (after itself) mean the present place. The model still answers
            // true, yet no step is added to the history.
            QVERIFY(rig.ui().command_model->moveRows({}, 2, 1, {}, 3));
        } else {
            edits().at(edit)(rig);
        }
        QCOMPARE(rig.list(), QStringLiteral("10 20 30"));
        QCOMPARE(rig.status(), status);
        QCOMPARE(rig.commands().undo_stack().count(), edits_before);
        QCOMPARE(rig.selected_row(), selected);
    }

    void the_history_keeps_within_its_bound_oldest_steps_first()
    {
        EditorRig rig;
        // The plain accessor serves for reading; this one hands out a history whose budget can be
        // changed, so that limits are reached with small data.
        EditHistory& history = rig.commands().undo_stack_for_tests();
        QCOMPARE(history.budget(), std::size_t{64} * 1024 * 1024);
        const std::vector<Command> many(2000, Command{{1, 2, 3, 4}, {5, 6, 7, 8}});
        // The bound is on bytes, not on the number of steps, so the budget is derived from the
        // size of one list of 2000 commands.
        const std::size_t one_list = 2000 * in_memory_size(many.front());
        // Three and a half lists: three replaced lists fit with half a list left for the steps'
        // own overhead, and a fourth would need more than the budget. A whole multiple would make
        // the result hang on that overhead.
        history.set_budget(3 * one_list + one_list / 2);
        for (int i = 0; i < 21; ++i) {
            rig.app.write(QStringLiteral("big.json"), command_file::to_text(many));
            rig.load_from(rig.app.file(QStringLiteral("big.json")));
            // Checked after every load, since the bound must hold all along and not just once the
            // loads are done.
            QVERIFY2(history.held_bytes() <= history.budget(), qPrintable(QString::number(history.held_bytes())));
        }
        // Three replaced lists fit; a fourth does not. The newest loads undo, the oldest went.
        QCOMPARE(history.count(), 3);
        for (int i = 0; i < 3; ++i)
            rig.commands().undo();
        QVERIFY(!history.canUndo());
        // The steps leading back to the rig's own three commands were dropped, so undoing all that
        // is left ends at a big list and not at "10 20 30".
        QCOMPARE(rig.commands().command_list.size(), 2000);
        QVERIFY(!rig.ui().actions.undo->isEnabled());
        // The newest load was the clean state, and three undos have moved away from it. The older
        // lists read as changed even though they too came from a file.
        QVERIFY(rig.commands().has_unsaved_changes());
    }

    void the_last_step_stays_whatever_it_keeps()
    {
        EditorRig rig;
        // Lowering the budget trims at once: three steps become one. One byte is less than a step
        // needs, so the survivor shows that the newest step is exempt from the limit.
        rig.commands().undo_stack_for_tests().set_budget(1);
        QCOMPARE(rig.commands().undo_stack().count(), 1);
        rig.load_from(rig.app.file(QStringLiteral("none.json"))); // refused: no step
        rig.app.write(QStringLiteral("one.json"), R"([{"angles":[77,1,2,3],"speeds":[4,5,6,7]}])");
        rig.load_from(rig.app.file(QStringLiteral("one.json")));
        QCOMPARE(rig.commands().undo_stack().count(), 1);
        // The step that was kept beyond the budget is a working one, in both directions: undo
        // brings back the replaced list and redo the loaded one.
        rig.commands().undo();
        QCOMPARE(rig.list(), QStringLiteral("10 20 30"));
        QVERIFY(!rig.commands().undo_stack().canUndo());
        rig.commands().redo();
        QCOMPARE(rig.list(), QStringLiteral("77"));
    }

    // With room for one step, a single edit after saving can be undone back to the saved state.
    // With two edits the step next to the save is dropped, so undo stops one command short of it
    // and the list must go on counting as changed.
    void a_dropped_clean_state_never_reads_clean_again_data()
    {
        QTest::addColumn<int>("edits_after_save");
        QTest::addColumn<bool>("clean_after_undoing_them"); // undoing every step left
        QTest::newRow("the saved state still reachable") << 1 << true;
        QTest::newRow("the saved state dropped") << 2 << false;
        QTest::newRow("long dropped") << 5 << false;
    }

    void a_dropped_clean_state_never_reads_clean_again()
    {
        QFETCH(int, edits_after_save);
        QFETCH(bool, clean_after_undoing_them);
        EditorRig rig;
        EditHistory& history = rig.commands().undo_stack_for_tests();
        history.set_budget(1); // the newest step alone
        rig.save_to(rig.app.file(QStringLiteral("saved.json")));
        QVERIFY(!rig.commands().has_unsaved_changes());
        // Each new command pushes out the step before it, since the budget has room for the newest
        // alone.
        for (int i = 0; i < edits_after_save; ++i)
            rig.commands().add_command();
        while (history.canUndo())
            rig.commands().undo();
        QCOMPARE(!rig.commands().has_unsaved_changes(), clean_after_undoing_them);
        // One edit can be undone, the others have become permanent. Two edits leave 3 + 2 - 1 = 4
        // commands, five leave 7, and a single edit leaves the 3 that were saved.
        QCOMPARE(rig.commands().command_list.size(), 3 + edits_after_save - 1);
        rig.load_from(rig.app.file(QStringLiteral("saved.json")));
        // Loading asks about lost changes just when there are some, so this checks through the
        // user's dialogs what has_unsaved_changes said before.
        QCOMPARE(rig.dialogs.load_questions, clean_after_undoing_them ? 0 : 1);
        rig.window->close();
        // Closing schedules the window's deletion, which needs a deferred-delete event to be
        // handled. No event loop runs here, so it is delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rig.dialogs.close_questions, 0); // the load made it clean
    }

    void a_command_counts_at_its_in_memory_size()
    {
        const Command plain{{1, 2, 3, 4}, {5, 6, 7, 8}};
        // Without extra members the size is that of the struct itself; there is nothing outside it
        // to add.
        QCOMPARE(in_memory_size(plain), sizeof(Command));
        const std::vector<Command> loaded = command_file::parse(
            R"([{"name":"a long name that no short string holds","angles":[1,2,3,4],"speeds":[5,6,7,8]}])");
        // The name is 38 characters long. Asking for over 40 bytes beyond the struct means that
        // the text alone is not enough: the storage around it has to count too. An estimate that
        // ignored members would let large files slip past the history's budget.
        QVERIFY(in_memory_size(loaded[0]) > sizeof(Command) + 40);
    }

    // "Сглаживание" changes the selected command as an undoable edit, and shows its easing.
    void an_easing_is_set_for_the_selected_command_and_undone()
    {
        EditorRig rig;
        rig.select(1);
        QVERIFY(rig.ui().easing_actions[0]->isChecked()); // even, as recorded
        // The actions are indexed by the enum's values, so their order must follow that of Easing.
        rig.ui().easing_actions[static_cast<std::size_t>(Easing::Sine)]->trigger();
        QCOMPARE(rig.commands().command_list.at(1).easing, Easing::Sine);
        QVERIFY(rig.entries()[1].endsWith(QStringLiteral(", сглаживание: синус")));
        QCOMPARE(rig.status(), QStringLiteral("Сглаживание команды 2: синус"));
        QCOMPARE(rig.selected_row(), 1);
        // The check mark belongs to the selected command, not to the last choice made: it goes
        // back to even on row 0 and to sine on row 1.
        rig.select(0);
        QVERIFY(rig.ui().easing_actions[0]->isChecked()); // the first command's
        rig.select(1);
        QVERIFY(rig.ui().easing_actions[static_cast<std::size_t>(Easing::Sine)]->isChecked());
        rig.commands().undo();
        QCOMPARE(rig.commands().command_list.at(1).easing, Easing::Even);
        QCOMPARE(rig.status(), QStringLiteral("Отменено: сглаживание команды 2"));
        QVERIFY(!rig.entries()[1].contains(QStringLiteral("сглаживание")));
        // The menu is in "Правка" and in the list's menu alike.
        QVERIFY(rig.ui().edit_menu->actions().contains(rig.ui().easing_menu->menuAction()));
        // Both menus hold the menuAction of one and the same submenu, so the check marks need
        // setting in one place and agree in both.
        QVERIFY(rig.ui().command_menu->actions().contains(rig.ui().easing_menu->menuAction()));
    }

    void the_hold_time_box_asks_with_the_own_hold_time_data()
    {
        // The command starts with a hold of 300. A row with a refusal expects that 300 to stay;
        // its empty status stands for a status line that has not changed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("refusal"); // shown under the entry, the box still open
        QTest::newRow("new") << "250"
                             << "10 20+250 30"
                             << "Задержка после команды 2: 250 мс" << QString();
        // Surrounding blanks, a leading plus and underscores between digits are accepted, so "
        // +1_000 " is stored as 1000.
        QTest::newRow("as the delay entry takes it") << " +1_000 "
                                                     << "10 20+1000 30"
                                                     << "Задержка после команды 2: 1000 мс" << QString();
        // An empty entry is an answer in its own right, not a cancelled box: it takes the
        // command's own hold time away and is confirmed with a message.
        QTest::newRow("empty removes it") << ""
                                          << "10 20 30"
                                          << "Задержка после команды 2 снята" << QString();
        QTest::newRow("blank removes it") << "  "
                                          << "10 20 30"
                                          << "Задержка после команды 2 снята" << QString();
        const QString refused = QStringLiteral("Введите корректное значение задержки (положительное число)");
        // Refused are zero, a negative number, a fraction, a number with a unit, and one too large
        // for a 32-bit int.
        for (const char* typed : {"0", "-5", "2.5", "300ms", "99999999999"})
            QTest::newRow(typed) << typed << "10 20+300 30" << QString() << refused;
    }

    void the_hold_time_box_asks_with_the_own_hold_time()
    {
        QFETCH(QString, typed);
        QFETCH(QString, after);
        QFETCH(QString, status);
        QFETCH(QString, refusal);
        EditorRig rig;
        rig.select(1);
        // The first box gives the command its hold of 300, so that the second has a value to show,
        // to change or to remove. This is why the request examined below has index 1.
        edits().at("hold")(rig);
        const QString before = rig.status();
        rig.select(1);
        rig.dialogs.text_answers << typed;
        rig.commands().edit_hold_time();
        // value() returns a default request if there is none, so a box that did not open shows up
        // as a failed comparison and not as a crash. The const reference keeps the returned copy
        // alive.
        const UserDialogs::TextRequest& asked = rig.dialogs.text_requests.value(1);
        QCOMPARE(asked.title, QStringLiteral("Задержка после команды 2"));
        QCOMPARE(asked.label, QStringLiteral("Задержка (мс), пусто — общая:"));
        // The entry is filled with the command's own time, so confirming it without typing would
        // keep the 300.
        QCOMPARE(asked.text, QStringLiteral("300"));
        QCOMPARE(rig.list(), after);
        QCOMPARE(rig.dialogs.text_refusals, refusal.isEmpty() ? QStringList() : QStringList{refusal});
        QVERIFY(rig.dialogs.boxes.isEmpty());
        QCOMPARE(rig.status(), status.isEmpty() ? before : status);
    }

    void the_hold_time_box_stays_open_after_a_refused_entry()
    {
        EditorRig rig;
        rig.select(1);
        // The first two answers are refused and the third is taken, all within one request. Two
        // refusals against one request show that the box was not closed and opened anew.
        rig.dialogs.text_answers << QStringLiteral("2.5") << QStringLiteral("abc") << QStringLiteral("250");
        rig.commands().edit_hold_time();
        QCOMPARE(rig.dialogs.text_requests.size(), 1);
        QCOMPARE(rig.dialogs.text_refusals.size(), 2);
        QCOMPARE(rig.list(), QStringLiteral("10 20+250 30"));
        QCOMPARE(rig.status(), QStringLiteral("Задержка после команды 2: 250 мс"));
        QVERIFY(rig.dialogs.boxes.isEmpty());
    }

    void the_hold_time_box_shows_the_refusal_under_its_entry_and_its_whole_title()
    {
        EditorRig rig;
        QVERIFY(rig.show_active());
        rig.select(1);
        // A failed QVERIFY in the callback leaves the callback only. The flag is set on its last
        // line, so checking it afterwards proves that the inspection ran to its end.
        bool inspected = false;
        // Registered before the box is asked for, because ask_text returns only once the box has
        // been answered.
        when_modal_opens([&](QWidget* box) {
            QLineEdit* entry = box->findChild<QLineEdit*>();
            QVERIFY(entry);
            QCOMPARE(box->windowTitle(), QStringLiteral("Задержка после команды 2"));
            // The box has to be wider than its title by over 100 pixels, so the title is not cut
            // short even though the entry alone would need less room.
            QVERIFY(box->width() > box->fontMetrics().horizontalAdvance(box->windowTitle()) + 100);
            entry->setText(QStringLiteral("-5"));
            const auto* buttons = box->findChild<QDialogButtonBox*>();
            QPushButton* ok = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            // QFAIL leaves the callback, so the button is not used when it is null.
            if (!ok)
                QFAIL("the box has no OK button");
            // With "-5" in the entry, OK must show the message and keep the box open. The second
            // click further down, with "400", is the one that closes it.
            ok->click();
            QVERIFY(box->isVisible());
            QLabel* refused =
                find_by_text<QLabel>(box, QStringLiteral("Введите корректное значение задержки (положительное число)"));
            QVERIFY(refused);
            QVERIFY(refused->isVisible());
            // Geometry is relative to the parent widget, so the comparison has meaning as long as
            // label and entry share one.
            QVERIFY(refused->geometry().top() > entry->geometry().bottom());
            QCOMPARE(refused->palette().color(QPalette::WindowText), QColor(0xC0, 0x50, 0x00));
            entry->setText(QStringLiteral("400"));
            ok->click();
            inspected = true;
        });
        const QString refused = QStringLiteral("Введите корректное значение задержки (положительное число)");
        UserDialogs::TextRequest request{
            QStringLiteral("Задержка после команды 2"), QStringLiteral("Задержка (мс), пусто — общая:"), QString(), {}};
        // The function returns the message to show, or an empty string when the text may be
        // accepted. Here it follows parse_delay, so "-5" gives the message and "400" an empty
        // string.
        request.refusal = [refused](const QString& text) {
            return CommandManager::parse_delay(text) ? QString() : refused;
        };
        // The rig's dialogs answer from queues and draw nothing, so the real implementation is
        // used here to get actual widgets.
        SystemDialogs system;
        const auto typed = system.ask_text(rig.window.get(), request);
        QVERIFY(inspected);
        QCOMPARE(typed.value_or(QString()), QStringLiteral("400"));
    }

    void a_cancelled_hold_time_box_changes_nothing()
    {
        EditorRig rig;
        rig.select(0);
        // With no answer queued the box counts as cancelled. Unlike an empty answer, this reports
        // nothing: status and history stay as the rig left them.
        rig.commands().edit_hold_time();
        QCOMPARE(rig.dialogs.text_requests.value(0).text, QString());
        QCOMPARE(rig.list(), QStringLiteral("10 20 30"));
        QCOMPARE(rig.status(), QStringLiteral("Добавлена команда 3"));
        QCOMPARE(rig.commands().undo_stack().count(), 3);
    }

    void going_to_a_pose_moves_the_sliders_and_sends_once()
    {
        EditorRig rig;
        QVERIFY(rig.connect());
        rig.select(1);
        rig.commands().go_to_pose();
        // One line per servo, as number, angle and speed. Moving the sliders sends lines too when
        // the user does it, so finding exactly these four shows that the pose is not sent a second
        // time by the sliders it sets.
        QCOMPARE(rig.pty.read_available(), QByteArray("1,20,21\n2,90,50\n3,90,50\n4,90,50\n"));
        QCOMPARE(rig.ui().angle_sliders[0]->value(), 20);
        QCOMPARE(rig.ui().speed_sliders[0]->value(), 21);
        QCOMPARE(rig.ui().angle_labels[0]->text(), QStringLiteral("20°"));
        QCOMPARE(rig.ui().speed_labels[0]->text(), QStringLiteral("21°/с"));
        // The targets follow the pose as well, replacing the rig's 99, so a command added after
        // this would record the pose.
        QCOMPARE(rig.servos().target_angles, (std::array<int, 4>{20, 90, 90, 90}));
        QCOMPARE(rig.servos().target_speeds, (std::array<int, 4>{21, 50, 50, 50}));
        QCOMPARE(rig.status(), QStringLiteral("Установлена поза команды 2"));
        QCOMPARE(rig.commands().undo_stack().count(), 3); // not an edit of the list
        // The sliders are bound as before: a move sends its own line again.
        rig.ui().angle_sliders[0]->setValue(25);
        QCOMPARE(rig.pty.read_available(100), QByteArray("1,25,21\n"));
    }

    // Sending tries all four servos and raises a box for each. Without a connection the four texts
    // are alike. With the board gone the first write fails with an error, and the other three find
    // the port closed.
    void going_to_a_pose_whose_lines_did_not_go_claims_no_success_data()
    {
        QTest::addColumn<bool>("board_gone"); // else never connected
        QTest::addColumn<QString>("first_box");
        QTest::addColumn<QString>("later_boxes");
        QTest::newRow("never connected") << false << "Соединение с портом не установлено."
                                         << "Соединение с портом не установлено.";
        QTest::newRow("board gone") << true << "Произошла ошибка при отправке данных: "
                                    << "Порт закрыт для передачи сигнала.";
    }

    void going_to_a_pose_whose_lines_did_not_go_claims_no_success()
    {
        QFETCH(bool, board_gone);
        QFETCH(QString, first_box);
        QFETCH(QString, later_boxes);
        EditorRig rig;
        if (board_gone) {
            QVERIFY(rig.connect());
            // Closing the far end after connecting makes the window believe in a port that no
            // longer takes data, until the first write.
            rig.pty.close_master();
        }
        rig.select(0);
        rig.commands().go_to_pose();
        const QStringList boxes = rig.dialogs.texts();
        QCOMPARE(boxes.size(), 4);
        // Only the beginning is compared, because in the case of the lost board an error text
        // follows the colon.
        QVERIFY2(boxes[0].startsWith(first_box), qPrintable(boxes[0]));
        QCOMPARE(boxes.mid(1), QStringList(3, later_boxes));
        QCOMPARE(rig.status(), QStringLiteral("Поза команды 1 не отправлена на плату"));
        QCOMPARE(rig.ui().message_label->color(), QColor(Qt::red));
        // The sliders have moved all the same: a failed send is reported but the pose shown is not
        // taken back.
        QCOMPARE(rig.ui().angle_sliders[0]->value(), 10);
    }

    // Accepted are integers within 0 to 180 for angles and 1 to 100 for speeds. 90.0 is refused
    // because it is stored as a fractional number, whatever its value. The faulty value sits at
    // different servos, so a check of the first one alone would not pass.
    void a_pose_the_sliders_cannot_show_is_refused_data()
    {
        QTest::addColumn<QByteArray>("pose");
        QTest::newRow("fraction") << QByteArray(R"("angles":[90.5,90,90,90],"speeds":[50,50,50,50])");
        QTest::newRow("whole but written with a fraction")
            << QByteArray(R"("angles":[90.0,90,90,90],"speeds":[50,50,50,50])");
        QTest::newRow("angle above 180") << QByteArray(R"("angles":[90,181,90,90],"speeds":[50,50,50,50])");
        QTest::newRow("angle below 0") << QByteArray(R"("angles":[90,90,-1,90],"speeds":[50,50,50,50])");
        QTest::newRow("speed 0") << QByteArray(R"("angles":[90,90,90,90],"speeds":[50,50,50,0])");
        QTest::newRow("speed above 100") << QByteArray(R"("angles":[90,90,90,90],"speeds":[101,50,50,50])");
        // This is the largest unsigned 64-bit value, which no int can hold.
        QTest::newRow("huge") << QByteArray(R"("angles":[18446744073709551615,90,90,90],"speeds":[50,50,50,50])");
    }

    void a_pose_the_sliders_cannot_show_is_refused()
    {
        QFETCH(QByteArray, pose);
        EditorRig rig;
        QVERIFY(rig.connect());
        // A valid command comes first so that the faulty one is number 2 in the message. The load
        // takes the file as it is; the range matters when the sliders are to show the pose.
        rig.app.write(QStringLiteral("odd.json"), "[{\"angles\":[1,2,3,4],\"speeds\":[5,6,7,8]},{" + pose + "}]");
        rig.load_from(rig.app.file(QStringLiteral("odd.json")));
        rig.select(1);
        rig.commands().go_to_pose();
        QCOMPARE(rig.status(), QStringLiteral("Команда 2 вне диапазона слайдеров"));
        QCOMPARE(rig.ui().message_label->color(), QColor(Qt::red));
        QCOMPARE(rig.pty.read_available(50), QByteArray());
        // All or nothing: in the row "speed 0" the first three servos are fine, yet no target,
        // slider or line may change. The targets keep the rig's 99 and the sliders their 90.
        QCOMPARE(rig.servos().target_angles, (std::array<int, 4>{99, 90, 90, 90}));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rig.ui().angle_sliders[i]->value(), 90);
    }

    void the_menus_offer_every_action_with_its_keys()
    {
        EditorRig rig;
        QStringList titles;
        for (QAction* menu : rig.window->menuBar()->actions())
            titles << menu->text();
        QCOMPARE(titles, (QStringList{"Файл", "Правка", "Вид", "Плата", "Воспроизведение", "Справка"}));
        const QList<QAction*> menus = rig.window->menuBar()->actions();
        QStringList shown;
        // The loop stops before the last menu, "Справка", whose entries are not compared. The
        // others are joined into one list without a mark between them.
        for (int i = 0; i + 1 < menus.size(); ++i)
            for (const QAction* entry : menus[i]->menu()->actions())
                shown << (entry->isSeparator() ? QStringLiteral("-")
                                               : entry->text() + " " + entry->shortcut().toString());
        // Each item is the text, a blank and the key. An entry without a key therefore ends in a
        // blank, which is needed for the comparison.
        QStringList expected{"Новый список Ctrl+N",
                             "Загрузить команды… Ctrl+O",
                             "Сохранить Ctrl+S",
                             "Сохранить команды… Ctrl+Shift+S",
                             "Недавние файлы ",
                             "-",
                             "Закрыть Ctrl+W",
                             "Отменить Ctrl+Z",
                             "Повторить Ctrl+Shift+Z",
                             "-",
                             "Добавить команду Ins",
                             "Вставить текущую позу перед выбранной Shift+Ins",
                             "Дублировать Ctrl+D",
                             "Заменить текущей позой Ctrl+R",
                             "Перейти к позе Ctrl+G",
                             "Переместить вверх Ctrl+Up",
                             "Переместить вниз Ctrl+Down",
                             "Задержка после команды… Ctrl+T",
                             "Удалить команду Del",
                             "Сглаживание ",
                             "-",
                             "Настройка манипулятора… ",
                             "Вид манипулятора F3",
                             "Без платы ",
                             "-",
                             "Язык ",
                             "Подключиться ",
                             "Отключиться ",
                             "Воспроизвести выбранную Enter",
                             "Следующая команда F6",
                             "Предыдущая команда Shift+F6",
                             "Автоматическое воспроизведение F5",
                             "Остановить Esc",
                             "Повторять по кругу Ctrl+L",
                             "-",
                             "Проверить последовательность Ctrl+Shift+V",
                             "-",
                             "Плавное движение ",
                             "Согласованное движение ",
                             "Слайдеры следуют за воспроизведением ",
                             "-",
                             "Домой Ctrl+H"};
        // These two entries exist only where a virtual board can run. Each is placed behind a
        // named neighbour, looked up afresh so that the first insertion does not shift the second.
        // If a neighbour's text changes, indexOf gives -1, the entry goes to the front and the
        // comparison fails.
        if (VirtualBoardSession::available()) {
            expected.insert(expected.indexOf(QStringLiteral("Отключиться ")) + 1,
                            QStringLiteral("Подключить виртуальную плату Ctrl+Shift+B"));
            expected.insert(expected.indexOf(QStringLiteral("Проверить последовательность Ctrl+Shift+V")) + 1,
                            QStringLiteral("Проверять на виртуальной плате "));
        }
        QCOMPARE(shown, expected);
        QVERIFY(rig.ui().actions.loop->isCheckable());
        QVERIFY(!rig.ui().actions.loop->isChecked());
        // A menu shows the first shortcut alone, so the second key for redo is checked here.
        QCOMPARE(rig.ui().actions.redo->shortcuts().value(1), QKeySequence(Qt::CTRL | Qt::Key_Y));
    }

    void the_buttons_show_their_keys_but_carry_none_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("key");
        QTest::newRow("add") << "Добавить команду"
                             << "Ins";
        QTest::newRow("delete") << "Удалить команду"
                                << "Del";
        QTest::newRow("step") << "Пошаговое воспроизведение"
                              << "Enter";
        QTest::newRow("auto") << "Автоматическое воспроизведение"
                              << "F5";
        QTest::newRow("load") << "Загрузить команды"
                              << "Ctrl+O";
        QTest::newRow("save") << "Сохранить команды"
                              << "Ctrl+Shift+S";
    }

    void the_buttons_show_their_keys_but_carry_none()
    {
        QFETCH(QString, button);
        QFETCH(QString, key);
        EditorRig rig;
        const QPushButton* push = find_by_text<QPushButton>(rig.window.get(), button);
        QVERIFY(push);
        QVERIFY2(push->toolTip().endsWith("(" + key + ")"), qPrintable(push->toolTip()));
        // The key is held by the action. If the button claimed it too, Qt would find the shortcut
        // ambiguous and trigger neither, so the button mentions it in the tooltip only.
        QVERIFY(push->shortcut().isEmpty());
        QVERIFY(push->actions().isEmpty());
    }

    void keys_on_the_list_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("status");
        QTest::newRow("Ins") << int(Qt::Key_Insert) << 0 << "10 20 30 99"
                             << "Добавлена команда 4";
        QTest::newRow("Shift+Ins") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << "10 99 20 30"
                                   << "Вставлена команда 2";
        QTest::newRow("Del") << int(Qt::Key_Delete) << 0 << "10 30"
                             << "Удалена команда 2";
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier) << "10 20 20 30"
                                << "Добавлена копия команды 2";
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << "10 99 30"
                                << "Изменена команда 2";
        QTest::newRow("Ctrl+G") << int(Qt::Key_G) << int(Qt::ControlModifier) << "10 20 30"
                                << "Установлена поза команды 2";
        QTest::newRow("Ctrl+Up") << int(Qt::Key_Up) << int(Qt::ControlModifier) << "20 10 30"
                                 << "Команда 2 перемещена на место 1";
        QTest::newRow("Ctrl+Down") << int(Qt::Key_Down) << int(Qt::ControlModifier) << "10 30 20"
                                   << "Команда 2 перемещена на место 3";
        QTest::newRow("Ctrl+T") << int(Qt::Key_T) << int(Qt::ControlModifier) << "10 20+300 30"
                                << "Задержка после команды 2: 300 мс";
        // Return and the keypad's Enter are different key codes, and the latter comes with a
        // keypad modifier, so each has its own row.
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << "10 20 30"
                                << "Воспроизведена команда 2";
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "10 20 30"
                               << "Воспроизведена команда 2";
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "10 20"
                                << "Отменено: добавление команды 3";
    }

    void keys_on_the_list()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, after);
        QFETCH(QString, status);
        EditorRig rig;
        // Needed by the rows that play a command or go to its pose; without a board they would end
        // in error boxes. The window also has to be active for its shortcuts to fire.
        QVERIFY(rig.connect());
        QVERIFY(rig.show_active());
        rig.view()->setFocus();
        rig.select(1);
        // Only Ctrl+T opens a box that uses this; for the other keys it stays in the queue.
        rig.dialogs.text_answers << QStringLiteral("300");
        QTest::keyClick(rig.view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(rig.list(), after);
        QCOMPARE(rig.status(), status);
        rig.pty.read_available();
    }

    // These keys belong to actions of the list, but while the delay entry has the focus they must
    // act on its text or do nothing. The list, the status and the boxes are checked to stay as
    // they were.
    void keys_in_the_delay_entry_edit_only_its_text_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ins") << int(Qt::Key_Insert) << 0;
        QTest::newRow("Del") << int(Qt::Key_Delete) << 0;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Return") << int(Qt::Key_Return) << 0;
        QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+D") << int(Qt::Key_D) << int(Qt::ControlModifier);
    }

    void keys_in_the_delay_entry_edit_only_its_text()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        EditorRig rig;
        QVERIFY(rig.show_active());
        rig.commands().undo(); // so that there is something to undo and to redo
        rig.select(1);
        QLineEdit* entry = rig.ui().delay_entry;
        entry->setFocus();
        // Puts the cursor behind "500" so that the 7 makes "5007". That gives the entry something
        // of its own to undo.
        QTest::keyClick(entry, Qt::Key_End);
        QTest::keyClick(entry, Qt::Key_7);
        QTest::keyClick(entry, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(rig.list(), QStringLiteral("10 20"));
        QCOMPARE(rig.status(), QStringLiteral("Отменено: добавление команды 3"));
        QVERIFY(rig.dialogs.boxes.isEmpty());
        if (key == Qt::Key_Z && modifiers == Qt::ControlModifier)
            QCOMPARE(entry->text(), QStringLiteral("500")); // the typing undone, not the list
    }

    void the_delay_entry_undoes_and_redoes_its_own_typing_data()
    {
        QTest::addColumn<int>("modifiers"); // of the redo key
        QTest::addColumn<int>("key");
        QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier) << int(Qt::Key_Y);
        QTest::newRow("Ctrl+Shift+Z") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
    }

    void the_delay_entry_undoes_and_redoes_its_own_typing()
    {
        QFETCH(int, modifiers);
        QFETCH(int, key);
        EditorRig rig;
        QVERIFY(rig.show_active());
        rig.commands().undo(); // the list has a step to redo that the keys must leave alone
        QLineEdit* entry = rig.ui().delay_entry;
        entry->setFocus();
        QTest::keyClick(entry, Qt::Key_End);
        QTest::keyClick(entry, Qt::Key_7);
        QTest::keyClick(entry, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(entry->text(), QStringLiteral("500"));
        QTest::keyClick(entry, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(entry->text(), QStringLiteral("5007"));
        QCOMPARE(rig.list(), QStringLiteral("10 20"));
        QCOMPARE(rig.status(), QStringLiteral("Отменено: добавление команды 3"));
        // Away from the entry the same keys are the list's.
        rig.view()->setFocus();
        // The list's redo step has survived the typing, and now that the list has the focus the
        // same key brings the third command back.
        QTest::keyClick(rig.view(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(rig.list(), QStringLiteral("10 20 30"));
    }

    void keys_anywhere_in_the_window()
    {
        EditorRig rig;
        QVERIFY(rig.show_active());
        QLineEdit* entry = rig.ui().delay_entry;
        entry->setFocus();
        QTest::keyClick(entry, Qt::Key_Escape); // no run: nothing happens
        QCOMPARE(rig.status(), QStringLiteral("Добавлена команда 3"));
        // Unlike the editing keys above, these work from the entry, the list and a slider alike.
        // Loop is switched on from one and off from another to show that both reach the same
        // action.
        QTest::keyClick(entry, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(rig.ui().actions.loop->isChecked());
        QTest::keyClick(rig.view(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!rig.ui().actions.loop->isChecked());
        QTest::keyClick(rig.view(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(rig.status(), QStringLiteral("Отменено: добавление команды 3"));
        QTest::keyClick(rig.ui().angle_sliders[0], Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(rig.status(), QStringLiteral("Повторено: добавление команды 3"));
        // The list has not been saved to a file yet, so a plain save has to ask for one.
        QTest::keyClick(rig.ui().angle_sliders[0], Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(rig.dialogs.save_requests.size(), 1);
        QTest::keyClick(entry, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(rig.dialogs.open_requests.size(), 1);
        // Automatic playing needs a board. Only once it runs does Esc have something to stop, in
        // contrast to the first key press of this test.
        QVERIFY(rig.connect());
        QTest::keyClick(entry, Qt::Key_F5);
        QVERIFY(rig.commands().auto_play_running());
        QTest::keyClick(rig.view(), Qt::Key_Escape);
        QCOMPARE(rig.status(), QStringLiteral("Автовоспроизведение остановлено"));
        QVERIFY(!rig.commands().auto_play_running());
        // Counted from here, so that the question asked before emptying the list is told apart
        // from any asked by the load above. It appears because the list has unsaved changes.
        const int asked = rig.dialogs.load_questions;
        QTest::keyClick(entry, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(rig.dialogs.load_questions, asked + 1);
        QVERIFY(rig.commands().command_list.empty());
    }

    void ctrl_w_closes_the_window_as_its_close_button_does()
    {
        EditorRig rig;
        QVERIFY(rig.show_active());
        // The answer covers the first attempt only. The window must outlive it, even after pending
        // deletions are carried out; the second attempt goes through and the window pointer then
        // reads null.
        rig.dialogs.close_answers << UserDialogs::CloseAnswer::Cancel;
        QTest::keyClick(rig.view(), Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(rig.dialogs.close_questions, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(rig.window);
        QTest::keyClick(rig.view(), Qt::Key_W, Qt::ControlModifier);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!rig.window);
    }

    void the_context_menu_opens_on_an_entry_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("right click") << "mouse";
        QTest::newRow("Menu key") << "menu key";
        QTest::newRow("Shift+F10") << "shift f10";
    }

    void the_context_menu_opens_on_an_entry()
    {
        QFETCH(QString, how);
        EditorRig rig;
        QVERIFY(rig.show_active());
        rig.view()->setFocus();
        // Row 0 is selected beforehand so that the right click on row 2 has to move the selection
        // itself. The two keyboard ways open the menu for the entry already selected.
        rig.select(0);
        if (how == QLatin1String("mouse")) {
            rig.right_click(2);
        } else if (how == QLatin1String("menu key")) {
            rig.select(2);
            // A keyboard event carries no useful position, so the menu has to find its entry
            // through the selection and not through the point.
            QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(), QPoint());
            QApplication::sendEvent(rig.view()->viewport(), &event);
        } else {
            rig.select(2);
            QTest::keyClick(rig.view(), Qt::Key_F10, Qt::ShiftModifier);
        }
        QMenu* menu = rig.ui().command_menu;
        // Waits, as the menu may appear only after the event has been handled.
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(rig.selected_row(), 2);
        QCOMPARE(
            rig.entry_texts(menu->actions()),
            (QStringList{"Добавить команду", "Вставить текущую позу перед выбранной", "Дублировать",
                         "Заменить текущей позой", "Перейти к позе", "Переместить вверх", "Переместить вниз",
                         "Задержка после команды…", "Удалить команду", "Сглаживание", "-", "Воспроизвести выбранную"}));
        // The action works on the selected row, so the copy of 30 at the end proves that the menu
        // was meant for the clicked entry.
        menu->actions().value(2)->trigger(); // Дублировать
        menu->close();
        QCOMPARE(rig.list(), QStringLiteral("10 20 30 30"));
    }

    void a_right_click_beside_the_entries_opens_nothing()
    {
        EditorRig rig;
        QVERIFY(rig.show_active());
        // Two pixels above the lower edge of the viewport, which lies below the three entries, so
        // the point hits none of them.
        const QPoint below(5, rig.view()->viewport()->height() - 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, below, rig.view()->viewport()->mapToGlobal(below));
        QApplication::sendEvent(rig.view()->viewport(), &event);
        QVERIFY(!rig.ui().command_menu->isVisible());
    }

    void a_double_click_plays_the_entry()
    {
        EditorRig rig;
        QVERIFY(rig.connect());
        QVERIFY(rig.show_active());
        const QPoint at = rig.view()->visualRect(rig.view()->model()->index(2, 0)).center();
        QTest::mouseClick(rig.view()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(rig.pty.read_available(50), QByteArray()); // one click only selects
        // The double click sends the pose of command 3, the entry under the pointer: angle 30 and
        // speed 31 for servo 1.
        QTest::mouseDClick(rig.view()->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(rig.status(), QStringLiteral("Воспроизведена команда 3"));
        QCOMPARE(rig.pty.read_available(), QByteArray("1,30,31\n2,90,50\n3,90,50\n4,90,50\n"));
    }

    void closing_asks_only_about_unsaved_changes_data()
    {
        // The first column names what happened before closing; an empty string is the rig as
        // built, with three unsaved recordings.
        QTest::addColumn<QString>("history");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<bool>("closes");
        const int save = int(UserDialogs::CloseAnswer::Save);
        const int discard = int(UserDialogs::CloseAnswer::Discard);
        const int cancel = int(UserDialogs::CloseAnswer::Cancel);
        QTest::newRow("changed, discard") << "" << discard << true;
        QTest::newRow("changed, cancel") << "" << cancel << false;
        QTest::newRow("changed, save") << "" << save << true;
        // No file name is queued, so the file dialog counts as cancelled and the window stays:
        // choosing to save must not lose the list when nothing was saved.
        QTest::newRow("changed, save dialog cancelled") << "save cancelled" << save << false;
        QTest::newRow("changed, save fails") << "save fails" << save << false;
        QTest::newRow("saved") << "saved" << -1 << true;
        // Undoing back to the saved state counts as unchanged, while the next row undoes past it
        // and so has something to ask about.
        QTest::newRow("saved, changed, undone") << "saved, changed, undone" << -1 << true;
        QTest::newRow("saved, undone") << "saved, undone" << discard << true;
        QTest::newRow("loaded") << "loaded" << -1 << true;
        // An empty list asks nothing although the deletions were not saved.
        QTest::newRow("emptied") << "emptied" << -1 << true;
    }

    void closing_asks_only_about_unsaved_changes()
    {
        QFETCH(QString, history);
        QFETCH(int, answer);
        QFETCH(bool, closes);
        EditorRig rig;
        const QString file = rig.app.file(QStringLiteral("kept.json"));
        // Matches the three histories beginning with "saved" and not "save cancelled" or "save
        // fails", which must reach the question with nothing saved.
        if (history.startsWith(QLatin1String("saved")))
            rig.save_to(file);
        if (history == QLatin1String("saved, changed, undone")) {
            rig.commands().add_command();
            rig.commands().undo();
        }
        if (history == QLatin1String("saved, undone"))
            rig.commands().undo();
        if (history == QLatin1String("loaded")) {
            rig.app.write(QStringLiteral("one.json"), R"([{"angles":[1,2,3,4],"speeds":[5,6,7,8]}])");
            rig.load_from(rig.app.file(QStringLiteral("one.json")));
        }
        if (history == QLatin1String("emptied"))
            for (int i = 0; i < 3; ++i) {
                // Row 0 is selected anew each time; after three deletions nothing is left.
                rig.select(0);
                rig.commands().delete_command();
            }
        if (answer == int(UserDialogs::CloseAnswer::Save) && history.isEmpty())
            rig.dialogs.save_answers << file;
        if (history == QLatin1String("save fails"))
            rig.dialogs.save_answers << rig.app.path(); // a folder
        // A folder cannot be written as a file, so saving fails, one error box appears and the
        // window stays open.
        if (answer >= 0)
            rig.dialogs.close_answers << UserDialogs::CloseAnswer(answer);
        const qsizetype boxes_before = rig.dialogs.boxes.size();

        rig.window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(rig.dialogs.close_questions, answer >= 0 ? 1 : 0);
        // The window pointer reads null once the deferred deletion above has been carried out, so
        // it tells whether the close was accepted.
        QCOMPARE(!rig.window, closes);
        if (answer == int(UserDialogs::CloseAnswer::Save) && history.isEmpty())
            QCOMPARE(command_file::load(file).size(), std::size_t{3});
        if (history == QLatin1String("save fails"))
            QCOMPARE(rig.dialogs.boxes.size(), boxes_before + 1);
    }
};

// Supplies a main function with a QApplication, which widgets need. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(CommandEditorTest)
#include "tst_command_editor.moc"
