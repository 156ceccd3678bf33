/*
 * Starts a helper program on the port, waits up to five seconds for its "open" line, and ends it
 * by closing its standard input.
 */
#include "PortHolder.h"

namespace test_support {

PortHolder::PortHolder(const QString& port)
{
    process_.start(QStringLiteral(KINETRA_PORT_HOLDER), {port});
    holding_ = process_.waitForReadyRead(5000) && process_.readLine() == "open\n";
}

PortHolder::~PortHolder()
{
    release();
}

bool PortHolder::release()
{
    if (process_.state() == QProcess::NotRunning)
        return true;
    process_.closeWriteChannel();
    return process_.waitForFinished(5000);
}

} // namespace test_support
