#include "logic/virtual/VirtualBoard.h"

#include "logic/base/ErrorTexts.h"
#include "logic/virtual/RealTimeHold.h"

#include <QFile>
#include <QTemporaryFile>
#include <QThread>

#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace {

constexpr uint64_t kCyclesPerMs = 16000;
// One byte on the wire at 9600 baud: a start bit, eight data bits and a stop bit.
constexpr uint64_t kCyclesPerByte = 16000000ULL * 10 / 9600;
// A slice of emulation between two looks at the port and the wall clock.
constexpr uint64_t kSliceCycles = 2 * kCyclesPerMs;
// The sketch's read has long timed out by then and it only polls for input.
constexpr uint64_t kIdleCycles = 1200 * kCyclesPerMs;
// After a line feed its read has returned at once: this is ample for the line's servo
// write and five servo frames to show its new pulse.
constexpr uint64_t kIdleAfterLineCycles = 100 * kCyclesPerMs;
constexpr int kAllServos = (1 << AvrChip::kServos) - 1;
// A closed port wakes the board when opened; this only bounds a wait that missed it.
constexpr int kClosedLookMs = 250;
// A paused board wakes on input; this only bounds a wait that missed its wake.
constexpr int kPausedLookMs = 250;
// The bootloader looks at its input this often, to drop it.
constexpr int kBootLookMs = 2;
const QString kFirmwareResource = QStringLiteral(":/virtual/controller.elf");

} // namespace

std::unique_ptr<QTemporaryFile> VirtualBoard::built_in_firmware(QString& error)
{
    QFile resource(kFirmwareResource);
    auto file = std::make_unique<QTemporaryFile>();
    if (!resource.open(QIODevice::ReadOnly) || !file->open() || file->write(resource.readAll()) != resource.size() ||
        !file->flush()) {
        error = VirtualBoard::tr("встроенная прошивка не записывается во временный файл: %1")
                    .arg(error_text::of_system(resource.isOpen() ? file->errorString() : resource.errorString()));
        return nullptr;
    }
    return file;
}

VirtualBoard::VirtualBoard(Pace pace, QObject* parent) : QObject(parent), pace_(pace)
{
    reported_.fill(0);
}

VirtualBoard::~VirtualBoard()
{
    stop();
}

bool VirtualBoard::start(QString& error)
{
    const std::unique_ptr<QTemporaryFile> file = built_in_firmware(error);
    return file && start_with(file->fileName(), error);
}

bool VirtualBoard::start_with(const QString& firmware_path, QString& error)
{
    stop();
    if (!pty_.open(error)) {
        error = tr("не создаётся псевдотерминал: %1").arg(error);
        return false;
    }
    if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = tr("не создаётся канал потока эмулятора");
        pty_.close();
        return false;
    }
    stop_requested_ = false;
    phase_ = Phase::Closed;
    log_count_ = -1;
    // The chip is made on its thread, which alone ever calls the emulator; the start waits
    // for its checks.
    auto loaded = std::make_shared<std::promise<QString>>();
    std::future<QString> checked = loaded->get_future();
    thread_ = QThread::create([this, firmware_path, loaded] {
        QString reason;
        std::unique_ptr<AvrChip> chip = AvrChip::load(firmware_path, reason);
        loaded->set_value(reason);
        if (chip)
            run(std::move(chip));
    });
    thread_->start();
    error = checked.get();
    if (!error.isEmpty()) {
        stop();
        return false;
    }
    port_name_ = pty_.slave_name();
    running_ = true;
    return true;
}

void VirtualBoard::stop()
{
    if (thread_) {
        stop_requested_ = true;
        const char wake = 1;
        if (::write(wake_[1], &wake, 1) < 0) {
            // The thread looks at the request after each slice all the same.
        }
        thread_->wait();
        delete thread_;
        thread_ = nullptr;
    }
    for (int& fd : wake_) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    pty_.close();
    running_ = false;
    sketch_running_ = false;
    paused_ = false;
}

std::vector<AvrChip::LogEntry> VirtualBoard::servo_log() const
{
    const std::lock_guard lock(log_mutex_);
    return log_;
}

void VirtualBoard::run(std::unique_ptr<AvrChip> chip)
{
    frequency_ = chip->frequency();
    chip->on_pulse([this](int servo, double microseconds) { pulse_ended(servo, microseconds); });
    chip->on_output([this](uint8_t byte) { pty_.write(byte); });
    RealTimeHold hold(frequency_);
    while (!stop_requested_) {
        const bool opened = pty_.take_opens();
        if (!pty_.slave_open()) {
            if (phase_ != Phase::Closed)
                forget_pulses();
            phase_ = Phase::Closed;
            sketch_running_ = false;
            pty_.wait(wake_[0], kClosedLookMs);
            continue;
        }
        if (phase_ == Phase::Closed || opened) {
            begin_restart();
            hold.restart(clock_);
        }
        if (phase_ == Phase::Booting) {
            boot(*chip);
            hold.restart(clock_);
            continue;
        }
        if (!run_slice(*chip, clock_ + kSliceCycles)) {
            running_ = false;
            sketch_running_ = false;
            pty_.close();
            emit stopped(chip->state_text());
            return;
        }
        publish(*chip);
        if (!sketch_running_) {
            // The first slice after the reset has cleared the sketch's memory: its log is
            // its own from here.
            sketch_running_ = true;
            emit sketch_started();
        }
        if (idle()) {
            pause();
            hold.restart(clock_);
        } else if (pace_ == Pace::RealTime) {
            hold.hold(clock_);
        }
    }
}

void VirtualBoard::begin_restart()
{
    phase_ = Phase::Booting;
    clock_ = 0;
    delivered_ = 0;
    dropped_ = 0;
    board_ms_ = 0;
    sketch_running_ = false;
    boot_started_ = std::chrono::steady_clock::now();
    // The chip's clock starts anew, as a real board's does; the time since the first open
    // goes on from where it is.
    if (!first_open_)
        first_open_ = boot_started_;
    open_base_ms_ = std::chrono::duration<double, std::milli>(boot_started_ - *first_open_).count();
    paused_ms_ = 0;
    forget_pulses();
}

// The bootloader's time: the sketch does not run and what comes in is lost. It lasts its
// 1400 ms on the wall clock whatever the pace, so that a program's wait for the restart
// covers it even on a machine too busy for the chip to keep up.
void VirtualBoard::boot(AvrChip& chip)
{
    dropped_ += pty_.drop_waiting();
    const auto booting = std::chrono::steady_clock::now() - boot_started_;
    if (booting < std::chrono::milliseconds(kBootloaderMs)) {
        clock_ = static_cast<uint64_t>(std::chrono::duration<double, std::milli>(booting).count()) * kCyclesPerMs;
        board_ms_ = static_cast<double>(clock_) / kCyclesPerMs;
        pty_.wait(wake_[0], kBootLookMs);
        return;
    }
    clock_ = static_cast<uint64_t>(kBootloaderMs) * kCyclesPerMs;
    chip.reset();
    chip_base_ = chip.cycle() - clock_;
    next_byte_ = clock_;
    last_input_ = clock_;
    pulsed_ = 0;
    line_ended_ = false;
    log_count_ = 0;
    {
        const std::lock_guard lock(log_mutex_);
        log_.clear(); // the chip's memory starts anew
    }
    phase_ = Phase::Running;
}

bool VirtualBoard::run_slice(AvrChip& chip, uint64_t slice_end)
{
    while (clock_ < slice_end) {
        feed(chip);
        if (!chip.run_until(chip_base_ + std::min(slice_end, std::max(next_byte_, clock_ + 1))))
            return false;
        clock_ = clock(chip);
    }
    return true;
}

// One byte at a time, when the line's pace allows and the chip's input has room; the rest
// waits in the pty.
void VirtualBoard::feed(AvrChip& chip)
{
    if (clock_ < next_byte_)
        return;
    const std::optional<uint8_t> byte = chip.ready_for_byte() ? pty_.take_byte() : std::nullopt;
    if (!byte) {
        next_byte_ = clock_ + kSliceCycles; // look again at the next slice
        return;
    }
    chip.receive(*byte);
    line_ended_ = *byte == '\n';
    ++delivered_;
    next_byte_ = clock_ + kCyclesPerByte;
    last_input_ = clock_;
}

void VirtualBoard::pulse_ended(int servo, double microseconds)
{
    pulsed_ |= 1 << servo;
    double& reported = reported_[static_cast<std::size_t>(servo)];
    if (std::abs(microseconds - reported) < kJitterMicroseconds)
        return;
    reported = microseconds;
    emit pulse_changed(servo, microseconds, since_first_open_ms());
}

void VirtualBoard::forget_pulses()
{
    for (int servo = 0; servo < AvrChip::kServos; ++servo) {
        double& reported = reported_[static_cast<std::size_t>(servo)];
        if (reported != 0)
            emit pulse_changed(servo, 0, since_first_open_ms());
        reported = 0;
    }
}

// Nothing came for long and the four servos pulse: the sketch only polls its input, and
// its pulses stay as they are until the next byte. A line cut short keeps its read waiting
// for the rest until that read times out.
bool VirtualBoard::idle() const
{
    const uint64_t quiet = line_ended_ ? kIdleAfterLineCycles : kIdleCycles;
    return phase_ == Phase::Running && pulsed_ == kAllServos && clock_ - last_input_ >= quiet;
}

double VirtualBoard::since_first_open_ms() const
{
    return open_base_ms_ + paused_ms_ + static_cast<double>(clock_) / kCyclesPerMs;
}

void VirtualBoard::pause()
{
    // The chip's clock stands still meanwhile, and the sketch's millis() with it; the time
    // since the first open does not.
    const auto paused_at = std::chrono::steady_clock::now();
    paused_ = true;
    while (!stop_requested_ && pty_.slave_open() && !pty_.has_input() && !pty_.opens_waiting())
        pty_.wait(wake_[0], kPausedLookMs);
    paused_ = false;
    paused_ms_ += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - paused_at).count();
    // Whatever woke it, the byte waiting counts as input from now.
    last_input_ = clock_;
    line_ended_ = false;
    next_byte_ = clock_;
}

void VirtualBoard::publish(const AvrChip& chip)
{
    board_ms_ = static_cast<double>(clock_) / kCyclesPerMs;
    const int count = chip.servo_log_count();
    if (count == log_count_)
        return;
    log_count_ = count;
    std::vector<AvrChip::LogEntry> log = chip.servo_log();
    const std::lock_guard lock(log_mutex_);
    log_ = std::move(log);
}
