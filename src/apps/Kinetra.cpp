/*
 * Runs the launcher window: it is built after the language is installed, and when there is none
 * the process returns 1 without entering the event loop.
 */
#include "gui/launcher/MainApp.h"
#include "gui/shell/FontWarmUp.h"
#include "logic/base/LargeBlocks.h"
#include "logic/base/UiLanguage.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    map_large_blocks_apart();
    const FontWarmUp fonts; // while Qt connects to the display
    QApplication app(argc, argv);
    ui_language::install(app);
    const std::unique_ptr<MainApp> launcher = start_launcher(UserDialogs::system());
    if (!launcher)
        return 1;
    launcher->show();
    return app.exec();
}
