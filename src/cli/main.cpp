// kinetra-cli: the servo lines and the playback of command files without a window.
#include "cli/KinetraCli.h"

#include <QCoreApplication>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kinetra-cli"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KINETRA_VERSION));
    return KinetraCli().run(QCoreApplication::arguments());
}
