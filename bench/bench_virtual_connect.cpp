// One first connect of the virtual board, in a process of its own since the board's module
// is loaded once a process: the servo manager on the offscreen platform, its entry
// "Подключить виртуальную плату" triggered as a click does, timed until the board's port is
// open (the line says the board restarts) and until the line says "Подключено к виртуальной
// плате". With --loaded the module is loaded before the click, as it is for every connect
// after the first one: the floor. Prints the two times in milliseconds; exits 1 if the board
// did not connect.
#include "TestSupport.h"

#include "gui/servo_manager/SerialHandler.h"
#include "gui/servo_manager/ServoControllerApp.h"
#include "gui/servo_manager/UIComponents.h"
#include "gui/widgets/StatusLine.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <cstdio>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    test_support::WindowRig rig(test_support::WindowRig::Ports::None);
    if (application.arguments().contains(QStringLiteral("--loaded"))) {
        QString error;
        if (!VirtualBoardSession::load(error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
    }
    const QString connected = QStringLiteral("Подключено к виртуальной плате");
    QEventLoop loop;
    // After the window's own handler, which has shown the line by then.
    QObject::connect(&rig.window->servo_channel(), &ServoChannel::ready, &loop, [&] {
        if (rig.ui().connection_label->text() == connected)
            loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    using Clock = std::chrono::steady_clock;
    const auto ms_since = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    const auto click = Clock::now();
    rig.ui().actions.connect_virtual->trigger();
    const double port_open_ms = ms_since(click);
    if (!rig.link().virtual_connected()) {
        std::fprintf(stderr, "%s\n", qPrintable(rig.ui().connection_label->text()));
        return 1;
    }
    loop.exec();
    const double connected_ms = ms_since(click);
    if (rig.ui().connection_label->text() != connected)
        return 1;
    std::printf("%.3f %.3f\n", port_open_ms, connected_ms);
    return 0;
}
