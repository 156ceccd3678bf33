#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>

#include <optional>

// The boards the firmware upload can target: display name to FQBN, in file order.
class BoardManager {
    Q_DECLARE_TR_FUNCTIONS(BoardManager)

public:
    BoardManager();

    void load_boards_from_json(const QString& filename);
    // A fresh list of the display names; fails when the boards file holds no object.
    QStringList get_board_options() const;
    // The FQBN of a display name, or nothing when the catalogue lacks it or its value
    // is not a text.
    std::optional<QString> fqbn_of(const QString& display_name) const;
    // This list's name for a board kept under its name in either language's list (a few
    // boards are named differently in the two; their FQBNs are the same); `kept` itself when
    // neither list knows it.
    QString current_name_of(const QString& kept) const;

    // Parsed as stored: a repeated name keeps its first place and its last value.
    nlohmann::ordered_json available_board;
    QString boards;
};
