#pragma once

#include <QLineEdit>

class QKeyEvent;

// A one-line entry whose own undo and redo take Ctrl+Z, and both Ctrl+Y and Ctrl+Shift+Z,
// before the window's keys can: the toolkit gives an entry only the platform's one redo
// key (Ctrl+Shift+Z under X11), and the other would run the window's redo instead.
class UndoableLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
