#pragma once

#include "cli/EndOnFailure.h"
#include "logic/firmware/FirmwareFlash.h"

#include <QObject>

class StopSignals;
struct CliRequest;

// `kinetra-cli flash`: the window's firmware upload on the command line, the same
// sequence and arduino-cli runner, with each step and the tool's lines on standard error.
class FlashRun : public QObject {
    Q_OBJECT

public:
    FlashRun(Console& console, StopSignals& stops, const CliRequest& request);
    int run();

private:
    void report(const FirmwareFlash::Outcome& outcome);
    void finish(int exit_status);
    template <typename Function>
    void guarded(Function&& step) noexcept
    {
        end_on_failure(console_, std::forward<Function>(step), [this] {
            flash_.abandon();
            finish(1);
        });
    }

    Console& console_;
    StopSignals& stops_;
    FirmwareFlash::Request request_;
    FirmwareFlash flash_;
    bool finished_ = false;
    int exit_status_ = 0;
};
