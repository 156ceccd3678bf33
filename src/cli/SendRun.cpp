#include "cli/SendRun.h"

#include "cli/CliArguments.h"

SendRun::SendRun(Console& console, StopSignals& stops, const CliRequest& request)
    : session_(console, stops, request.port, request.settle_ms, request.trace), lines_(request.lines)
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
    if (!session_.write(lines_[next_++].line()))
        return;
    turn_.start(0);
}
