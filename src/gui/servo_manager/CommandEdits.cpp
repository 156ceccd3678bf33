/*
 * Carries out the list's undoable edits by exchanging content with the list: an edit holds the
 * command or commands currently absent from it, so one exchange serves both directions.
 * Constructors only store; the list changes at redo().
 */
#include "gui/servo_manager/CommandEdits.h"

#include <utility>

InsertEdit::InsertEdit(CommandList& list, Way way, int row, Command command, const QString& what)
    : ListEdit(what), list_(list), way_(way), row_(row), command_(std::move(command))
{
}

void InsertEdit::redo()
{
    // An Erase edit begins with a blank command, which take_out() replaces with the removed one.
    if (way_ == Way::Insert)
        put_in();
    else
        take_out();
}

void InsertEdit::undo()
{
    if (way_ == Way::Insert)
        take_out();
    else
        put_in();
}

ReplaceEdit::ReplaceEdit(CommandList& list, int row, Command command, const QString& what)
    : ListEdit(what), list_(list), row_(row), command_(std::move(command))
{
}

MoveEdit::MoveEdit(CommandList& list, int from, int to, const QString& what)
    : ListEdit(what), list_(list), from_(from), to_(to)
{
}

LoadEdit::LoadEdit(CommandList& list, std::vector<Command> commands, QString& current_file, QString file,
                   const QString& what)
    : ListEdit(what), list_(list), commands_(std::move(commands)), current_file_(current_file), file_(std::move(file))
{
}

void LoadEdit::swap()
{
    std::swap(current_file_, file_);
    commands_ = list_.assign(std::move(commands_));
    // Spare slots are counted apart from the commands: capacity 10 with 8 held adds two times
    // sizeof(Command).
    held_bytes_ = sizeof(*this) + (commands_.capacity() - commands_.size()) * sizeof(Command);
    for (const Command& command : commands_)
        held_bytes_ += in_memory_size(command);
}
