#pragma once

#include <QListView>

// The command list box. Asks for its context menu on an entry with a point to show it at:
// where the mouse was, or under the current entry when it came from the keyboard. While the
// list is empty it shows a hint in grey in its middle, painted, not an entry.
class CommandListView : public QListView {
    Q_OBJECT

public:
    using QListView::QListView;

    // Asks for the menu on the current entry, as the Menu key does.
    void request_menu_on_current();

    // None by default.
    void set_empty_hint(const QString& text);
    const QString& empty_hint() const { return empty_hint_; }

signals:
    void menu_requested(const QModelIndex& entry, const QPoint& global_position);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString empty_hint_;
};
