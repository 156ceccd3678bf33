#!/usr/bin/env bash
# Builds the virtual board's firmware: the controller sketch for an Arduino Uno
# (ATmega328P at 16 MHz) against Debian's Arduino AVR core and our servo library, the way
# the Arduino tools do it: the .ino unchanged, as C++ with Arduino.h included first. The
# result is stripped of debug information; its symbols stay for the servo log.
# Usage: build_firmware.sh SKETCH.ino LIBRARY_DIR SIMAVR_INCLUDE_DIR OUTPUT.elf
set -euo pipefail
sketch=$1 library=$2 simavr=$3 elf=$4
core=/usr/share/arduino/hardware/arduino/avr
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

common=(-mmcu=atmega328p -DF_CPU=16000000L -DARDUINO=10819 -DARDUINO_AVR_UNO -DARDUINO_ARCH_AVR
        -I"$core/cores/arduino" -I"$core/variants/standard" -I"$library")
cflags=(-c -Os -w -std=gnu11 -ffunction-sections -fdata-sections -flto -fno-fat-lto-objects)
# Debian's WString.cpp uses DECIMAL_DIG, which avr-gcc 5.4 defines only for C.
cxxflags=(-c -Os -w -std=gnu++11 -fpermissive -fno-exceptions -ffunction-sections -fdata-sections
          -fno-threadsafe-statics -Wno-error=narrowing -flto -DDECIMAL_DIG=__DECIMAL_DIG__)

objects=()
for source in "$core"/cores/arduino/*.c; do
    avr-gcc "${cflags[@]}" "${common[@]}" "$source" -o "$work/$(basename "$source").o"
    objects+=("$work/$(basename "$source").o")
done
for source in "$core"/cores/arduino/*.S; do
    avr-gcc -c -x assembler-with-cpp -flto "${common[@]}" "$source" -o "$work/$(basename "$source").o"
    objects+=("$work/$(basename "$source").o")
done
for source in "$core"/cores/arduino/*.cpp "$library"/Servo.cpp; do
    avr-g++ "${cxxflags[@]}" "${common[@]}" "$source" -o "$work/$(basename "$source").o"
    objects+=("$work/$(basename "$source").o")
done
# The chip's tag is a section of its own that nothing refers to: kept out of link-time
# optimisation and section collection, and never loaded into the flash.
avr-gcc -c -Os -w -mmcu=atmega328p -I"$simavr/avr" "$library/mcu_tag.c" -o "$work/mcu_tag.o"
avr-g++ "${cxxflags[@]}" "${common[@]}" -x c++ -include Arduino.h "$sketch" -o "$work/sketch.o"
avr-gcc -w -Os -flto -fuse-linker-plugin -Wl,--gc-sections -Wl,--undefined=_mmcu,--section-start=.mmcu=0x910000 \
    -mmcu=atmega328p -o "$work/firmware.elf" "$work/sketch.o" "${objects[@]}" "$work/mcu_tag.o" -lm
avr-strip --strip-debug -o "$elf" "$work/firmware.elf"
