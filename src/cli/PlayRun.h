#pragma once

#include "cli/PortSession.h"
#include "logic/commands/Command.h"
#include "logic/motion/PlaybackSequencer.h"
#include "logic/motion/SmoothMotion.h"

#include <QObject>

#include <vector>

struct CliRequest;

// `kinetra-cli play`: the window's automatic playback on the command line, the same
// sequencer and smooth motion, with the progress on standard error.
class PlayRun : public QObject {
    Q_OBJECT

public:
    PlayRun(Console& console, StopSignals& stops, const CliRequest& request, std::vector<Command> commands);
    int run();

private:
    void play(int index);
    void show_step(int index, int count);

    Console& console_;
    std::vector<Command> commands_;
    int delay_ms_;
    int loop_count_;
    PortSession session_;
    SmoothMotion motion_;
    PlaybackSequencer sequencer_;
};
