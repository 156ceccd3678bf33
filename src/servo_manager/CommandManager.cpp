/*
 * Keeps the list of recorded commands and turns the user's requests into changes of it, servo
 * motions and file transfers. Recording copies the servo targets into the list; playing goes the
 * other way and hands each servo's angle and speed to the motion object of the servo handler.
 * Automatic playback runs in the sequencer, which calls back for the list length, for playing an
 * index and for whether the arm still moves, and which is told when a motion ends. Adding,
 * deleting and loading each finish with a rebuild of the list box.
 */
#include "servo_manager/CommandManager.h"

#include "servo_manager/CommandFile.h"
#include "servo_manager/CommandListModel.h"
#include "servo_manager/ServoControllerApp.h"
#include "servo_manager/ServoHandler.h"
#include "servo_manager/StatusLine.h"
#include "servo_manager/UIComponents.h"

#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>

namespace {

const QStringList kFileFilters{QStringLiteral("JSON файлы (*.json)"), QStringLiteral("Все файлы (*.*)")};
const QString kInitialFileName = QStringLiteral("commands.json");

} // namespace

// The servo handler must exist before this object, since its motion is connected here. The
// moving() callback writes this->parent because the bare name would mean the constructor's
// parameter, which it does not capture.
CommandManager::CommandManager(ServoControllerApp& parent)
    : parent(parent),
      sequencer({[this] { return static_cast<int>(command_list.size()); }, [this](int index) { play_command(index); },
                 nullptr, [this] { return this->parent.servo_handler->motion.moving(); }})
{
    // The sequencer is also the context object of both connections, so Qt drops them when it is
    // destroyed and neither lambda is called after that.
    QObject::connect(&sequencer, &PlaybackSequencer::step_played, &sequencer,
                     [this](int index, int count) { show_auto_play_step(index, count); });
    QObject::connect(&parent.servo_handler->motion, &SmoothMotion::finished, &sequencer,
                     [this] { sequencer.motion_finished(); });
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

void CommandManager::add_command()
{
    // The targets are recorded, so a command added while the arm is still under way holds where it
    // is going, not where it is.
    const ServoHandler& servos = *parent.servo_handler;
    Command command;
    for (std::size_t i = 0; i < command.angles.size(); ++i) {
        command.angles[i] = servos.target_angles[i];
        command.speeds[i] = servos.target_speeds[i];
    }
    command_list.push_back(std::move(command));
    update_command_listbox();
    show_status(QStringLiteral("Добавлена команда %1").arg(command_list.size()));
}

void CommandManager::delete_command()
{
    // The row is copied out before the rebuild clears the selection. With row 2 selected, the
    // third command is erased and the status line says 3.
    const auto index = selected_index();
    if (!index) {
        show_status(QStringLiteral("Выберите команду для удаления"), Qt::red);
        return;
    }
    command_list.erase(command_list.begin() + *index);
    update_command_listbox();
    show_status(QStringLiteral("Удалена команда %1").arg(*index + 1));
}

void CommandManager::update_command_listbox()
{
    parent.ui->command_model->rebuild();
}

void CommandManager::step_play()
{
    const auto index = selected_index();
    if (!index) {
        show_status(QStringLiteral("Выберите команду для воспроизведения"), Qt::red);
        return;
    }
    play_command(*index);
    show_status(QStringLiteral("Воспроизведена команда %1").arg(*index + 1));
}

void CommandManager::play_command(int index)
{
    // An index past the end plays nothing; the list can become shorter between two steps of a run.
    if (index < 0 || index >= static_cast<int>(command_list.size()))
        return;
    // A copy: a box opened by a send runs the event loop, and the list may change meanwhile.
    const Command command = command_list[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < command.angles.size(); ++i)
        parent.servo_handler->motion.move(static_cast<int>(i), command.angles[i], command.speeds[i]);
}

void CommandManager::auto_play()
{
    if (command_list.empty()) {
        show_status(QStringLiteral("Нет команд для воспроизведения"), Qt::red);
        return;
    }
    if (sequencer.running()) {
        // A motion under way ends where it stands: the user asked the arm to stop.
        stop_playback_silently();
        show_status(QStringLiteral("Автовоспроизведение остановлено"));
        return;
    }
    // The delay is read once per run, so editing the field during playback has no effect until the
    // next start.
    const auto delay = parse_delay(parent.ui->delay_entry->text());
    if (!delay) {
        parent.dialogs.error(&parent, QStringLiteral("Введите корректное значение задержки (положительное число)"));
        return;
    }
    // Shown before the start, so that a step text sent from within start() replaces this one and
    // not the other way round.
    show_status(QStringLiteral("Автовоспроизведение запущено"));
    sequencer.start(*delay);
}

void CommandManager::stop_playback_silently()
{
    // The sequencer stops first, so whatever the motion reports while it stops meets a run that
    // has already ended.
    sequencer.stop();
    parent.servo_handler->motion.stop();
}

void CommandManager::show_auto_play_step(int index, int count)
{
    show_status(QStringLiteral("Автовоспроизведение: команда %1/%2").arg(index + 1).arg(count));
}

void CommandManager::save_commands()
{
    if (command_list.empty()) {
        parent.dialogs.warning(&parent, QStringLiteral("Нет команд для сохранения"));
        return;
    }
    const QString path =
        parent.dialogs.save_file_name(&parent, {QStringLiteral("json"), kFileFilters, kInitialFileName});
    if (path.isEmpty())
        return;
    try {
        command_file::save(path, command_list);
    } catch (const std::exception& e) {
        parent.dialogs.error(&parent, QStringLiteral("Не удалось сохранить файл: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    show_status(QStringLiteral("Команды сохранены в %1").arg(QFileInfo(path).fileName()));
}

void CommandManager::load_commands()
{
    const QString path = parent.dialogs.open_file_name(&parent, {QString(), kFileFilters, kInitialFileName});
    if (path.isEmpty())
        return;
    // The file is read into a local list, so a failed load leaves the recorded commands and the
    // list box as they were.
    std::vector<Command> loaded;
    try {
        loaded = command_file::load(path);
    } catch (const std::exception& e) {
        parent.dialogs.error(&parent, QStringLiteral("Не удалось загрузить файл: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Assigning into the member keeps the same vector object, so a reference to it, such as a
    // CommandListModel holds, stays valid.
    command_list = std::move(loaded);
    update_command_listbox();
    show_status(QStringLiteral("Загружено %1 команд из %2").arg(command_list.size()).arg(QFileInfo(path).fileName()));
}
