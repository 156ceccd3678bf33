/*
 * Picks the wait after a port opens: a number in the settings wins, even 0, and otherwise the
 * board's name decides.
 */
#include "logic/arm/BoardRestart.h"

#include <QStringList>

namespace board_restart {

int restart_ms(const QString& fqbn)
{
    static const QStringList kNativeUsb{QStringLiteral("arduino:avr:leonardo"), QStringLiteral("arduino:avr:micro"),
                                        QStringLiteral("arduino:avr:yun"), QStringLiteral("arduino:avr:esplora"),
                                        QStringLiteral("arduino:avr:LilyPadUSB")};
    // Keeps the first three fields: "arduino:avr:micro:cpu=x" becomes "arduino:avr:micro", which
    // the list holds.
    const QString board = fqbn.trimmed().section(u':', 0, 2);
    return kNativeUsb.contains(board) ? 0 : kRestartingMs;
}

int wait_ms(const ArmSettings& settings, const QString& fqbn)
{
    return settings.restart_ms ? *settings.restart_ms : restart_ms(fqbn);
}

} // namespace board_restart
