#pragma once

#include "logic/verify/PlaybackRehearsal.h"

#include <QCoreApplication>
#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// A rehearsed playback's lines fed to the emulated board, the exact sketch on the chip, at their
// times in the chip's own clock and as fast as the machine goes; every frame of every servo's
// pulse is then held against the plan. A line has had time to act 40 ms after its first byte
// went on the wire (its bytes at 9600 baud, the sketch's read, the next 20 ms frame); from then
// on the servo's pulse must be that line's width within 2 µs, or the width of a line sent
// since, which may already have taken its place.
class ChipReplay {
    Q_DECLARE_TR_FUNCTIONS(ChipReplay)

public:
    static constexpr double kTakesEffectMs = 40;
    static constexpr double kToleranceUs = 2;

    struct Mismatch {
        qint64 at_ns = 0; // into the run, the end of the pulse
        int servo = 0;    // 0-based
        double planned_us = 0;
        double measured_us = 0;
    };
    struct Outcome {
        std::optional<Mismatch> mismatch; // the first one; the replay ends there
        QString failure;                  // the board could not run, in the user's words
        bool cancelled = false;
    };

    // The width the servo library gives a line's angle field: degrees from 0 to 180, or
    // microseconds from 544 on, held to 544–2400.
    static double planned_width(const QByteArray& line);

    void add(const PlaybackRehearsal::Line& line);
    // Feeds every line added and runs the chip to `run_ns` into the run (at least until the
    // last line has had its time); `progress` as the rehearsal's.
    Outcome run(qint64 run_ns, const std::function<bool(double done)>& progress);

private:
    struct Planned {
        double sent_ms;
        double on_wire_ms;
        double width_us;
    };
    // Each servo's lines in order, and the one that last had its time at the frame being held.
    struct ServoPlan {
        std::vector<Planned> lines;
        std::size_t settled = 0;
        bool any_settled = false;
    };
    struct Fed {
        double at_ms;
        QByteArray bytes;
    };

    // The frame agrees with the plan, or nothing is settled yet to hold it to; `planned_us` is
    // then the width of the servo's latest line.
    bool agrees(ServoPlan& plan, double at_ms, double width_us, double& planned_us) const;

    std::array<ServoPlan, 4> servos_;
    std::vector<Fed> fed_;
};
