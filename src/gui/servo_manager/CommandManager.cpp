/*
 * Turns the window's list, edit and playback actions into undoable changes of command_list and
 * into servo moves. An action reads the selected row, builds an edit and pushes it on undo_stack_,
 * which applies it at once; then the row is selected and the status line tells the outcome.
 * Playback goes through play_command, called directly for one entry and by sequencer_ for a run,
 * whose steps and end come back as signals bound in the constructor. Rows count from 0 in the code
 * and from 1 in the status texts. A send may run the event loop, so entries are copied before it.
 */
#include "gui/servo_manager/CommandManager.h"

#include "gui/servo_manager/CommandEdits.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/CommandListModel.h"
#include "gui/widgets/StatusLine.h"
#include "logic/arm/ArmModelSettings.h"
#include "logic/arm/ArmPose.h"
#include "logic/arm/WireAngle.h"
#include "logic/motion/CommandMoves.h"
#include "logic/motion/LinePace.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>

#include <algorithm>

// The parent's arm_pose and servo_handler must exist before this is built: the first is
// dereferenced for findings_, the second is the sender of two connections. The sequencer knows
// neither the list nor the arm and asks for both through these callbacks.
CommandManager::CommandManager(ServoControllerApp& parent)
    : parent(parent),
      sequencer_({[this] { return command_list.size(); }, [this](int index) { play_command(index, true); },
                  [this](int index) { return own_hold_time(index); },
                  [this] { return this->parent.servo_handler->motion_running(); },
                  [this] { return this->parent.servo_channel().bytes_sent(); },
                  [this](int index) {
                      // The bounds come first, so an index past the end answers false and at() is
                      // not reached. The optional angle counts as true when a limit holds some
                      // angle back.
                      return index >= 0 && index < command_list.size() &&
                             this->parent.arm_pose->first_limited_angle(command_list.at(index));
                  }}),
      files_(parent, command_list, undo_stack_), findings_(command_list, *parent.arm_pose, arm_model_settings::load())
{
    // The run ends at the first refused or failed send (motion_send_failed, bound below),
    // so the rest of that command is not sent either.
    connect(&sequencer_, &PlaybackSequencer::step_played, this,
            [this](int index, int count) { show_auto_play_step(index, count); });
    connect(&sequencer_, &PlaybackSequencer::finished, this, [this] { show_run_end(); });
    const ServoHandler* servos = parent.servo_handler.get();
    connect(servos, &ServoHandler::motion_finished, this, [this] { sequencer_.motion_finished(); });
    // A run with no board would open a box for every line it has left: any refused or
    // failed line, sent at once or on a tick, ends it once its one box is closed.
    connect(servos, &ServoHandler::motion_send_failed, this, [this] { stop_auto_play(); });
    connect(&command_list, &CommandList::edited, this, [this] {
        // Nothing left to play: the run ends as it does after its last command.
        if (command_list.empty() && sequencer_.running())
            stop_playback_silently();
        // An edit can change the selected command's easing, undo and redo included, so the checked
        // menu entry is set again after each one.
        show_selected_easing();
    });
}

std::optional<int> CommandManager::own_hold_time(int index) const
{
    // No value means the entry has no delay of its own, and an index outside the list gets the
    // same answer.
    if (index < 0 || index >= command_list.size())
        return std::nullopt;
    return command_list.at(index).delay;
}

void CommandManager::show_played(const QString& text, const Command& command)
{
    // The limits are worked out again from the command itself, not taken from what was sent, so
    // the caller must pass the command as it was when played.
    const auto held = parent.arm_pose->first_limited_angle(command);
    if (!held) {
        show_status(text);
        return;
    }
    const auto servo = static_cast<std::size_t>(held->index);
    show_status(with_limited_angle(text, servo, command.angles.at(servo), held->angle), kWarningColor);
}

QString CommandManager::with_limited_angle(const QString& text, std::size_t servo, const ServoValue& asked,
                                           const ServoValue& sent)
{
    // The four-argument arg() fills all the places in one pass, so a percent sign within the text
    // or the servo's name is not taken for a place to fill.
    return tr("%1; угол «%2» %3° ограничен до %4°").arg(text, servo_name(servo), value_text(asked), value_text(sent));
}

QString CommandManager::run_warnings() const
{
    QStringList warnings{outpaced_warning(), limited_commands_warning(sequencer_.limited_commands())};
    // A warning with nothing to say is an empty string. Without this, join would leave a stray ";
    // " beside the other one, and callers testing isEmpty() would see a warning where there is
    // none.
    warnings.removeAll(QString());
    return warnings.join(QStringLiteral("; "));
}

void CommandManager::show_playing(int row)
{
    // Ending playback comes through here too, and unlike the status line it has to work while
    // there is no ui.
    if (parent.ui)
        parent.ui->command_model->set_bold_row(row);
}

void CommandManager::show_status(const QString& text)
{
    parent.ui->message_label->show_text(text);
}

void CommandManager::show_status(const QString& text, const QColor& color)
{
    parent.ui->message_label->show_text(text, color);
}

std::optional<int> CommandManager::selected_index() const
{
    const QModelIndexList rows = parent.ui->command_listbox->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return std::nullopt;
    // The model's row is used directly as an index into command_list, so the two must keep the
    // same order and length.
    return rows.first().row();
}

std::optional<int> CommandManager::chosen_index()
{
    const auto index = selected_index();
    if (!index)
        show_status(tr("Выберите команду"), Qt::red);
    return index;
}

void CommandManager::select_row(int row)
{
    QListView* list = parent.ui->command_listbox;
    // This moves the current row and the selection together and drops any other selected row, so
    // selected_index() reads back exactly this row.
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void CommandManager::edit(ListEdit* edit)
{
    // The history takes ownership and runs the edit's redo within push, so the list has already
    // changed when this returns. The pointer must not be used afterwards.
    undo_stack_.push(edit);
}

Command CommandManager::current_pose() const
{
    const ServoHandler& servos = *parent.servo_handler;
    Command command;
    // Only angles and speeds are filled in, from the servos' targets. Delay and easing keep the
    // defaults of a new Command, which is why replace_command copies just these two fields.
    for (std::size_t i = 0; i < command.angles.size(); ++i) {
        command.angles[i] = servos.target_angles[i];
        command.speeds[i] = servos.target_speeds[i];
    }
    return command;
}

void CommandManager::add_command()
{
    // The row is taken before the edit, while the size is still the index of the new entry: with 3
    // entries it is 3, reported as command 4.
    const int row = command_list.size();
    edit(new InsertEdit(command_list, InsertEdit::Way::Insert, row, current_pose(),
                        tr("добавление команды %1").arg(row + 1)));
    show_status(tr("Добавлена команда %1").arg(row + 1));
}

void CommandManager::delete_command()
{
    const auto index = selected_index();
    if (!index) {
        show_status(tr("Выберите команду для удаления"), Qt::red);
        return;
    }
    edit(new InsertEdit(command_list, InsertEdit::Way::Erase, *index, {}, tr("удаление команды %1").arg(*index + 1)));
    // The entry that took its place, or the new last one, so that a second Del goes on.
    if (!command_list.empty())
        select_row(std::min(*index, command_list.size() - 1));
    show_status(tr("Удалена команда %1").arg(*index + 1));
}

void CommandManager::edit_selecting(ListEdit* change, int row, const QString& status)
{
    // The edit has to come before the selection, as the row may not exist until then: copying the
    // last of 4 entries selects row 4, which only the edit creates. The status comes last, so
    // nothing done on the way overwrites it.
    edit(change);
    select_row(row);
    show_status(status);
}

void CommandManager::insert_command()
{
    const auto index = chosen_index();
    if (!index)
        return;
    const int n = *index + 1;
    edit_selecting(
        new InsertEdit(command_list, InsertEdit::Way::Insert, *index, current_pose(), tr("вставка команды %1").arg(n)),
        *index, tr("Вставлена команда %1").arg(n));
}

void CommandManager::duplicate_command()
{
    const auto index = chosen_index();
    if (!index)
        return;
    const int n = *index + 1;
    edit_selecting(new InsertEdit(command_list, InsertEdit::Way::Insert, *index + 1, command_list.at(*index),
                                  tr("копия команды %1").arg(n)),
                   *index + 1, tr("Добавлена копия команды %1").arg(n));
}

void CommandManager::replace_command()
{
    const auto index = chosen_index();
    if (!index)
        return;
    // Starting from the stored entry keeps its own delay and easing; only the pose is replaced.
    Command changed = command_list.at(*index);
    const Command pose = current_pose();
    changed.angles = pose.angles;
    changed.speeds = pose.speeds;
    const int n = *index + 1;
    edit_selecting(new ReplaceEdit(command_list, *index, std::move(changed), tr("изменение команды %1").arg(n)), *index,
                   tr("Изменена команда %1").arg(n));
}

void CommandManager::go_to_pose()
{
    const auto index = chosen_index();
    if (!index)
        return;
    const int n = *index + 1;
    const Command command = command_list.at(*index);
    // A pose the sliders can't show ends the action here, before anything is sent to the arm.
    if (!parent.servo_handler->show_pose(command)) {
        show_status(tr("Команда %1 вне диапазона слайдеров").arg(n), Qt::red);
        return;
    }
    if (!play_command(*index)) {
        // The sliders show the pose, but the arm did not get it.
        show_status(tr("Поза команды %1 не отправлена на плату").arg(n), Qt::red);
        return;
    }
    show_played(tr("Установлена поза команды %1").arg(n), command);
}

void CommandManager::move_up()
{
    // No check for the ends of the list is needed here: from row 0 the target is -1, which move_to
    // drops without a message.
    if (const auto index = chosen_index())
        move_to(*index, *index - 1);
}

void CommandManager::move_down()
{
    if (const auto index = chosen_index())
        move_to(*index, *index + 1);
}

void CommandManager::move_command(int from, int to)
{
    move_to(from, to);
}

// The target is the place the entry has once the move is done: from 0 to 2 is reported as command
// 1 moved to place 3. A move to the same place or outside the list leaves no undo step.
void CommandManager::move_to(int from, int to)
{
    if (to < 0 || to >= command_list.size() || from < 0 || from >= command_list.size() || to == from)
        return;
    edit_selecting(new MoveEdit(command_list, from, to, tr("перемещение команды %1").arg(from + 1)), to,
                   tr("Команда %1 перемещена на место %2").arg(from + 1).arg(to + 1));
}

void CommandManager::edit_hold_time()
{
    const auto index = chosen_index();
    if (!index)
        return;
    const int n = *index + 1;
    const std::optional<int> own = command_list.at(*index).delay;
    // A refused entry keeps the box open with the reason under it, so the user mends it there.
    const auto refusal = [](const QString& text) {
        // An empty answer accepts the entry. Blank text is accepted too, since it means going back
        // to the common delay.
        if (text.trimmed().isEmpty() || parse_delay(text))
            return QString();
        return tr("Введите корректное значение задержки (положительное число)");
    };
    const auto typed =
        parent.dialogs.ask_text(&parent, {tr("Задержка после команды %1").arg(n), tr("Задержка (мс), пусто — общая:"),
                                          own ? QString::number(*own) : QString(), refusal});
    if (!typed)
        return;
    std::optional<int> hold;
    // Blank text leaves hold without a value, which removes the entry's own delay below; it is not
    // a delay of 0.
    if (!typed->trimmed().isEmpty())
        hold = parse_delay(*typed);
    // The list may have changed while the box was open.
    if (*index >= command_list.size())
        return;
    // The entry is read again after the box closes, so whatever else changed in it meanwhile is
    // kept and only the delay is replaced.
    Command changed = command_list.at(*index);
    changed.set_delay(hold);
    // Confirming the same value pushes nothing: an edit without effect would take up an undo step
    // and cut off the steps waiting for redo.
    if (!(changed == command_list.at(*index)))
        edit(new ReplaceEdit(command_list, *index, std::move(changed), tr("задержка команды %1").arg(n)));
    select_row(*index);
    if (hold)
        show_status(tr("Задержка после команды %1: %2 мс").arg(n).arg(*hold));
    else
        show_status(tr("Задержка после команды %1 снята").arg(n));
}

namespace {

QString easing_name(Easing way)
{
    // With no default branch, a compiler that checks switches over enums can point out an Easing
    // added later. Even leaves the switch and takes the last return.
    switch (way) {
    case Easing::Sine:
        return CommandManager::tr("синус");
    case Easing::Quad:
        return CommandManager::tr("квадратичное");
    case Easing::Cubic:
        return CommandManager::tr("кубическое");
    case Easing::Even:
        break;
    }
    return CommandManager::tr("равномерно");
}

} // namespace

void CommandManager::set_easing(Easing way)
{
    const auto index = chosen_index();
    if (!index) {
        // With no command to change, the mark goes back to Even, the entry shown when nothing is
        // selected, instead of staying on the one just picked.
        show_selected_easing();
        return;
    }
    const int n = *index + 1;
    Command changed = command_list.at(*index);
    changed.set_easing(way);
    if (!(changed == command_list.at(*index)))
        edit(new ReplaceEdit(command_list, *index, std::move(changed), tr("сглаживание команды %1").arg(n)));
    select_row(*index);
    show_selected_easing();
    show_status(tr("Сглаживание команды %1: %2").arg(n).arg(easing_name(way)));
}

void CommandManager::show_selected_easing()
{
    if (!parent.ui)
        return;
    const auto index = selected_index();
    const Easing way = index ? command_list.at(*index).easing : Easing::Even;
    // The enum's value is the position in easing_actions, so the actions must be kept in the order
    // of the Easing values.
    parent.ui->easing_actions.at(static_cast<std::size_t>(way))->setChecked(true);
}

void CommandManager::undo()
{
    if (!undo_stack_.canUndo())
        return;
    // The text is read before the undo, because afterwards undoText() names the step before this
    // one. redo() reads its text first for the same reason.
    const QString what = undo_stack_.undoText();
    undo_stack_.undo();
    show_status(tr("Отменено: %1").arg(what));
}

void CommandManager::redo()
{
    if (!undo_stack_.canRedo())
        return;
    const QString what = undo_stack_.redoText();
    undo_stack_.redo();
    show_status(tr("Повторено: %1").arg(what));
}

void CommandManager::update_command_listbox()
{
    parent.ui->command_model->rebuild();
}

void CommandManager::step_play()
{
    const auto index = selected_index();
    if (!index) {
        show_status(tr("Выберите команду для воспроизведения"), Qt::red);
        return;
    }
    // A copy: the send may open a box, and the list may change meanwhile.
    const Command command = command_list.at(*index);
    play_command(*index);
    show_played(tr("Воспроизведена команда %1").arg(*index + 1), command);
}

void CommandManager::play_next()
{
    play_neighbour(1);
}

void CommandManager::play_previous()
{
    play_neighbour(-1);
}

// The step is 1 or -1. With 5 entries and none selected, 1 starts at row 0 and -1 at row 4; with
// row 4 selected, 1 gives 5, which is refused with a message and nothing is sent.
void CommandManager::play_neighbour(int step)
{
    if (command_list.empty()) {
        show_status(tr("Нет команд для воспроизведения"), Qt::red);
        return;
    }
    const auto selected = selected_index();
    const int row = selected ? *selected + step : (step > 0 ? 0 : command_list.size() - 1);
    if (row < 0 || row >= command_list.size()) {
        show_status(step > 0 ? tr("Это последняя команда") : tr("Это первая команда"), Qt::black);
        return;
    }
    select_row(row);
    // step_play() reads the row from the selection, so the row has to be selected first.
    step_play();
}

// An index outside the list returns true: there was nothing to send, so nothing failed. A run
// ignores the result and learns of a failure from motion_send_failed; go_to_pose is the caller
// that reads it.
bool CommandManager::play_command(int index, bool stop_at_failure)
{
    if (index < 0 || index >= command_list.size())
        return true;
    // A copy: a box opened by a send runs the event loop, and the list may change meanwhile.
    const Command command = command_list.at(index);
    ServoHandler& servos = *parent.servo_handler;
    if (servos.sliders_follow_playback())
        servos.follow_pose(command);
    // A command's servos arrive together when synchronized arrival is on.
    const std::optional<int> group = servos.synchronized() ? std::optional<int>(next_group_++) : std::nullopt;
    bool all_sent = true;
    for (const CommandMove& move : command_moves(command, *parent.arm_pose, group)) {
        // Without stop_at_failure the other servos still get their moves, and the failure shows
        // only in the result.
        if (!servos.move_servo(move.servo, move.angle, move.speed, move.way)) {
            all_sent = false;
            if (stop_at_failure)
                break;
        }
    }
    return all_sent;
}

void CommandManager::auto_play()
{
    if (command_list.empty()) {
        show_status(tr("Нет команд для воспроизведения"), Qt::red);
        return;
    }
    // The same action starts and stops a run. This comes before the delay is read, so an invalid
    // delay in the box can't keep a run from being stopped.
    if (sequencer_.running()) {
        stop_auto_play();
        return;
    }
    const auto delay = parse_delay(parent.ui->delay_entry->text());
    if (!delay) {
        parent.dialogs.error(&parent, tr("Введите корректное значение задержки (положительное число)"));
        return;
    }
    // Shown before the start, so that it can't cover the text of a step the start brings about.
    show_status(tr("Автовоспроизведение запущено"));
    sequencer_.start(*delay);
}

void CommandManager::stop_auto_play()
{
    // A failed send outside a run also arrives here, and must then neither stop the motion nor
    // replace the status text.
    if (!sequencer_.running())
        return;
    // A motion under way ends where it stands: the user asked the arm to stop.
    stop_playback_silently();
    // The warnings are read after the stop, so the sequencer has to keep its pace and limited
    // commands until then.
    const QString warnings = run_warnings();
    if (!warnings.isEmpty())
        show_status(tr("Автовоспроизведение остановлено. %1").arg(warnings), kWarningColor);
    else
        show_status(tr("Автовоспроизведение остановлено"));
}

QString CommandManager::outpaced_warning() const
{
    if (sequencer_.outpaced_ms() == 0)
        return {};
    // The leading :: picks the free function; the bare name would find this member, which takes no
    // argument.
    return ::outpaced_warning(sequencer_.outpaced_ms());
}

void CommandManager::show_run_end()
{
    show_playing(-1);
    // The last step text stays unless the run went slower than it was asked to, or the
    // limits held angles back.
    const QString warnings = run_warnings();
    if (!warnings.isEmpty())
        show_status(warnings, kWarningColor);
}

void CommandManager::stop_playback_silently()
{
    // The sequencer stops first, so a motion_finished that stopping the motion may cause finds the
    // run already ended.
    sequencer_.stop();
    parent.servo_handler->stop_motion();
    show_playing(-1);
}

void CommandManager::show_auto_play_step(int index, int count)
{
    // The index counts from 0 but the pass is shown as it is: index 2 of 5 in pass 3 reads as
    // command 3/5, round 3.
    show_playing(index);
    // While looping, which round it is too: the command's number alone repeats every round.
    // A loop turned off goes on naming the round it ends in.
    if (sequencer_.loop() || sequencer_.pass() > 1)
        show_status(tr("Автовоспроизведение: команда %1/%2, круг %3").arg(index + 1).arg(count).arg(sequencer_.pass()));
    else
        show_status(tr("Автовоспроизведение: команда %1/%2").arg(index + 1).arg(count));
}
