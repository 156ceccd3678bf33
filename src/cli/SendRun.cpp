/*
 * Sends the request's servo lines in order over one port session, each sent line arming a zero
 * timer for the next until none is left.
 */
#include "cli/SendRun.h"

#include "cli/CliArguments.h"

SendRun::SendRun(Console& console, StopSignals& stops, const CliRequest& request, const ArmSetup& arm)
    : session_(console, stops, request.port, arm.settle_ms, arm.settings, request.trace), lines_(request.lines)
{
    turn_.setSingleShot(true);
    connect(&turn_, &QTimer::timeout, this, [this] { session_.guarded([this] { send_next(); }); });
}

int SendRun::run()
{
    return session_.run([this] { send_next(); });
}

void SendRun::send_next()
{
    if (next_ == lines_.size()) {
        session_.finish_when_sent();
        return;
    }
    const ServoArgument& line = lines_[next_++];
    // False means the session has already ended the run, so the timer stays unarmed.
    if (!session_.send(line.servo(), line.angle(), line.speed()))
        return;
    turn_.start(0);
}
