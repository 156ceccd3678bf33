#!/usr/bin/env bash
# Compiles a sketch for an Arduino Uno (ATmega328P) against Debian's Arduino AVR core and
# the test Servo library, the way the Arduino tools do: the .ino unchanged, as C++ with
# Arduino.h included first. Usage: build_sketch.sh SKETCH.ino SERVO_DIR OUTPUT.elf
set -euo pipefail
sketch=$1 servo=$2 elf=$3
core=/usr/share/arduino/hardware/arduino/avr
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

common=(-mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10819 -DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR
        -I"$core/cores/arduino" -I"$core/variants/standard" -I"$servo")
cflags=(-c -g -Os -w -std=gnu11 -ffunction-sections -fdata-sections -flto -fno-fat-lto-objects)
# Debian's WString.cpp uses DECIMAL_DIG, which avr-gcc 5.4 defines only for C.
cxxflags=(-c -g -Os -w -std=gnu++11 -fpermissive -fno-exceptions -ffunction-sections -fdata-sections
          -fno-threadsafe-statics -Wno-error=narrowing -flto -DDECIMAL_DIG=__DECIMAL_DIG__)

objects=()
for source in "$core"/cores/arduino/*.c; do
    avr-gcc "${cflags[@]}" "${common[@]}" "$source" -o "$work/$(basename "$source").o"
    objects+=("$work/$(basename "$source").o")
done
for source in "$core"/cores/arduino/*.S; do
    avr-gcc -c -g -x assembler-with-cpp -flto "${common[@]}" "$source" -o "$work/$(basename "$source").o"
    objects+=("$work/$(basename "$source").o")
done
for source in "$core"/cores/arduino/*.cpp "$servo"/Servo.cpp; do
    avr-g++ "${cxxflags[@]}" "${common[@]}" "$source" -o "$work/$(basename "$source").o"
    objects+=("$work/$(basename "$source").o")
done
avr-g++ "${cxxflags[@]}" "${common[@]}" -x c++ -include Arduino.h "$sketch" -o "$work/sketch.o"
avr-gcc -w -Os -g -flto -fuse-linker-plugin -Wl,--gc-sections -mmcu=atmega328p -o "$elf" "$work/sketch.o" "${objects[@]}" -lm
