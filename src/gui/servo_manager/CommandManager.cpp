#include "gui/servo_manager/CommandManager.h"

#include "gui/servo_manager/CommandEdits.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/CommandListModel.h"
#include "gui/widgets/StatusLine.h"
#include "logic/arm/WireAngle.h"
#include "logic/base/UserSettings.h"
#include "logic/commands/CommandFile.h"
#include "logic/motion/LinePace.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>

#include <algorithm>

namespace {

const QString kInitialFileName = QStringLiteral("commands.json");
const QString kFolderKey = QStringLiteral("files/folder");

} // namespace

CommandManager::CommandManager(ServoControllerApp& parent)
    : parent(parent), sequencer({[this] { return command_list.size(); }, [this](int index) { play_step(index); },
                                 [this](int index) { return own_hold_time(index); },
                                 [this] { return this->parent.servo_handler->motion_running(); },
                                 [this] { return this->parent.servo_channel().bytes_sent(); }})
{
    QObject::connect(&sequencer, &PlaybackSequencer::step_played, &sequencer,
                     [this](int index, int count) { show_auto_play_step(index, count); });
    QObject::connect(&sequencer, &PlaybackSequencer::finished, &sequencer, [this] { show_run_end(); });
    const ServoHandler* servos = parent.servo_handler.get();
    QObject::connect(servos, &ServoHandler::motion_finished, &sequencer, [this] { sequencer.motion_finished(); });
    // A run with no board would open a box for every line it has left: any refused or
    // failed line, sent at once or on a tick, ends it once its one box is closed.
    QObject::connect(servos, &ServoHandler::motion_send_failed, &sequencer, [this] { stop_auto_play(); });
    QObject::connect(&command_list, &CommandList::edited, &sequencer, [this] {
        // Nothing left to play: the run ends as it does after its last command.
        if (command_list.empty() && sequencer.running())
            stop_playback_silently();
    });
}

std::optional<int> CommandManager::own_hold_time(int index) const
{
    if (index < 0 || index >= command_list.size())
        return std::nullopt;
    return command_list.at(index).delay;
}

void CommandManager::play_step(int index)
{
    // The run ends at the first refused or failed send (motion_send_failed, bound above),
    // so the rest of that command is not sent either.
    if (index >= 0 && index < command_list.size() && first_held_angle(command_list.at(index)))
        limited_in_run_.insert(index + 1);
    play_command(index, true);
}

std::optional<CommandManager::HeldAngle> CommandManager::first_held_angle(const Command& command) const
{
    const ServoHandler& servos = *parent.servo_handler;
    for (std::size_t i = 0; i < command.angles.size(); ++i) {
        ServoValue held = servos.within_limits(static_cast<int>(i), command.angles[i]);
        if (held != command.angles[i])
            return HeldAngle{i, std::move(held)};
    }
    return std::nullopt;
}

void CommandManager::show_played(const QString& text, const Command& command)
{
    const auto held = first_held_angle(command);
    if (!held) {
        show_status(text);
        return;
    }
    show_status(
        tr("%1; угол «%2» %3° ограничен до %4°")
            .arg(text, servo_name(held->servo), value_text(command.angles.at(held->servo)), value_text(held->angle)),
        kWarningColor);
}

QString CommandManager::limited_commands_text()
{
    if (limited_in_run_.empty())
        return {};
    constexpr std::size_t kNamed = 5;
    QStringList numbers;
    for (const int number : limited_in_run_) {
        if (numbers.size() == kNamed) {
            numbers.last() += QChar(0x2026);
            break;
        }
        numbers << QString::number(number);
    }
    limited_in_run_.clear();
    return tr("Углы ограничены в командах: %1").arg(numbers.join(QStringLiteral(", ")));
}

void CommandManager::show_playing(int row)
{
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
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
}

void CommandManager::edit(ListEdit* edit)
{
    undo_stack.push(edit);
}

Command CommandManager::current_pose() const
{
    const ServoHandler& servos = *parent.servo_handler;
    Command command;
    for (std::size_t i = 0; i < command.angles.size(); ++i) {
        command.angles[i] = servos.target_angles[i];
        command.speeds[i] = servos.target_speeds[i];
    }
    return command;
}

void CommandManager::add_command()
{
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
    if (!typed->trimmed().isEmpty())
        hold = parse_delay(*typed);
    // The list may have changed while the box was open.
    if (*index >= command_list.size())
        return;
    Command changed = command_list.at(*index);
    changed.set_delay(hold);
    if (!(changed == command_list.at(*index)))
        edit(new ReplaceEdit(command_list, *index, std::move(changed), tr("задержка команды %1").arg(n)));
    select_row(*index);
    if (hold)
        show_status(tr("Задержка после команды %1: %2 мс").arg(n).arg(*hold));
    else
        show_status(tr("Задержка после команды %1 снята").arg(n));
}

void CommandManager::undo()
{
    if (!undo_stack.canUndo())
        return;
    const QString what = undo_stack.undoText();
    undo_stack.undo();
    show_status(tr("Отменено: %1").arg(what));
}

void CommandManager::redo()
{
    if (!undo_stack.canRedo())
        return;
    const QString what = undo_stack.redoText();
    undo_stack.redo();
    show_status(tr("Повторено: %1").arg(what));
}

bool CommandManager::has_unsaved_changes() const
{
    return !command_list.empty() && !undo_stack.isClean();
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
    step_play();
}

bool CommandManager::play_command(int index, bool stop_at_failure)
{
    if (index < 0 || index >= command_list.size())
        return true;
    // A copy: a box opened by a send runs the event loop, and the list may change meanwhile.
    const Command command = command_list.at(index);
    ServoHandler& servos = *parent.servo_handler;
    if (servos.sliders_follow_playback())
        servos.follow_pose(command);
    bool all_sent = true;
    for (std::size_t i = 0; i < command.angles.size(); ++i) {
        const int servo = static_cast<int>(i);
        if (!servos.move_servo(servo, servos.within_limits(servo, command.angles[i]), command.speeds[i])) {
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
    if (sequencer.running()) {
        stop_auto_play();
        return;
    }
    const auto delay = parse_delay(parent.ui->delay_entry->text());
    if (!delay) {
        parent.dialogs.error(&parent, tr("Введите корректное значение задержки (положительное число)"));
        return;
    }
    show_status(tr("Автовоспроизведение запущено"));
    limited_in_run_.clear();
    sequencer.start(*delay);
}

void CommandManager::stop_auto_play()
{
    if (!sequencer.running())
        return;
    // A motion under way ends where it stands: the user asked the arm to stop.
    stop_playback_silently();
    QStringList warnings{outpaced_warning(), limited_commands_text()};
    warnings.removeAll(QString());
    if (!warnings.isEmpty())
        show_status(tr("Автовоспроизведение остановлено. %1").arg(warnings.join(QStringLiteral("; "))), kWarningColor);
    else
        show_status(tr("Автовоспроизведение остановлено"));
}

QString CommandManager::outpaced_warning() const
{
    if (sequencer.outpaced_ms() == 0)
        return {};
    return ::outpaced_warning(sequencer.outpaced_ms());
}

void CommandManager::show_run_end()
{
    show_playing(-1);
    // The last step text stays unless the run went slower than it was asked to, or the
    // limits held angles back.
    QStringList warnings{outpaced_warning(), limited_commands_text()};
    warnings.removeAll(QString());
    if (!warnings.isEmpty())
        show_status(warnings.join(QStringLiteral("; ")), kWarningColor);
}

void CommandManager::stop_playback_silently()
{
    sequencer.stop();
    parent.servo_handler->stop_motion();
    show_playing(-1);
}

void CommandManager::show_auto_play_step(int index, int count)
{
    show_playing(index);
    show_status(tr("Автовоспроизведение: команда %1/%2").arg(index + 1).arg(count));
}

bool CommandManager::save()
{
    if (current_file_.isEmpty())
        return save_commands();
    if (command_list.empty()) {
        parent.dialogs.warning(&parent, tr("Нет команд для сохранения"));
        return false;
    }
    return write_file(current_file_);
}

bool CommandManager::save_commands()
{
    if (command_list.empty()) {
        parent.dialogs.warning(&parent, tr("Нет команд для сохранения"));
        return false;
    }
    const QString path = parent.dialogs.save_file_name(&parent, file_request(QStringLiteral("json")));
    if (path.isEmpty())
        return false;
    remember_folder(path);
    return write_file(path);
}

bool CommandManager::write_file(const QString& path)
{
    try {
        command_file::save(path, command_list.commands());
    } catch (const std::exception& e) {
        parent.dialogs.error(&parent, tr("Не удалось сохранить файл: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
    undo_stack.setClean();
    current_file_ = path;
    recent_files.add(path);
    show_recent_files();
    show_status(tr("Команды сохранены в %1").arg(QFileInfo(path).fileName()));
    return true;
}

UserDialogs::FileRequest CommandManager::file_request(const QString& default_suffix) const
{
    const QStringList filters{tr("JSON файлы (*.json)"), tr("Все файлы (*.*)")};
    return {default_suffix, filters, kInitialFileName, user_settings::text(kFolderKey)};
}

void CommandManager::remember_folder(const QString& path)
{
    user_settings::set_text(kFolderKey, QFileInfo(path).absolutePath());
}

void CommandManager::show_recent_files()
{
    if (parent.ui)
        parent.ui->show_recent_files(recent_files.paths());
}

bool CommandManager::may_replace_list()
{
    if (!has_unsaved_changes())
        return true;
    switch (parent.dialogs.ask_save_before_load(&parent)) {
    case UserDialogs::CloseAnswer::Save:
        return save();
    case UserDialogs::CloseAnswer::Discard:
        return true;
    case UserDialogs::CloseAnswer::Cancel:
        return false;
    }
    return false;
}

void CommandManager::load_commands()
{
    if (!may_replace_list())
        return;
    const QString path = parent.dialogs.open_file_name(&parent, file_request(QString()));
    if (path.isEmpty())
        return;
    remember_folder(path);
    load_file_now(path);
}

void CommandManager::load_recent_file(const QString& path)
{
    // A file that has gone can't be loaded: nothing to ask about before saying so.
    if (!QFileInfo::exists(path)) {
        recent_files.remove(path);
        show_recent_files();
        parent.dialogs.warning(&parent, tr("Файл %1 не найден; он убран из списка недавних.").arg(path));
        return;
    }
    if (may_replace_list())
        load_file_now(path);
}

void CommandManager::load_file_now(const QString& path)
{
    std::vector<Command> loaded;
    try {
        loaded = command_file::load(path);
    } catch (const std::exception& e) {
        parent.dialogs.error(&parent, tr("Не удалось загрузить файл: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Such values are loaded and sent as they stand; the user is told which commands hold them.
    const QString odd_angles = command_file::odd_angles_warning(loaded);
    edit(new LoadEdit(command_list, std::move(loaded), current_file_, path, tr("загрузка файла")));
    undo_stack.setClean();
    recent_files.add(path);
    show_recent_files();
    const QString loaded_text =
        tr("Загружено %1 команд из %2").arg(command_list.size()).arg(QFileInfo(path).fileName());
    if (odd_angles.isEmpty())
        show_status(loaded_text);
    else
        parent.ui->message_label->show_text_with_warning(loaded_text, QStringLiteral("; ") + odd_angles);
}
