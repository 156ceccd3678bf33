/*
 * Turns right clicks and the keyboard's menu key into one signal that carries an entry and a
 * global point; without a valid entry nothing is emitted.
 */
#include "gui/widgets/CommandListView.h"

#include <QContextMenuEvent>

void CommandListView::request_menu_on_current()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    // Must come before visualRect, which gives the entry's place in the viewport as it is scrolled
    // now.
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
