#pragma once

#include "cli/ArmSetup.h"
#include "cli/PortSession.h"
#include "cli/ServoArgument.h"

#include <QObject>
#include <QTimer>

#include <cstddef>
#include <vector>

struct CliRequest;

// `kinetra-cli send`: the servo lines one after another, each a turn of the event loop,
// so that a stop is heard between two lines.
class SendRun : public QObject {
    Q_OBJECT

public:
    SendRun(Console& console, StopSignals& stops, const CliRequest& request, const ArmSetup& arm);
    int run();

private:
    void send_next();

    PortSession session_;
    std::vector<ServoArgument> lines_;
    std::size_t next_ = 0;
    QTimer turn_;
};
