// The command list's plain edits, with no window: what each does to the list, what it tells
// its listeners, and where a row someone follows (the one playing, the one selected) goes.
#include "logic/commands/CommandList.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

namespace {

// A list of four commands whose column angles are 0, 1, 2 and 3.
void fill(CommandList& list)
{
    // Columns equal to the starting row numbers let a test read off the new order which command
    // went where.
    std::vector<Command> commands;
    commands.reserve(4);
    for (int i = 0; i < 4; ++i)
        commands.push_back({{i, 90, 90, 90}, {50, 50, 50, 50}});
    list.assign(std::move(commands));
}

// Reduces the list to the first angle of each command, which serves as the command's identity in
// the comparisons. The other angles and the speeds are not looked at, so a change to them alone
// doesn't show here.
QList<int> columns(const CommandList& list)
{
    QList<int> shown;
    for (const Command& command : list.commands())
        shown << command.angles[0].get<int>();
    return shown;
}

using EditStep = std::function<void(CommandList&)>;

} // namespace

// QTest keeps a column's values as QVariant, so the function type has to be a known metatype
// before addColumn and QFETCH can use it. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(EditStep)

class CommandListEditsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row starts from columns 0, 1, 2, 3 and gives one edit, the columns after it and the
    // three fields of the notice. The field "to" is -1 for everything but a move.
    void each_edit_changes_the_list_and_says_what_it_did_data()
    {
        QTest::addColumn<EditStep>("edit");
        QTest::addColumn<QList<int>>("after");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("to");
        using Kind = CommandList::Edit::Kind;
        QTest::newRow("insert in the middle") << EditStep([](CommandList& l) {
            l.insert(1, {{9, 90, 90, 90}, {50, 50, 50, 50}});
        }) << QList<int>{0, 9, 1, 2, 3} << int(Kind::Insert)
                                              << 1 << -1;
        // The notice of an append is an ordinary insert whose row is the old size, 4.
        QTest::newRow("append") << EditStep([](CommandList& l) {
            l.append({{9, 90, 90, 90}, {50, 50, 50, 50}});
        }) << QList<int>{0, 1, 2, 3, 9}
                                << int(Kind::Insert) << 4 << -1;
        QTest::newRow("erase the first") << EditStep([](CommandList& l) { l.erase(0); }) << QList<int>{1, 2, 3}
                                         << int(Kind::Erase) << 0 << -1;
        // The target is the row the command has once the move is done: taking 0 out leaves 1, 2,
        // 3, and putting it in at row 2 gives 1, 2, 0, 3.
        QTest::newRow("move down") << EditStep([](CommandList& l) { l.move(0, 2); }) << QList<int>{1, 2, 0, 3}
                                   << int(Kind::Move) << 0 << 2;
        QTest::newRow("move up") << EditStep([](CommandList& l) { l.move(3, 1); }) << QList<int>{0, 3, 1, 2}
                                 << int(Kind::Move) << 3 << 1;
        QTest::newRow("replace") << EditStep([](CommandList& l) {
            l.replace(2, {{9, 90, 90, 90}, {50, 50, 50, 50}});
        }) << QList<int>{0, 1, 9, 3}
                                 << int(Kind::Replace) << 2 << -1;
        // A new hold time leaves the columns alone and is told as a replacement of that row, so
        // listeners need no separate kind for it.
        QTest::newRow("a hold time") << EditStep([](CommandList& l) { l.set_hold(1, 300); }) << QList<int>{0, 1, 2, 3}
                                     << int(Kind::Replace) << 1 << -1;
        // No single row describes a whole new list, so row and target are both -1.
        QTest::newRow("a new list") << EditStep([](CommandList& l) { l.assign({}); }) << QList<int>{}
                                    << int(Kind::Reset) << -1 << -1;
    }

    void each_edit_changes_the_list_and_says_what_it_did()
    {
        QFETCH(EditStep, edit);
        QFETCH(QList<int>, after);
        QFETCH(int, kind);
        QFETCH(int, row);
        QFETCH(int, to);
        CommandList list;
        fill(list);
        QList<CommandList::Edit> told;
        // Connected after fill(), because its assign() is an edit too and would be counted in the
        // one notice expected below.
        QObject::connect(&list, &CommandList::edited, [&](const CommandList::Edit& e) { told << e; });
        edit(list);
        QCOMPARE(columns(list), after);
        QCOMPARE(told.size(), 1);
        QCOMPARE(int(told[0].kind), kind);
        QCOMPARE(told[0].row, row);
        QCOMPARE(told[0].to, to);
    }

    void an_edit_returns_what_it_took_away()
    {
        CommandList list;
        fill(list);
        // The edits build on each other: this erase leaves columns 0, 2, 3, so the replacement at
        // row 0 hands back column 0.
        QCOMPARE(list.erase(1).angles[0].get<int>(), 1);
        QCOMPARE(list.replace(0, {{7, 90, 90, 90}, {50, 50, 50, 50}}).angles[0].get<int>(), 0);
        // The returned command is the one from before the change, so it still has no delay, while
        // the list already holds 300.
        QCOMPARE(list.set_hold(0, 300).delay, std::nullopt);
        QCOMPARE(list.at(0).delay, std::optional<int>(300));
        const std::vector<Command> before = list.assign({});
        // Three, not four, as the erase above already took one command out.
        QCOMPARE(before.size(), std::size_t{3});
        QVERIFY(list.empty());
    }

    void a_followed_row_goes_where_its_command_went_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("edit_row");
        QTest::addColumn<int>("edit_to");
        QTest::addColumn<QList<int>>("rows_after"); // where rows 0 to 3 are after the edit
        using Kind = CommandList::Edit::Kind;
        // Rows 2 and 3 make room and become 3 and 4. The row at the insertion point moves too,
        // since the new command goes in before it.
        QTest::newRow("insert before row 2") << int(Kind::Insert) << 2 << -1 << QList<int>{0, 1, 3, 4};
        // The erased row has nowhere to go and gives -1, while the rows below it move up by one.
        QTest::newRow("erase row 1") << int(Kind::Erase) << 1 << -1 << QList<int>{0, -1, 1, 2};
        // Row 0 lands on 2, and rows 1 and 2 close the gap by moving up to 0 and 1. Row 3 lies
        // outside the span and stays.
        QTest::newRow("move 0 to 2") << int(Kind::Move) << 0 << 2 << QList<int>{2, 0, 1, 3};
        QTest::newRow("move 3 to 1") << int(Kind::Move) << 3 << 1 << QList<int>{0, 2, 3, 1};
        // A replaced command keeps its place, so whoever follows the row goes on following it.
        QTest::newRow("replace row 1") << int(Kind::Replace) << 1 << -1 << QList<int>{0, 1, 2, 3};
        QTest::newRow("a new list") << int(Kind::Reset) << -1 << -1 << QList<int>{-1, -1, -1, -1};
    }

    void a_followed_row_goes_where_its_command_went()
    {
        QFETCH(int, kind);
        QFETCH(int, edit_row);
        QFETCH(int, edit_to);
        QFETCH(QList<int>, rows_after);
        // follow() is static and needs just the notice, so the edit is built by hand with no list
        // behind it.
        const CommandList::Edit edit{CommandList::Edit::Kind(kind), edit_row, edit_to};
        for (int row = 0; row < rows_after.size(); ++row)
            QCOMPARE(CommandList::follow(row, edit), rows_after[row]);
        QCOMPARE(CommandList::follow(-1, edit), -1); // nothing followed stays so
    }
};

QTEST_GUILESS_MAIN(CommandListEditsTest)
#include "tst_command_list_edits.moc"
