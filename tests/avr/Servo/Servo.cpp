#include "Servo.h"

extern "C" {
// One entry per call: kind 1 is attach(pin), kind 2 is write(value) on that pin.
struct ServoLogEntry {
    uint8_t kind;
    uint8_t pin;
    int16_t value;
};
const uint8_t kServoLogSize = 96;
// Marked used: link-time optimisation would otherwise drop what only the harness reads.
__attribute__((used)) volatile uint8_t servo_log_count = 0;
__attribute__((used)) volatile ServoLogEntry servo_log[kServoLogSize];
}

static void record(uint8_t kind, int8_t pin, int value)
{
    const uint8_t at = servo_log_count;
    if (at >= kServoLogSize)
        return;
    servo_log[at].kind = kind;
    servo_log[at].pin = static_cast<uint8_t>(pin);
    servo_log[at].value = static_cast<int16_t>(value);
    servo_log_count = at + 1;
}

uint8_t Servo::attach(int pin)
{
    pin_ = static_cast<int8_t>(pin);
    record(1, pin_, 0);
    return 0;
}

void Servo::write(int value)
{
    value_ = value;
    record(2, pin_, value);
}

int Servo::read()
{
    return value_;
}

bool Servo::attached()
{
    return pin_ >= 0;
}
