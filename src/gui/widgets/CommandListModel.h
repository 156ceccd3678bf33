#pragma once

#include "logic/commands/CommandList.h"

#include <QAbstractListModel>
#include <QIcon>

#include <functional>

class CommandFindings;

// Shows the command list in the list box. Entries are made when the view asks for
// them, so rebuilding after a change is one reset however long the list is. An entry
// dragged to another place is handed to `move_requested` rather than moved here, so
// that the move goes through the same undoable edit as the keys. A command with findings
// gets the style's warning icon, and the findings as its tooltip; its text stays as it is.
class CommandListModel : public QAbstractListModel {
public:
    CommandListModel(const CommandList& commands, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    bool moveRows(const QModelIndex& source_parent, int source_row, int count, const QModelIndex& destination_parent,
                  int destination_child) override;

    // Drops every entry and the selection, then lists the commands afresh.
    void rebuild();

    // None at first; `findings` outlives this model.
    void set_findings(const CommandFindings* findings);

    // The entry shown in bold, or -1 for none; it moves with its command when the list is edited.
    void set_bold_row(int row);
    int bold_row() const { return bold_row_; }

    // From the row dragged to the row it should end up at.
    std::function<void(int from, int to)> move_requested;

private:
    bool request_move(int from, int before);
    // Every entry's icon and tooltip may differ now.
    void show_findings_anew();

    const CommandList& commands_;
    int bold_row_ = -1;
    const CommandFindings* findings_ = nullptr;
    QIcon warning_icon_;
};
