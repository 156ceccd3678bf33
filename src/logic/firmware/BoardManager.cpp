#include "logic/firmware/BoardManager.h"

#include "logic/base/Config.h"
#include "logic/base/ConsoleLine.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

nlohmann::ordered_json built_in_boards()
{
    return {
        {"Arduino Uno", "arduino:avr:uno"}, {"Arduino Nano", "arduino:avr:nano"}, {"Arduino Mega", "arduino:avr:mega"}};
}

} // namespace

BoardManager::BoardManager()
    : available_board(nlohmann::ordered_json::object()), boards(config::get_path(QStringLiteral("boards_file")))
{
    load_boards_from_json(boards);
}

void BoardManager::load_boards_from_json(const QString& filename)
{
    const QFileInfo info(filename);
    // Only absence falls back to the built-in table; a folder or broken file is an error.
    if (!info.exists()) {
        print_line(tr("Файл %1 не найден!").arg(filename).toStdString());
        available_board = built_in_boards();
        return;
    }
    available_board = config::read_json_file(filename);
}

QStringList BoardManager::get_board_options() const
{
    if (!available_board.is_object())
        throw std::runtime_error("The boards file " + boards.toStdString() +
                                 " does not hold a JSON object of board names");
    QStringList names;
    for (const auto& [name, fqbn] : available_board.items())
        names << QString::fromStdString(name);
    return names;
}

std::optional<QString> BoardManager::fqbn_of(const QString& display_name) const
{
    if (!available_board.is_object())
        return std::nullopt;
    const auto it = available_board.find(display_name.toStdString());
    if (it == available_board.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}
