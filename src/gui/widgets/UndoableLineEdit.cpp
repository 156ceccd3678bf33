/*
 * Claims the undo and redo keys in two stages: event accepts the shortcut override, and
 * keyPressEvent then runs the entry's own undo or redo. Both ask own_key, so the keys claimed and
 * the keys handled stay the same.
 */
#include "gui/widgets/UndoableLineEdit.h"

#include <QKeyEvent>

namespace {

enum class OwnKey { None, Undo, Redo };

OwnKey own_key(const QKeyEvent& event)
{
    // Modifiers are compared exactly, so Ctrl+Alt+Z is left to QLineEdit; the keypad flag alone is
    // ignored.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::ControlModifier && event.key() == Qt::Key_Z)
        return OwnKey::Undo;
    if ((modifiers == Qt::ControlModifier && event.key() == Qt::Key_Y) ||
        (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && event.key() == Qt::Key_Z))
        return OwnKey::Redo;
    return OwnKey::None;
}

} // namespace

bool UndoableLineEdit::event(QEvent* event)
{
    // Accepting the override keeps the key from the window's shortcuts and brings it here.
    if (event->type() == QEvent::ShortcutOverride && own_key(*static_cast<QKeyEvent*>(event)) != OwnKey::None) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void UndoableLineEdit::keyPressEvent(QKeyEvent* event)
{
    switch (own_key(*event)) {
    case OwnKey::Undo:
        undo();
        break;
    case OwnKey::Redo:
        redo();
        break;
    case OwnKey::None:
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Accepted even when there was nothing to undo, so the key doesn't travel on to the parent
    // widget.
    event->accept();
}
