#include "logic/link/RestartHold.h"

RestartHold::RestartHold(QObject* parent) : QObject(parent)
{
    clock_.setSingleShot(true);
    // A coarse timer may end the wait up to 5 % early, inside the boot loader's time, and a
    // motion would then count the first lines as lost to it.
    clock_.setTimerType(Qt::PreciseTimer);
    connect(&clock_, &QTimer::timeout, this, &RestartHold::ended);
}

void RestartHold::begin(int ms)
{
    drop();
    // Without a positive time the clock stays stopped, so waiting() is false at once.
    if (ms > 0)
        clock_.start(ms);
}

void RestartHold::drop()
{
    clock_.stop();
}
