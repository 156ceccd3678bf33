/*
 * Shows the arm view in a top-level window that belongs to the servo manager's, and keeps its
 * geometry and the arm model in the user settings. The constructor loads the kept model into the
 * view and builds the actions that the context menu and the shortcuts use. open() restores the
 * kept geometry or finds a place beside the owner, and closing the window stores the geometry for
 * the next open(). An accepted dimensions dialog is saved, drawn and then announced through
 * model_changed().
 */
#include "gui/servo_manager/ArmViewWindow.h"

#include "gui/shell/UserDialogs.h"
#include "gui/shell/WindowPlacement.h"
#include "gui/widgets/ArmModelDialog.h"
#include "gui/widgets/ArmView.h"
#include "logic/arm/ArmModelSettings.h"
#include "logic/base/Guard.h"
#include "logic/base/UserSettings.h"

#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QVBoxLayout>

namespace {

const QString kGeometryKey = QStringLiteral("view/geometry");

// Available areas leave out task bars and docks, so a restored window is not fitted underneath
// one.
QList<QRect> screen_areas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas << screen->availableGeometry();
    return areas;
}

} // namespace

ArmViewWindow::ArmViewWindow(QWidget& owner, const QList<QAction*>& window_keys, UserDialogs& dialogs)
    : QWidget(&owner, Qt::Window), owner_(owner), dialogs_(dialogs)
{
    setWindowTitle(tr("Вид манипулятора"));
    setMinimumSize(320, 240);
    resize(kFirstSize);
    view = new ArmView(this);
    view->set_model(arm_model_settings::load());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    // These are the owner's own action objects, not copies: triggering one here does what it does
    // in the owner, and its enabled state is shared.
    addActions(window_keys);
    // Here Ctrl+W closes the view alone; the servo manager's own closes the servo manager.
    auto* close_view = new QAction(tr("Закрыть"), this);
    close_view->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    // The shortcut acts only while this window is the active one, which keeps it apart from the
    // owner's Ctrl+W.
    close_view->setShortcutContext(Qt::WindowShortcut);
    connect(close_view, &QAction::triggered, this, guard([this] { close(); }));
    addAction(close_view);

    dimensions = new QAction(tr("Размеры…"), this);
    connect(dimensions, &QAction::triggered, this, guard([this] { edit_model(); }));
    keyboard_help = new QAction(tr("Управление с клавиатуры…"), this);
    connect(keyboard_help, &QAction::triggered, this, guard([this] {
                dialogs_.information(this, tr("Управление с клавиатуры"),
                                     ArmView::keyboard_help().join(QLatin1Char('\n')));
            }));
}

void ArmViewWindow::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(dimensions);
    menu.addAction(keyboard_help);
    menu.exec(event->globalPos());
}

void ArmViewWindow::edit_model()
{
    ArmModelDialog dialog(view->model(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Cleaned once, before its three uses, so that the kept, the drawn and the announced model are
    // the same. A cancelled dialog has returned by now and changes nothing.
    const ArmModel model = sane_model(dialog.model());
    arm_model_settings::save(model);
    view->set_model(model);
    emit model_changed(model);
}

void ArmViewWindow::open()
{
    // A window already on screen stays where the user put it and is only raised.
    if (!isVisible()) {
        // With nothing kept yet, toRect() gives a null rectangle, which is not valid, and the
        // window is placed beside its owner.
        const QRect kept = user_settings::value(kGeometryKey).toRect();
        if (kept.isValid()) {
            setGeometry(window_placement::onto_screens(kept, screen_areas()));
        } else {
            const QScreen* screen = owner_.screen();
            const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(), kFirstSize);
            // The frame's extra beyond the client area is not known before the first show;
            // the owner's is the best guess for a window of the same desktop.
            const QSize frame_extra = owner_.frameGeometry().size() - owner_.size();
            // The place is worked out for the whole frame: with an owner of 800x600 inside a frame
            // of 820x640, the extra is 20x40, and a 480x360 view is placed as 500x400.
            const QRect frame = window_placement::beside(owner_.frameGeometry(), size() + frame_extra, area);
            // move() sets the frame's corner, unlike setGeometry() above, which sets the client
            // area.
            move(frame.topLeft());
        }
    }
    show();
    raise();
}

void ArmViewWindow::keep_place() const
{
    // geometry() leaves the frame out, as setGeometry() in open() expects; keeping frameGeometry()
    // instead would shift and grow the window at each reopening.
    user_settings::set_value(kGeometryKey, geometry());
}

void ArmViewWindow::closeEvent(QCloseEvent* event)
{
    // Done before closed() is emitted, so the listeners find the place already kept.
    guarded([this] { keep_place(); });
    event->accept();
    emit closed();
}
