#include "Servo.h"

#include <avr/interrupt.h>

extern "C" {
// One entry per call: kind 1 is attach(pin), kind 2 is write(value) on that pin.
struct ServoLogEntry {
    uint8_t kind;
    uint8_t pin;
    int16_t value;
};
const uint8_t kServoLogSize = 96;
// Marked used: link-time optimisation would otherwise drop what only the emulator reads.
__attribute__((used)) volatile uint8_t servo_log_count = 0;
__attribute__((used)) volatile ServoLogEntry servo_log[kServoLogSize];
}

namespace {

const uint8_t kChannels = 8;
const uint16_t kTicksPerMicrosecond = 2; // 16 MHz / 8
const uint16_t kFrameTicks = 20000 * kTicksPerMicrosecond;
const int kShortestPulse = 544;
const int kLongestPulse = 2400;
const int kCentrePulse = 1500;
// The interrupt ends one pulse before it starts the next: the time between the two writes,
// given to each pulse so that its width is what was asked for.
const uint16_t kTrimTicks = 4;
// Longer than the millisecond clock's interrupt takes, so the edges wait out its delay.
const uint16_t kEdgeDelayTicks = 20;

struct Channel {
    volatile uint8_t* out;
    uint8_t mask;
    volatile uint16_t ticks;
};

// The channels, and after them the frame's rest, which drives no pin: the interrupt takes
// the same steps for it, so every pulse starts as long after its interrupt as the others.
const uint8_t kRest = kChannels;
volatile uint8_t no_pin = 0;
Channel channels[kChannels + 1] = {};
uint8_t channel_count = 0;
volatile uint8_t active = kRest;
uint16_t frame_used = 0;

void record(uint8_t kind, uint8_t pin, int value)
{
    const uint8_t at = servo_log_count;
    if (at >= kServoLogSize)
        return;
    servo_log[at].kind = kind;
    servo_log[at].pin = pin;
    servo_log[at].value = static_cast<int16_t>(value);
    servo_log_count = at + 1;
}

int pulse_of(int value)
{
    if (value < 0)
        value = 0;
    if (value <= 180)
        return kShortestPulse + static_cast<long>(value) * (kLongestPulse - kShortestPulse) / 180;
    if (value < kShortestPulse)
        return kLongestPulse;
    return value > kLongestPulse ? kLongestPulse : value;
}

void start_timer()
{
    channels[kRest].out = &no_pin;
    channels[kRest].mask = 0;
    TCCR1A = 0;
    TCCR1B = _BV(CS11); // prescaler 8, counting freely
    OCR1A = TCNT1 + 100;
    TIFR1 = _BV(OCF1A);
    TIMSK1 |= _BV(OCIE1A);
}

} // namespace

// Ends the pulse that is high and starts the next channel's. Every compare time is set from
// the one before, not from the counter, so the interrupt's latency does not shift a width.
ISR(TIMER1_COMPA_vect)
{
    // The edges go on a fixed count after the compare, not on the interrupt's entry, which
    // another interrupt running (the core's millisecond clock) delays by some microseconds.
    const uint16_t edge = OCR1A + kEdgeDelayTicks;
    while (static_cast<int16_t>(TCNT1 - edge) < 0) {
    }
    const Channel& ending = channels[active];
    *ending.out &= ~ending.mask;
    uint8_t next = active == kRest ? 0 : active + 1;
    if (next >= channel_count)
        next = kRest;
    const Channel& starting = channels[next];
    *starting.out |= starting.mask;
    active = next;
    if (next == kRest) {
        OCR1A += kFrameTicks > frame_used ? kFrameTicks - frame_used : 100;
        frame_used = 0;
        return;
    }
    OCR1A += starting.ticks + kTrimTicks;
    frame_used += starting.ticks + kTrimTicks;
}

Servo::Servo() : pin_(-1), channel_(-1), value_(90) {}

uint8_t Servo::attach(int pin)
{
    pin_ = static_cast<int8_t>(pin);
    record(1, static_cast<uint8_t>(pin), 0);
    if (channel_count >= kChannels)
        return 0;
    pinMode(pin, OUTPUT);
    digitalWrite(pin, LOW);
    const uint8_t old_sreg = SREG;
    cli();
    Channel& channel = channels[channel_count];
    channel.out = portOutputRegister(digitalPinToPort(pin));
    channel.mask = digitalPinToBitMask(pin);
    channel.ticks = kCentrePulse * kTicksPerMicrosecond;
    channel_ = static_cast<int8_t>(channel_count);
    if (channel_count++ == 0)
        start_timer();
    SREG = old_sreg;
    return static_cast<uint8_t>(channel_ + 1);
}

void Servo::write(int value)
{
    value_ = value;
    record(2, static_cast<uint8_t>(pin_), value);
    if (channel_ < 0)
        return;
    const uint16_t ticks = static_cast<uint16_t>(pulse_of(value)) * kTicksPerMicrosecond;
    const uint8_t old_sreg = SREG;
    cli();
    channels[channel_].ticks = ticks;
    SREG = old_sreg;
}

int Servo::read()
{
    return value_;
}

bool Servo::attached()
{
    return channel_ >= 0;
}
