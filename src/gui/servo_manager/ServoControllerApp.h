#pragma once

#include "gui/shell/UserDialogs.h"
#include "logic/link/ServoChannel.h"

#include <QColor>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class ArmPose;
class ArmViewWindow;
class BoardManager;
class CommandManager;
class FirmwareUploader;
class SequenceCheck;
class SerialHandler;
class ServoHandler;
class UIComponents;

// The working window: board and port choice, the servo sliders, the command list,
// the firmware upload and the help texts. It owns every handler for its whole life.
//
// Ownership: a servo manager window is always made with new and owns itself. Closing it
// deletes it (its close hook hands it to deleteLater), so nobody else ever deletes it;
// whoever keeps it, the registry included, keeps a QPointer that reads null afterwards.
class ServoControllerApp : public QMainWindow {
    Q_OBJECT

public:
    // `list_ports` is asked once the widgets are built, on this thread: one from
    // SerialHandler::listing_started_now has been listing beside them.
    explicit ServoControllerApp(UserDialogs& dialogs = UserDialogs::system(),
                                PortLister list_ports = &ServoChannel::system_ports);
    ~ServoControllerApp() override;

    void show_program_info();
    void show_license_info();
    void show_license_gpl_info();
    // How the servos and their supply are wired, from the program's own resources.
    void show_wiring_info();
    // "Настройка манипулятора": the dialog, and on OK the settings in force and kept.
    void edit_arm_settings();
    void on_close();

    UserDialogs& dialogs;
    // The arm's settings and its state, servo by servo: made before the handlers, which all
    // read it.
    std::unique_ptr<ArmPose> arm_pose;
    std::unique_ptr<BoardManager> board_manager;
    // The serial link: the port list, the connection line and the held connection `ser`.
    std::unique_ptr<SerialHandler> serial_handler;
    std::unique_ptr<ServoHandler> servo_handler;
    std::unique_ptr<CommandManager> command_manager;
    std::unique_ptr<FirmwareUploader> firmware_uploader;
    // "Проверить последовательность": made with the window, as the list's entries show its
    // findings.
    SequenceCheck* sequence_check = nullptr;
    QString about_info;
    QString lic_info;
    QString lic_info_gpl;
    std::unique_ptr<UIComponents> ui;
    // Made when first opened, so a closed view costs the start nothing; a child window,
    // so it goes with this one.
    ArmViewWindow* arm_view = nullptr;

    // The serial link's held connection, every line's one way to the board.
    ServoChannel& servo_channel() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Binds the built widgets to the handlers: actions, buttons, sliders, the menus'
    // check states and the list box's model.
    void bind_controls();
    void stop_everything_pending();
    // `failure` has the reason at its %1.
    void show_document(const QString& path, const QString& title, bool large, const QString& failure,
                       const QString& picture = {});
    // Fills the board and port lists, choosing again what the user chose last time.
    void fill_lists(const QStringList& ports);
    // The delay entry as the user left it, and kept as they change it.
    void restore_delay();
    void show_arm_view(bool open);
    void refresh_arm_view();
    // The arm view's drag and keys place the grip through the servo handler, and the view
    // hears of every other move of the targets.
    void bind_grip_placement();
    void place_grip(const std::array<int, 4>& angles, bool reachable);
    void set_offline(bool on);
    void wire_language_menu();
    // While working without a board and no port is open, the connection line says so.
    void show_offline_line(bool on);
    // Asks about unsaved changes to the command list; true when the window may go.
    bool may_close();

    bool close_bound_ = false;
    bool shown_before_ = false;
    // The connection line as it was before "Без платы" took it over.
    QString line_before_offline_;
    QColor color_before_offline_;
};

// The servo manager started by itself: a configuration failure is reported on standard
// error and in a box, and gives null.
QPointer<ServoControllerApp> start_servo_manager(UserDialogs& dialogs,
                                                 PortLister list_ports = &ServoChannel::system_ports);
