#include "gui/servo_manager/ServoControllerApp.h"

#include "gui/servo_manager/CommandManager.h"
#include "gui/servo_manager/FirmwareUploader.h"
#include "gui/servo_manager/ServoHandler.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/shell/WindowState.h"
#include "gui/widgets/DocumentViewer.h"
#include "logic/base/Config.h"
#include "logic/base/Guard.h"
#include "logic/firmware/BoardManager.h"

#include <QCloseEvent>
#include <QComboBox>

#include <future>

ServoControllerApp::ServoControllerApp(UserDialogs& dialogs, PortLister list_ports)
    : dialogs(dialogs), board_manager(std::make_unique<BoardManager>())
{
    serial_handler = std::make_unique<SerialHandler>(*this, std::move(list_ports));
    // Listing the ports walks every tty the system has and takes about as long as building
    // the widgets, so it runs beside them; the list is filled in once both are done.
    std::future<QStringList> ports = std::async(std::launch::async, [this] { return serial_handler->get_ports(); });
    servo_handler = std::make_unique<ServoHandler>(*this);
    command_manager = std::make_unique<CommandManager>(*this);
    firmware_uploader = std::make_unique<FirmwareUploader>(*this);
    about_info = config::get_path(QStringLiteral("about_file"));
    lic_info = config::get_path(QStringLiteral("LICENSE"));
    lic_info_gpl = config::get_path(QStringLiteral("LICENSE-GPL"));
    ui = std::make_unique<UIComponents>(*this);
    fill_lists(ports.get());
    close_bound_ = true;
}

// Nothing waits on a window that has gone: playback and motion stop, the widgets go
// while the handlers they show are still there, and the port is released with its handler.
ServoControllerApp::~ServoControllerApp()
{
    stop_everything_pending();
    delete takeCentralWidget();
}

void ServoControllerApp::stop_everything_pending()
{
    if (command_manager)
        command_manager->sequencer.stop();
    if (servo_handler)
        servo_handler->motion.stop();
}

void ServoControllerApp::fill_lists(const QStringList& ports)
{
    ui->board_combobox->addItems(board_manager->get_board_options());
    if (ui->board_combobox->count() > 0)
        ui->board_combobox->setCurrentIndex(0);
    ui->port_combobox->addItems(ports);
    ui->port_combobox->setCurrentIndex(ui->port_combobox->count() > 0 ? 0 : -1);
}

void ServoControllerApp::show_document(const QString& path, const QString& title, bool large, const QString& failure,
                                       const QString& picture)
{
    try {
        const QString text = DocumentViewer::read_document(path);
        DocumentViewer::Layout layout{title, QSize(), 80, 20, 0, QString()};
        if (large)
            layout = {title, QSize(800, 600), 100, 30, 10, QString()};
        if (!picture.isEmpty())
            layout = {title, QSize(), 80, 9, 10, picture};
        DocumentViewer viewer(this, layout, text);
        viewer.exec();
    } catch (const std::exception& e) {
        dialogs.error(this, failure + QString::fromUtf8(e.what()));
    }
}

void ServoControllerApp::show_program_info()
{
    show_document(about_info, QStringLiteral("О программе"), false,
                  QStringLiteral("Не удалось загрузить информацию о программе: "));
}

void ServoControllerApp::show_license_info()
{
    show_document(lic_info, QStringLiteral("Пользовательское соглашение"), true,
                  QStringLiteral("Не удалось загрузить лицензионное соглашение: "));
}

void ServoControllerApp::show_license_gpl_info()
{
    show_document(lic_info_gpl, QStringLiteral("Пользовательское соглашение"), true,
                  QStringLiteral("Не удалось загрузить лицензионное соглашение: "));
}

void ServoControllerApp::show_wiring_info()
{
    show_document(QStringLiteral(":/help/wiring.txt"), QStringLiteral("Схема подключения"), false,
                  QStringLiteral("Не удалось загрузить схему подключения: "), QStringLiteral(":/help/wiring.png"));
}

void ServoControllerApp::on_close()
{
    // Not a line more once the window is closed, though it goes only on the next turn.
    stop_everything_pending();
    WindowState::instance().set_window_instance(nullptr);
    deleteLater();
}

bool ServoControllerApp::may_close()
{
    if (!command_manager->has_unsaved_changes())
        return true;
    switch (dialogs.ask_save_before_close(this)) {
    case UserDialogs::CloseAnswer::Save:
        return command_manager->save_commands();
    case UserDialogs::CloseAnswer::Discard:
        return true;
    case UserDialogs::CloseAnswer::Cancel:
        return false;
    }
    return false;
}

void ServoControllerApp::closeEvent(QCloseEvent* event)
{
    if (!close_bound_) {
        event->accept();
        return;
    }
    // A failure while asking keeps the window, and with it the list, open.
    bool closing = false;
    guarded([&] { closing = may_close(); });
    if (!closing) {
        event->ignore();
        return;
    }
    guarded([this] { on_close(); });
    event->accept();
}

QPointer<ServoControllerApp> start_servo_manager(UserDialogs& dialogs, PortLister list_ports)
{
    try {
        // Resolving the images folder first reads the configuration, as loading the
        // module does; a broken configuration stops here before any window exists.
        config::get_path(QStringLiteral("images_dir"));
        auto* window = new ServoControllerApp(dialogs, std::move(list_ports));
        WindowState::instance().set_window_instance(window);
        return window;
    } catch (const std::exception& e) {
        report_startup_failure(dialogs, e);
        return nullptr;
    }
}
