/*
 * Changes the vector of commands and emits one edited signal afterwards, when the list already
 * holds its new state. Code that remembers a row passes it with that edit to follow, which works
 * out the command's new place. Erasing, replacing and assigning hand back what they displaced, so
 * a caller can restore it.
 */
#include "logic/commands/CommandList.h"

#include <algorithm>

CommandList::CommandList(QObject* parent) : QObject(parent) {}

int CommandList::follow(int row, const Edit& edit)
{
    if (row < 0)
        return row;
    switch (edit.kind) {
    case Edit::Kind::Insert:
        return edit.row <= row ? row + 1 : row;
    case Edit::Kind::Erase:
        return edit.row == row ? -1 : edit.row < row ? row - 1 : row;
    case Edit::Kind::Move:
        if (edit.row == row)
            return edit.to;
        // Moving row 1 to 3 takes it out above rows 2 and 3, which become 1 and 2.
        if (edit.row < row && row <= edit.to)
            return row - 1;
        if (edit.to <= row && row < edit.row)
            return row + 1;
        return row;
    case Edit::Kind::Replace:
        return row;
    case Edit::Kind::Reset:
        return -1;
    }
    return -1;
}

void CommandList::insert(int row, Command command)
{
    commands_.insert(commands_.begin() + row, std::move(command));
    emit edited({Edit::Kind::Insert, row});
}

Command CommandList::erase(int row)
{
    Command gone = std::move(commands_.at(static_cast<std::size_t>(row)));
    commands_.erase(commands_.begin() + row);
    emit edited({Edit::Kind::Erase, row});
    return gone;
}

void CommandList::move(int from, int to)
{
    const auto first = commands_.begin();
    // Rotating just the span between the two rows leaves the rest in place; equal rows change
    // nothing, yet edited is still emitted.
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    emit edited({Edit::Kind::Move, from, to});
}

Command CommandList::replace(int row, Command command)
{
    std::swap(commands_.at(static_cast<std::size_t>(row)), command);
    emit edited({Edit::Kind::Replace, row});
    return command;
}

Command CommandList::set_hold(int row, std::optional<int> milliseconds)
{
    // Editing a copy lets replace announce the change and return the old command.
    Command changed = at(row);
    changed.set_delay(milliseconds);
    return replace(row, std::move(changed));
}

std::vector<Command> CommandList::assign(std::vector<Command> commands)
{
    std::swap(commands_, commands);
    emit edited({Edit::Kind::Reset});
    return commands;
}
