#include "logic/firmware/BoardManager.h"

#include "logic/base/Config.h"
#include "logic/base/ConsoleLine.h"
#include "logic/base/UiLanguage.h"

#include <QFileInfo>

#include <stdexcept>

namespace {

nlohmann::ordered_json built_in_boards()
{
    // Each inner pair begins with a string, so the JSON library builds an object here, not an
    // array of arrays.
    return {
        {"Arduino Uno", "arduino:avr:uno"}, {"Arduino Nano", "arduino:avr:nano"}, {"Arduino Mega", "arduino:avr:mega"}};
}

// The FQBN that a boards file gives the name, if it can be read and does.
std::optional<std::string> fqbn_in_file(const QString& path, const std::string& name)
{
    try {
        const nlohmann::ordered_json listed = config::read_json_file(path);
        const auto it = listed.is_object() ? listed.find(name) : listed.end();
        if (it != listed.end() && it->is_string())
            return it->get<std::string>();
    } catch (const config::ConfigError&) {
        // Not there or broken: that language's name can't be matched.
    }
    return std::nullopt;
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
    available_board = config::read_localized_json(filename);
}

QStringList BoardManager::get_board_options() const
{
    // Listing names fails loudly on a table of the wrong shape, whereas the lookups below treat it
    // as having no match.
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
    // A listed name may still hold a value that isn't a string; it then has no FQBN.
    const auto it = available_board.find(display_name.toStdString());
    if (it == available_board.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

QString BoardManager::current_name_of(const QString& kept) const
{
    // Nothing kept (a first start) names no board: neither file is read for it.
    if (kept.isEmpty() || !available_board.is_object() || available_board.contains(kept.toStdString()))
        return kept;
    for (const QString& file : {boards, ui_language::english_twin(boards)}) {
        const std::optional<std::string> fqbn = fqbn_in_file(file, kept.toStdString());
        if (!fqbn)
            continue;
        for (const auto& [name, value] : available_board.items())
            if (value.is_string() && value.get<std::string>() == *fqbn)
                return QString::fromStdString(name);
    }
    return kept;
}
