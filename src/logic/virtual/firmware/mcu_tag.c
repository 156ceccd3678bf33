/* Names the chip and its clock in the firmware file itself, in the section the emulator
   reads, so a file built for another board is refused before it runs. */
#include <avr_mcu_section.h>

AVR_MCU(16000000, "atmega328p");
