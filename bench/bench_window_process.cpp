// The floor for the process figures: a process that shows an empty window of the servo
// manager's size, titled "Empty", and stays until it is killed. It links Qt Widgets alone,
// as any small Qt program would.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Empty"));
    window.setFixedSize(910, 700);
    window.show();
    return app.exec();
}
