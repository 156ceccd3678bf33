/* A firmware whose program ends STOP_AFTER_MS after it starts: it sleeps with interrupts off,
   which the emulator takes for the end. */
#include <avr/interrupt.h>
#include <avr/sleep.h>
#include <avr_mcu_section.h>
#include <util/delay.h>

AVR_MCU(16000000, "atmega328p");

#ifndef STOP_AFTER_MS
#define STOP_AFTER_MS 50
#endif

int main(void)
{
    _delay_ms(STOP_AFTER_MS);
    cli();
    sleep_enable();
    sleep_cpu();
    for (;;) {
    }
}
