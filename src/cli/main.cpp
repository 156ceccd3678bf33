// kinetra-cli: the servo lines and the playback of command files without a window.
#include "cli/KinetraCli.h"
#include "logic/base/NativePath.h"
#include "logic/base/UiLanguage.h"

#include <QCoreApplication>

namespace {

// The arguments as given. On Unix a file name that is not UTF-8 keeps its bytes, where
// QCoreApplication::arguments() would lose them.
QStringList arguments_of(int argc, char* argv[])
{
#ifdef Q_OS_WIN
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return QCoreApplication::arguments();
#else
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << native_path::decoded(QByteArray(argv[i]));
    return arguments;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kinetra-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KINETRA_VERSION));
    // The program's language, and Qt's part of a message (a serial port's failure, say) in it, as in the window.
    ui_language::install(application);
    return KinetraCli().run(arguments_of(argc, argv));
}
