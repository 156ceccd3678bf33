#pragma once

#include "logic/motion/MotionClock.h"

#include <QString>
#include <QtGlobal>

// How fast the serial line to the board carries bytes. At 9600 baud a byte takes ten bits
// on the wire (eight and a start and a stop bit), so a command's four lines need about
// 30 to 40 ms. Commands started faster than that pile up in the port's queues until a write
// times out; automatic playback therefore starts the next command only once the bytes
// written since the last one started have had their time on the wire.
class LinePace {
public:
    static constexpr int kBaud = 9600; // the speed the link opens the port at
    static constexpr int kBitsPerByte = 10;

    explicit LinePace(const MotionClock& clock = MotionClock::wall()) : clock_(&clock) {}

    static qint64 wire_ns(qint64 bytes);
    // Rounded up to a whole millisecond.
    static int wire_ms(qint64 bytes);

    // A command starts now; `sent` counts every byte written to the line so far.
    void start(qint64 sent);
    // The wire time of what was written since the start, with `sent` bytes written by now.
    int wire_ms_since_start(qint64 sent) const;
    // Whole milliseconds until the next command may start; 0 when it may start now.
    int ms_left(qint64 sent) const;

private:
    const MotionClock* clock_;
    qint64 started_ns_ = -1;
    qint64 sent_at_start_ = 0;
};

// What a run says as it ends when its delay was shorter than the line's time for a command,
// `wire_ms` long, so the commands went at the line's pace; the window and the command line alike.
QString outpaced_warning(int wire_ms);
