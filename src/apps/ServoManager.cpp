#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/shell/FontWarmUp.h"
#include "logic/base/LargeBlocks.h"
#include "logic/base/UiLanguage.h"
#include "logic/link/SerialLink.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    map_large_blocks_apart();
    // The port scan and the font set-up run while Qt connects to the display, which takes longer.
    PortLister ports = SerialLink::listing_started_now(&SerialLink::system_ports);
    const FontWarmUp fonts;
    QApplication app(argc, argv);
    ui_language::install(app);
    const QPointer<ServoControllerApp> window = start_servo_manager(UserDialogs::system(), std::move(ports));
    if (!window)
        return 1;
    window->show();
    return app.exec();
}
