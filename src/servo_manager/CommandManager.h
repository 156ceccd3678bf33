#pragma once

#include "servo_manager/Command.h"
#include "servo_manager/DelayText.h"
#include "servo_manager/PlaybackSequencer.h"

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
    // Ends a running automatic playback and any motion under way, where they stand and
    // without a word in the status line (the firmware upload closes the port under them).
    void stop_playback_silently();
    void save_commands();
    void load_commands();

    static std::optional<int> parse_delay(const QString& text) { return ::parse_delay(text); }

    // The position the next step of automatic playback plays, and whether a run is going.
    int play_index() const { return sequencer.play_index(); }
    bool auto_play_running() const { return sequencer.running(); }

    ServoControllerApp& parent;
    std::vector<Command> command_list;
    PlaybackSequencer sequencer;

private:
    void show_auto_play_step(int index, int count);
    std::optional<int> selected_index() const;
    void show_status(const QString& text);
    void show_status(const QString& text, const QColor& color);
};
