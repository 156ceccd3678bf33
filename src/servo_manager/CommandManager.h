#pragma once

#include "servo_manager/Command.h"
#include "servo_manager/DelayText.h"

#include <QString>

#include <optional>
#include <vector>

class QColor;
class ServoControllerApp;

// The recorded poses: adding, deleting, playing one or all of them with a delay, and
// keeping them in command files.
class CommandManager {
public:
    explicit CommandManager(ServoControllerApp& parent);

    void add_command();
    void delete_command();
    void update_command_listbox();
    void step_play();
    void play_command(int index);
    void auto_play();
    void save_commands();
    void load_commands();

    static std::optional<int> parse_delay(const QString& text) { return ::parse_delay(text); }

    ServoControllerApp& parent;
    std::vector<Command> command_list;
    int play_index = 0;
    bool auto_play_running = false;

private:
    void _auto_play_next(int delay);
    std::optional<int> selected_index() const;
    void show_status(const QString& text);
    void show_status(const QString& text, const QColor& color);

    unsigned run_generation_ = 0; // changes at every start and stop of a run
};
