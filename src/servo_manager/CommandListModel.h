#pragma once

#include "servo_manager/Command.h"

#include <QAbstractListModel>

#include <vector>

// Shows the command list in the list box. Entries are made when the view asks for
// them, so rebuilding after a change is one reset however long the list is.
class CommandListModel : public QAbstractListModel {
public:
    CommandListModel(const std::vector<Command>& commands, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Drops every entry and the selection, then lists the commands afresh.
    void rebuild();

private:
    const std::vector<Command>& commands_;
};
