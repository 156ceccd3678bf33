#pragma once

#include "logic/commands/Command.h"

#include <QObject>

#include <optional>
#include <vector>

// The recorded poses in display order, and the plain edits made to them. Rows are 0-based
// and must lie in the list; whoever shows or plays the list follows `edited`.
class CommandList : public QObject {
    Q_OBJECT

public:
    struct Edit {
        enum class Kind { Insert, Erase, Move, Replace, Reset };
        Kind kind;
        int row = -1; // the row inserted, erased, moved or replaced
        int to = -1;  // where a moved command now is
    };

    explicit CommandList(QObject* parent = nullptr);

    // Where the command at `row` is after the edit, or -1 once it is gone.
    static int follow(int row, const Edit& edit);

    const std::vector<Command>& commands() const { return commands_; }
    int size() const { return static_cast<int>(commands_.size()); }
    bool empty() const { return commands_.empty(); }
    const Command& at(int row) const { return commands_.at(static_cast<std::size_t>(row)); }

    void insert(int row, Command command);
    void append(Command command) { insert(size(), std::move(command)); }
    Command erase(int row);
    // The command at `from` ends up at `to`; those between shift by one.
    void move(int from, int to);
    // Returns the command that was there.
    Command replace(int row, Command command);
    Command set_hold(int row, std::optional<int> milliseconds);
    // Returns the list that was there.
    std::vector<Command> assign(std::vector<Command> commands);

signals:
    void edited(const CommandList::Edit& edit);

private:
    std::vector<Command> commands_;
};
