// The virtual board's module: the emulated boards behind the backend's interface, and the one
// function the program looks up after loading it.
#include "logic/virtual/ChipTimeBoard.h"
#include "logic/virtual/VirtualBoard.h"
#include "logic/virtual/VirtualBoardBackend.h"
#include "logic/virtual/VirtualBoardSession.h"

#include <QTemporaryFile>

// The session repeats this wait in its own header, which does not include the board's, so changing
// only one of the two stops the build here.
static_assert(VirtualBoard::kRestartMs == VirtualBoardSession::kRestartMs);

namespace {

// Turns the board's signals into plain calls and forwards the rest. Both listeners are connected
// in the constructor, before start() can launch the board's thread, so no early signal is missed.
class RealTimeAdapter final : public VirtualBoardBackend::RealTime {
public:
    RealTimeAdapter(VirtualBoardBackend::Pulse on_pulse, VirtualBoardBackend::Stopped on_stop)
        : board_(VirtualBoard::Pace::RealTime)
    {
        // With no receiver these are called where the board emits them, on its own thread.
        QObject::connect(&board_, &VirtualBoard::pulse_changed,
                         [on_pulse = std::move(on_pulse)](int servo, double microseconds, double at_ms) {
                             on_pulse(servo, microseconds, at_ms);
                         });
        QObject::connect(&board_, &VirtualBoard::stopped,
                         [on_stop = std::move(on_stop)](const QString& state) { on_stop(state); });
    }

    bool start(const QString& firmware_path, QString& error) override
    {
        return firmware_path.isEmpty() ? board_.start(error) : board_.start_with(firmware_path, error);
    }
    bool running() const override { return board_.running(); }
    QString port_name() const override { return board_.port_name(); }
    // This sum, board_ms() and paused() read atomics that the board's thread writes, so another
    // thread can poll them without a lock.
    qint64 taken_bytes() const override { return board_.taken_bytes(); }
    double board_ms() const override { return board_.board_ms(); }
    bool paused() const override { return board_.paused(); }

private:
    VirtualBoard board_;
};

class ChipTimeAdapter final : public VirtualBoardBackend::ChipTime {
public:
    explicit ChipTimeAdapter(VirtualBoardBackend::Pulse on_frame) { board_.on_frame(std::move(on_frame)); }

    bool start(const QString& firmware_path, QString& error) override
    {
        if (!firmware_path.isEmpty())
            return board_.start(firmware_path, error);
        // The emulator reads the firmware from a file only for as long as it loads it.
        const std::unique_ptr<QTemporaryFile> built_in = VirtualBoard::built_in_firmware(error);
        // A null file ends the expression before start(), with the reason already in `error`. The
        // temporary file lives until this function returns, so it is there for the whole load.
        return built_in && board_.start(built_in->fileName(), error);
    }
    void feed(const QByteArray& bytes, double at_ms) override { board_.feed(bytes, at_ms); }
    bool run_until(double ms) override { return board_.run_until(ms); }
    double ms() const override { return board_.ms(); }
    qint64 taken_bytes() const override { return board_.taken_bytes(); }
    QString state_text() const override { return board_.state_text(); }

private:
    ChipTimeBoard board_;
};

// Holds no state, so one instance can serve several sessions: each call makes a separate board
// that the caller owns.
class Backend final : public VirtualBoardBackend {
public:
    std::unique_ptr<RealTime> real_time(Pulse on_pulse, Stopped on_stop) override
    {
        return std::make_unique<RealTimeAdapter>(std::move(on_pulse), std::move(on_stop));
    }
    std::unique_ptr<ChipTime> chip_time(Pulse on_frame) override
    {
        return std::make_unique<ChipTimeAdapter>(std::move(on_frame));
    }
};

} // namespace

// C linkage keeps the symbol's name unmangled, so it matches the text in kVirtualBoardFactory; the
// two must change together.
extern "C" Q_DECL_EXPORT VirtualBoardBackend* kinetra_virtual_board_backend()
{
    // Made on the first call and owned by the module: callers must not delete the pointer they
    // get.
    static Backend backend;
    return &backend;
}
