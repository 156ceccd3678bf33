#pragma once

#include "gui/servo_manager/EditHistory.h"
#include "gui/shell/UserDialogs.h"
#include "logic/commands/Command.h"
#include "logic/commands/CommandList.h"
#include "logic/commands/DelayText.h"
#include "logic/commands/RecentFiles.h"
#include "logic/motion/PlaybackSequencer.h"

#include <QCoreApplication>
#include <QString>

#include <cstddef>
#include <optional>
#include <set>

class QColor;
class ServoControllerApp;

// The recorded poses: adding, editing, deleting, playing one or all of them with a delay,
// keeping them in command files, and undoing every change to the list.
class CommandManager {
    Q_DECLARE_TR_FUNCTIONS(CommandManager)

public:
    explicit CommandManager(ServoControllerApp& parent);

    void add_command();
    void delete_command();
    void insert_command();
    void duplicate_command();
    void replace_command();
    void go_to_pose();
    void move_up();
    void move_down();
    // The entry dragged from `from` to end up at `to`.
    void move_command(int from, int to);
    void edit_hold_time();
    void undo();
    void redo();
    void update_command_listbox();
    void step_play();
    // Select the command after (before) the selected one, the first (last) with none
    // selected, and play it as step playback does; at the end of the list, say so.
    void play_next();
    void play_previous();
    // Sends the command's four servo lines; false when one was refused or failed, after which
    // the rest are left unsent when `stop_at_failure`.
    bool play_command(int index, bool stop_at_failure = false);
    void auto_play();
    void stop_auto_play();
    // Ends a running automatic playback and any motion under way, where they stand and
    // without a word in the status line (the firmware upload closes the port under them).
    void stop_playback_silently();
    // Writes the list to the current file, the one it came from or was last saved to,
    // without a dialog; with no current file, as save_commands(). True once written.
    bool save();
    // True once the list was written; false when the dialog was cancelled or the save failed.
    bool save_commands();
    void load_commands();
    // A file of the recent list; one that has gone leaves the list with a word to the user.
    void load_recent_file(const QString& path);
    // Empty until a file is loaded or saved.
    const QString& current_file() const { return current_file_; }

    // Changes since the last save or load, undone ones aside, in a list with something in it.
    bool has_unsaved_changes() const;

    static std::optional<int> parse_delay(const QString& text) { return ::parse_delay(text); }

    // The position the next step of automatic playback plays, and whether a run is going.
    int play_index() const { return sequencer.play_index(); }
    bool auto_play_running() const { return sequencer.running(); }

    ServoControllerApp& parent;
    CommandList command_list;
    EditHistory undo_stack;
    PlaybackSequencer sequencer;
    RecentFiles recent_files;
    // Shows the recent files in the window's "Недавние файлы" once it has one.
    void show_recent_files();

private:
    // Asks about unsaved changes before a load; true when the load may go on.
    bool may_replace_list();
    void load_file_now(const QString& path);
    bool write_file(const QString& path);
    UserDialogs::FileRequest file_request(const QString& default_suffix) const;
    static void remember_folder(const QString& path);

    void show_auto_play_step(int index, int count);
    void play_neighbour(int step);
    // The warning that the run went at the line's pace rather than its delay; empty when
    // the delay was long enough.
    QString outpaced_warning() const;
    void show_run_end();
    void play_step(int index);
    std::optional<int> own_hold_time(int index) const;
    // The entry shown in bold as the one just played, or -1.
    void show_playing(int row);
    std::optional<int> selected_index() const;
    // The selected row; with none, asks for one in red.
    std::optional<int> chosen_index();
    void select_row(int row);
    void edit(ListEdit* edit);
    // Makes the edit, then selects the row and reports.
    void edit_selecting(ListEdit* change, int row, const QString& status);
    Command current_pose() const;
    void move_to(int from, int to);
    void show_status(const QString& text);
    void show_status(const QString& text, const QColor& color);

    QString current_file_;
    // A played command's text, with what its limits did to it when they held an angle back:
    // "…; угол «Захват» 170° ограничен до 160°" for the first angle held back.
    void show_played(const QString& text, const Command& command);
    // The first of the command's angles the limits hold back, and the angle sent instead.
    struct HeldAngle {
        std::size_t servo;
        ServoValue angle;
    };
    std::optional<HeldAngle> first_held_angle(const Command& command) const;
    // "Углы ограничены в командах: 1, 3" for this run, or empty; the run's count starts afresh.
    QString limited_commands_text();

    // The commands (numbered from 1) whose angles the limits held back in this automatic run.
    std::set<int> limited_in_run_;
};
