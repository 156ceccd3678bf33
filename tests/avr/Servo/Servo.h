// A test-only stand-in for the Arduino Servo library: it turns no servo, it records what
// the sketch asked for in a log in RAM that the emulator harness reads.
#pragma once

#include <Arduino.h>

class Servo {
public:
    uint8_t attach(int pin);
    void write(int value);
    int read();
    bool attached();

private:
    int8_t pin_ = -1;
    int value_ = 0;
};
