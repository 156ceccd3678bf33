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

CommandManager::CommandManager(ServoControllerApp& parent) : parent(parent) {}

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
    if (index < 0 || index >= static_cast<int>(command_list.size()))
        return;
    // A copy: a box opened by a send runs the event loop, and the list may change meanwhile.
    const Command command = command_list[static_cast<std::size_t>(index)];
    for (int servo = 1; servo <= 4; ++servo) {
        const auto i = static_cast<std::size_t>(servo - 1);
        parent.servo_handler->send_servo_angle(servo, command.angles[i], command.speeds[i]);
    }
}

void CommandManager::auto_play()
{
    if (command_list.empty()) {
        show_status(QStringLiteral("Нет команд для воспроизведения"), Qt::red);
        return;
    }
    if (auto_play_running) {
        auto_play_running = false;
        ++run_generation_;
        // The waiting step is dropped, so a quick restart never runs two chains of steps.
        parent.cancel_timer();
        show_status(QStringLiteral("Автовоспроизведение остановлено"));
        return;
    }
    const auto delay = parse_delay(parent.ui->delay_entry->text());
    if (!delay) {
        parent.dialogs.error(&parent, QStringLiteral("Введите корректное значение задержки (положительное число)"));
        return;
    }
    auto_play_running = true;
    ++run_generation_;
    play_index = 0;
    show_status(QStringLiteral("Автовоспроизведение запущено"));
    _auto_play_next(*delay);
}

void CommandManager::_auto_play_next(int delay)
{
    if (!auto_play_running || play_index >= static_cast<int>(command_list.size())) {
        auto_play_running = false;
        return;
    }
    const int index = play_index;
    const unsigned run = run_generation_;
    play_command(index);
    // A box opened by a send runs the event loop: the user may have stopped this run,
    // or stopped it and started another, which now goes on by itself.
    if (run != run_generation_)
        return;
    show_status(QStringLiteral("Автовоспроизведение: команда %1/%2").arg(index + 1).arg(command_list.size()));
    play_index = index + 1;
    parent.start_timer(delay, [this, delay] { _auto_play_next(delay); });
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
    std::vector<Command> loaded;
    try {
        loaded = command_file::load(path);
    } catch (const std::exception& e) {
        parent.dialogs.error(&parent, QStringLiteral("Не удалось загрузить файл: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    command_list = std::move(loaded);
    update_command_listbox();
    show_status(QStringLiteral("Загружено %1 команд из %2").arg(command_list.size()).arg(QFileInfo(path).fileName()));
}
