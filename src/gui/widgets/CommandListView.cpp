/*
 * Turns context menu events into menu_requested, leaving the menu to whoever receives it, and
 * paints the hint of an empty list after the base class has painted.
 */
#include "gui/widgets/CommandListView.h"

#include <QContextMenuEvent>
#include <QPainter>

void CommandListView::request_menu_on_current()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Scrolling comes first: visualRect depends on the scroll position, and an entry out of view
    // would put the menu outside the list.
    scrollTo(current);
    emit menu_requested(current, viewport()->mapToGlobal(visualRect(current).bottomLeft()));
}

void CommandListView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        request_menu_on_current();
        return;
    }
    const QModelIndex entry = indexAt(viewport()->mapFromGlobal(event->globalPos()));
    if (entry.isValid())
        emit menu_requested(entry, event->globalPos());
}

void CommandListView::set_empty_hint(const QString& text)
{
    empty_hint_ = text;
    viewport()->update();
}

void CommandListView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    // A view without a model counts as empty too.
    if (empty_hint_.isEmpty() || (model() && model()->rowCount(rootIndex()) > 0))
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    const int margin = fontMetrics().averageCharWidth() * 2;
    painter.drawText(viewport()->rect().adjusted(margin, 0, -margin, 0), Qt::AlignCenter | Qt::TextWordWrap,
                     empty_hint_);
}
