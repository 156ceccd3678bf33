/*
 * Presents a CommandList to Qt's views without a copy of its own: the row count and each entry's
 * text are read from the list on request. An edit of the list first carries the bold row along,
 * then resets the model. A drag travels as a row number in text, and a drop ends, like moveRows,
 * in request_move, which checks it and calls move_requested without touching the list.
 */
#include "gui/widgets/CommandListModel.h"

#include "logic/arm/CommandFindings.h"

#include <QApplication>
#include <QFont>
#include <QMimeData>
#include <QStyle>

namespace {

const QString kRowType = QStringLiteral("application/x-kinetra-command-row");

} // namespace

CommandListModel::CommandListModel(const CommandList& commands, QObject* parent)
    : QAbstractListModel(parent), commands_(commands)
{
    // The bold row is followed before the reset, because views then ask for fonts by the new row
    // numbers.
    connect(&commands, &CommandList::edited, this, [this](const CommandList::Edit& edit) {
        bold_row_ = CommandList::follow(bold_row_, edit);
        rebuild();
    });
}

int CommandListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : commands_.size();
}

QVariant CommandListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == Qt::DisplayRole)
        return command_entry_text(index.row() + 1, commands_.at(index.row()));
    if (role == Qt::FontRole && index.row() == bold_row_) {
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    if (findings_ && (role == Qt::DecorationRole || role == Qt::ToolTipRole)) {
        const QStringList reasons = findings_->reasons(index.row());
        if (reasons.isEmpty())
            return {};
        if (role == Qt::DecorationRole)
            return warning_icon_;
        return reasons.join(QLatin1Char('\n'));
    }
    return {};
}

void CommandListModel::set_findings(const CommandFindings* findings)
{
    // Cuts every connection from the previous findings, which would otherwise go on refreshing
    // this model.
    if (findings_)
        disconnect(findings_, nullptr, this, nullptr);
    findings_ = findings;
    if (findings) {
        warning_icon_ = QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        connect(findings, &CommandFindings::changed, this, [this] { show_findings_anew(); });
    }
    show_findings_anew();
}

void CommandListModel::show_findings_anew()
{
    // An empty list has no first or last index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DecorationRole, Qt::ToolTipRole});
}

Qt::ItemFlags CommandListModel::flags(const QModelIndex& index) const
{
    // Entries are dragged, never dropped onto: a drop lands between two of them.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled;
}

Qt::DropActions CommandListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList CommandListModel::mimeTypes() const
{
    return {kRowType};
}

QMimeData* CommandListModel::mimeData(const QModelIndexList& indexes) const
{
    // One entry at a time; with null the view starts no drag.
    if (indexes.size() != 1)
        return nullptr;
    auto* data = new QMimeData;
    data->setData(kRowType, QByteArray::number(indexes.first().row()));
    return data;
}

bool CommandListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int, const QModelIndex&)
{
    if (action != Qt::MoveAction || !data || !data->hasFormat(kRowType))
        return false;
    bool number = false;
    const int from = data->data(kRowType).toInt(&number);
    if (!number)
        return false;
    // A negative row means the drop hit no gap between entries, so the command goes to the end.
    return request_move(from, row < 0 ? rowCount() : row);
}

bool CommandListModel::moveRows(const QModelIndex& source_parent, int source_row, int count,
                                const QModelIndex& destination_parent, int destination_child)
{
    if (source_parent.isValid() || destination_parent.isValid() || count != 1)
        return false;
    return request_move(source_row, destination_child);
}

bool CommandListModel::request_move(int from, int before)
{
    // `before` names a gap, so it may equal the row count: the gap after the last entry.
    if (from < 0 || from >= rowCount() || before < 0 || before > rowCount() || !move_requested)
        return false;
    // Gaps are counted with the dragged entry still in place, and taking it out shifts later ones
    // up. Row 1 dropped before 4 ends at 3; row 3 dropped before 1 ends at 1. Row 1 before 1 or 2
    // stays put, which succeeds without a call.
    const int to = before > from ? before - 1 : before;
    if (to != from)
        move_requested(from, to);
    return true;
}

void CommandListModel::rebuild()
{
    // Nothing is reloaded between the two calls, as no entries are stored here.
    beginResetModel();
    endResetModel();
}

void CommandListModel::set_bold_row(int row)
{
    const int previous = bold_row_;
    bold_row_ = row;
    // Both the row losing the bold font and the one gaining it are repainted; -1 and rows past the
    // end are skipped.
    for (const int changed : {previous, row})
        if (changed >= 0 && changed < rowCount())
            emit dataChanged(index(changed), index(changed), {Qt::FontRole});
}
