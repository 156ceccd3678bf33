/*
 * Opens the servo manager window and runs the event loop; without a window the exit status is 1.
 */
#include "servo_manager/ServoControllerApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ServoControllerApp* window = start_servo_manager(UserDialogs::system());
    if (!window)
        return 1;
    window->show();
    return app.exec();
}
