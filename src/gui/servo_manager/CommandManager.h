#pragma once

#include "gui/servo_manager/CommandFiles.h"
#include "gui/servo_manager/EditHistory.h"
#include "logic/arm/CommandFindings.h"
#include "logic/commands/Command.h"
#include "logic/commands/CommandList.h"
#include "logic/commands/DelayText.h"
#include "logic/motion/PlaybackSequencer.h"

#include <QObject>
#include <QString>

#include <optional>

class QColor;
class ServoControllerApp;

// The recorded poses: adding, editing, deleting, playing one or all of them with a delay,
// and undoing every change to the list. The playback's steps are the sequencer's, the files'
// work is CommandFiles'; this keeps the operations the window's controls call.
class CommandManager : public QObject {
    Q_OBJECT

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
    // "Сглаживание" of the selected command: an undoable edit.
    void set_easing(Easing way);
    // Checks the easing of the selected command in "Сглаживание".
    void show_selected_easing();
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
    // The files' work, as CommandFiles does it.
    bool save() { return files_.save(); }
    bool save_commands() { return files_.save_commands(); }
    void load_commands() { files_.load_commands(); }
    void new_list() { files_.new_list(); }
    void load_recent_file(const QString& path) { files_.load_recent_file(path); }
    const QString& current_file() const { return files_.current_file(); }
    const RecentFiles& recent_files() const { return files_.recent_files(); }
    void show_recent_files() { files_.show_recent_files(); }
    bool has_unsaved_changes() const { return files_.has_unsaved_changes(); }

    static std::optional<int> parse_delay(const QString& text) { return ::parse_delay(text); }
    // `text` and what the limits did to a pose: "…; угол «Захват» 170° ограничен до 160°".
    static QString with_limited_angle(const QString& text, std::size_t servo, const ServoValue& asked,
                                      const ServoValue& sent);

    // The position the next step of automatic playback plays, and whether a run is going.
    int play_index() const { return sequencer_.play_index(); }
    bool auto_play_running() const { return sequencer_.running(); }
    // "Повторять по кругу".
    void set_loop(bool on) { sequencer_.set_loop(on); }

    // Selects the entry at `row` in the list box, and nothing more.
    void select_command(int row) { select_row(row); }

    // What each command does wrong, for the list's warning icons.
    CommandFindings& findings() { return findings_; }

    const EditHistory& undo_stack() const { return undo_stack_; }
    const PlaybackSequencer& sequencer() const { return sequencer_; }
    // The history itself, for the tests that bound it or empty it.
    EditHistory& undo_stack_for_tests() { return undo_stack_; }

    ServoControllerApp& parent;
    CommandList command_list;

private:
    void show_auto_play_step(int index, int count);
    void play_neighbour(int step);
    // The warning that the run went at the line's pace rather than its delay; empty when
    // the delay was long enough.
    QString outpaced_warning() const;
    void show_run_end();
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

    // A played command's text, with what its limits did to it when they held an angle back:
    // "…; угол «Захват» 170° ограничен до 160°" for the first angle held back.
    void show_played(const QString& text, const Command& command);
    // What the run ending or stopped now has to say: its pace and its limited commands.
    QString run_warnings() const;

    EditHistory undo_stack_;
    PlaybackSequencer sequencer_;
    CommandFiles files_;
    int next_group_ = 0; // of the servos of a command played with synchronized arrival
    CommandFindings findings_;
};
