/*
 * Reads its rows from a vector it only refers to, so that vector must outlive the model and each
 * change to it needs a rebuild; row 0 is passed on as entry number 1.
 */
#include "servo_manager/CommandListModel.h"

CommandListModel::CommandListModel(const std::vector<Command>& commands, QObject* parent)
    : QAbstractListModel(parent), commands_(commands)
{
}

int CommandListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(commands_.size());
}

QVariant CommandListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return command_entry_text(index.row() + 1, commands_[static_cast<std::size_t>(index.row())]);
}

void CommandListModel::rebuild()
{
    beginResetModel();
    endResetModel();
}
