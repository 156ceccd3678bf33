#pragma once

#include "logic/commands/CommandList.h"

#include <QUndoCommand>

#include <cstddef>
#include <vector>

// The undoable edits of the command list, each a plain edit of CommandList one way and
// its inverse the other. Each is named as the status line reports it ("добавление
// команды 3"); QUndoStack::push() makes the edit.

// An edit of the list, with the memory it keeps to be undone and redone, so that the
// history can stay within its bound.
class ListEdit : public QUndoCommand {
public:
    using QUndoCommand::QUndoCommand;
    virtual std::size_t held_bytes() const = 0;
};

// A command put in at a row, or, with Way::Erase, one taken out.
class InsertEdit : public ListEdit {
public:
    enum class Way { Insert, Erase };
    InsertEdit(CommandList& list, Way way, int row, Command command, const QString& what);
    void redo() override;
    void undo() override;
    std::size_t held_bytes() const override { return sizeof(*this) + in_memory_size(command_); }

private:
    void put_in() { list_.insert(row_, std::move(command_)); }
    void take_out() { command_ = list_.erase(row_); }

    CommandList& list_;
    Way way_;
    int row_;
    Command command_; // while it is out of the list
};

// A command changed in place: its pose or its hold time.
class ReplaceEdit : public ListEdit {
public:
    ReplaceEdit(CommandList& list, int row, Command command, const QString& what);
    void redo() override { swap(); }
    void undo() override { swap(); }
    std::size_t held_bytes() const override { return sizeof(*this) + in_memory_size(command_); }

private:
    void swap() { command_ = list_.replace(row_, std::move(command_)); }

    CommandList& list_;
    int row_;
    Command command_; // the one not in the list
};

class MoveEdit : public ListEdit {
public:
    MoveEdit(CommandList& list, int from, int to, const QString& what);
    void redo() override { list_.move(from_, to_); }
    void undo() override { list_.move(to_, from_); }
    std::size_t held_bytes() const override { return sizeof(*this); }

private:
    CommandList& list_;
    int from_;
    int to_;
};

// A loaded file in place of the whole list, and its name in place of the current file's,
// so that an undone load saves again where the list before it came from. A new list is the
// same edit with no commands and no file.
class LoadEdit : public ListEdit {
public:
    LoadEdit(CommandList& list, std::vector<Command> commands, QString& current_file, QString file,
             const QString& what);
    void redo() override { swap(); }
    void undo() override { swap(); }
    // Measured once the list not shown is known: at each swap, since the two lists differ.
    std::size_t held_bytes() const override { return held_bytes_; }

private:
    void swap();

    CommandList& list_;
    std::vector<Command> commands_; // the list not shown
    QString& current_file_;
    QString file_; // the file of the list not shown
    std::size_t held_bytes_ = 0;
};
