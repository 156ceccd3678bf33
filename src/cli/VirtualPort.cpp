/*
 * Starts a virtual board, with its pulses recorded in a trace on request, and ends the board
 * before closing that trace.
 */
#include "cli/VirtualPort.h"

bool VirtualPort::start(const QString& trace_path, QString& error)
{
    if (!trace_path.isEmpty()) {
        QString reason;
        if (!trace_.open(trace_path, reason)) {
            error = tr("Не удалось записать файл %1: %2").arg(trace_path, reason);
            return false;
        }
        tracing_ = true;
        connect(&board_, &VirtualBoard::pulse_changed, this,
                [this](int servo, double microseconds, double at_ms) { trace_.add(servo, microseconds, at_ms); });
    }
    // Both signals are connected before start(), so what the board emits while starting is not
    // missed.
    connect(&board_, &VirtualBoard::stopped, this, &VirtualPort::board_stopped);
    QString reason;
    if (!board_.start(reason)) {
        error = tr("Не удалось запустить виртуальную плату: %1").arg(reason);
        return false;
    }
    return true;
}

void VirtualPort::stop()
{
    board_.stop();
    trace_.close();
}
