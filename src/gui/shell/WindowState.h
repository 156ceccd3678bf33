#pragma once

#include <QPointer>
#include <QWidget>

// The process's one registry of the open servo manager window, so that the launcher
// never opens a second one. It only refers to the window; the window's close hook
// clears it. A window that has gone away reads as nothing.
class WindowState {
public:
    static WindowState& instance();

    QWidget* get_window_instance() const { return window_instance; }
    void set_window_instance(QWidget* instance) { window_instance = instance; }

private:
    WindowState() = default;
    QPointer<QWidget> window_instance;
};
