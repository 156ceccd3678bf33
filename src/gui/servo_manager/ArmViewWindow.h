#pragma once

#include "logic/arm/ArmGeometry.h"

#include <QList>
#include <QWidget>

class ArmView;
class QAction;
class UserDialogs;

// "Вид манипулятора": the arm view in a window of its own beside the servo manager, which
// owns it and takes it along when it closes. It keeps its place, its size and the arm's
// build between runs; what it shows is fed in from outside.
class ArmViewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kFirstSize{480, 360};

    // `window_keys`: the owner's window-wide entries, whose keys work here as well;
    // `dialogs`: the owner's boxes.
    ArmViewWindow(QWidget& owner, const QList<QAction*>& window_keys, UserDialogs& dialogs);

    // Shows it at its kept place, or beside the owner the first time.
    void open();
    // Keeps the place and size for the next run.
    void keep_place() const;

    // Asks for the arm's lengths and joints, and keeps and draws what was given.
    void edit_model();

    ArmView* view = nullptr;
    // "Размеры…", in the window's context menu.
    QAction* dimensions = nullptr;
    // "Управление с клавиатуры…" there too: the keys that move the grip, in a box.
    QAction* keyboard_help = nullptr;

signals:
    // Closed from its own title bar or by Ctrl+W.
    void closed();
    // "Размеры…" was accepted: the arm is now drawn, and kept, as `model`.
    void model_changed(const ArmModel& model);

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QWidget& owner_;
    UserDialogs& dialogs_;
};
