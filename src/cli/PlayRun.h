#pragma once

#include "cli/ArmSetup.h"
#include "cli/PortSession.h"
#include "logic/commands/Command.h"
#include "logic/motion/PlaybackSequencer.h"
#include "logic/motion/SmoothMotion.h"

#include <QObject>

#include <vector>

struct CliRequest;

// `kinetra-cli play`: the window's automatic playback on the command line, the same
// sequencer and smooth motion, paced to the line alike, with the progress on standard error.
class PlayRun : public QObject {
    Q_OBJECT

public:
    PlayRun(Console& console, StopSignals& stops, const CliRequest& request, const ArmSetup& arm,
            std::vector<Command> commands);
    int run();

private:
    void play(int index);
    void show_step(int index, int count);
    // Said once as the run ends: a --delay shorter than the line needs was not kept.
    void warn_if_outpaced();

    Console& console_;
    std::vector<Command> commands_;
    int delay_ms_;
    int loop_count_;
    bool quiet_;
    bool synchronized_ = false;
    PortSession session_;
    SmoothMotion motion_;
    PlaybackSequencer sequencer_;
};
