// One window in a process of its own, for the start-up and memory figures:
// `bench_window_process empty|servo` shows an empty window of the servo manager's size or
// the servo manager window itself, prints its peak resident memory once shown, and stays
// until it is killed (or quits at once with --exit).
#include "servo_manager/ServoControllerApp.h"
#include "utils/Config.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

QByteArray peak_resident_kib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed();
    return "?";
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const bool servo = argc > 1 && std::strcmp(argv[1], "servo") == 0;
    const bool exit_at_once = argc > 2 && std::strcmp(argv[2], "--exit") == 0;
    if (servo && argc > 3)
        config::set_base_directory(QString::fromLocal8Bit(argv[3]));
    QMainWindow* window = servo ? new ServoControllerApp() : new QMainWindow();
    window->setWindowTitle(servo ? window->windowTitle() : QStringLiteral("Empty"));
    window->setFixedSize(910, 700);
    window->show();
    QTimer::singleShot(200, [exit_at_once] {
        std::printf("%s\n", peak_resident_kib().constData());
        std::fflush(stdout);
        if (exit_at_once)
            QCoreApplication::quit();
    });
    return app.exec();
}
