#include "logic/link/RestartHold.h"

RestartHold::RestartHold(QObject* parent) : QObject(parent)
{
    clock_.setSingleShot(true);
    connect(&clock_, &QTimer::timeout, this, &RestartHold::ended);
}

void RestartHold::begin(int ms)
{
    drop();
    if (ms > 0)
        clock_.start(ms);
}

void RestartHold::drop()
{
    clock_.stop();
}
