/*
 * Shows the launcher and runs the event loop, or returns 1 when start_launcher yields nothing.
 */
#include "launcher/MainApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const std::unique_ptr<MainApp> launcher = start_launcher(UserDialogs::system());
    if (!launcher)
        return 1;
    launcher->show();
    return app.exec();
}
