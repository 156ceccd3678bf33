#include "cli/SendRun.h"

#include "cli/CliArguments.h"

#include <QTimer>

SendRun::SendRun(Console& console, StopSignals& stops, const CliRequest& request)
    : session_(console, stops, request.port, request.settle_ms), lines_(request.lines)
{
}

int SendRun::run()
{
    return session_.run([this] { send_from(0); });
}

void SendRun::send_from(std::size_t index)
{
    if (index == lines_.size()) {
        session_.finish(0);
        return;
    }
    if (!session_.write(lines_[index].line()))
        return;
    QTimer::singleShot(0, this, [this, index] { session_.guarded([&] { send_from(index + 1); }); });
}
