// The servo manager as its own main() starts it, with one difference: the port list offers a
// pseudo-terminal, and the window is connected to it as the connect button does. The staged
// application folder supplies the data files. Stays until it is killed; the idle row watches
// what it does meanwhile.
#include "TestSupport.h"

#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/shell/FontWarmUp.h"
#include "logic/base/Config.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    config::set_base_directory(QStringLiteral(KINETRA_STAGE_DIR));
    test_support::PtyPair pty;
    const QString slave = pty.slave_name();
    PortLister ports = SerialHandler::listing_started_now([slave] { return QStringList{slave}; });
    const FontWarmUp fonts;
    QApplication app(argc, argv);
    const QPointer<ServoControllerApp> window = start_servo_manager(UserDialogs::system(), std::move(ports));
    if (!window)
        return 1;
    window->serial_handler->connect_port();
    if (!window->serial_handler->is_open()) {
        std::fprintf(stderr, "not connected to %s\n", qPrintable(slave));
        return 1;
    }
    window->show();
    return app.exec();
}
