#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

// What the virtual board's module offers the program, with nothing of the emulator in sight:
// the module (the chip, its pseudo-terminal and the built-in firmware, on libsimavr) is loaded
// the first time a virtual board is asked for, so that a start that needs none never loads the
// emulator. No Qt signal crosses the boundary: the module tells its listeners by plain calls.
class VirtualBoardBackend {
public:
    // A servo (0 to 3) pulsed `microseconds` wide, `at_ms` after the port was first opened
    // (real-time pace) or after the start (chip-time pace).
    using Pulse = std::function<void(int servo, double microseconds, double at_ms)>;
    // The chip's CPU stopped, in the emulator's words.
    using Stopped = std::function<void(const QString& state)>;

    // A board behind a pseudo-terminal, held to the wall clock. Its listeners are called on
    // its own thread.
    class RealTime {
    public:
        virtual ~RealTime() = default;
        // Starts it on `firmware_path`, or on the built-in firmware for an empty one.
        virtual bool start(const QString& firmware_path, QString& error) = 0;
        virtual bool running() const = 0;
        virtual QString port_name() const = 0;
        virtual qint64 taken_bytes() const = 0;
        virtual double board_ms() const = 0;
        virtual bool paused() const = 0;
    };

    // A board with no port, fed and run in the chip's own time by its caller, on whose thread
    // its listener is called.
    class ChipTime {
    public:
        virtual ~ChipTime() = default;
        virtual bool start(const QString& firmware_path, QString& error) = 0;
        virtual void feed(const QByteArray& bytes, double at_ms) = 0;
        virtual bool run_until(double ms) = 0;
        virtual double ms() const = 0;
        virtual qint64 taken_bytes() const = 0;
        virtual QString state_text() const = 0;
    };

    virtual ~VirtualBoardBackend() = default;
    virtual std::unique_ptr<RealTime> real_time(Pulse on_pulse, Stopped on_stop) = 0;
    virtual std::unique_ptr<ChipTime> chip_time(Pulse on_frame) = 0;
};

// The module's one exported function, by this name: the backend, alive as long as the process.
using VirtualBoardFactory = VirtualBoardBackend* (*)();
inline constexpr char kVirtualBoardFactory[] = "kinetra_virtual_board_backend";
// The module's file in the application folder's lib/.
inline constexpr char kVirtualBoardModule[] = "kinetra-virtual-board";
