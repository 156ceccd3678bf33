// The servo library the virtual board's firmware is built with. It makes the pulses the
// way hobby servos expect them: one channel after another, in a 20 ms frame, timed by
// Timer1's compare-A interrupt at prescaler 8. Each attach() and write() is also kept in a
// log in the chip's memory, which the emulator reads back by the log's symbol.
#pragma once

#include <Arduino.h>

class Servo {
public:
    Servo();
    // Starts the pulses on the pin at 1500 µs; 0 once every channel is taken.
    uint8_t attach(int pin);
    // An angle of 0 to 180 degrees; below 0 is 0, 181 to 543 is 180, and 544 or more is
    // the pulse width in microseconds, at most 2400.
    void write(int value);
    int read();
    bool attached();

private:
    int8_t pin_;
    int8_t channel_;
    int value_;
};
