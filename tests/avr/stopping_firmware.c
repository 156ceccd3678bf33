/* A firmware whose program ends a little after it starts: it sleeps with interrupts off,
   which the emulator takes for the end. */
#include <avr/interrupt.h>
#include <avr/sleep.h>
#include <avr_mcu_section.h>
#include <util/delay.h>

AVR_MCU(16000000, "atmega328p");

int main(void)
{
    _delay_ms(50);
    cli();
    sleep_enable();
    sleep_cpu();
    for (;;) {
    }
}
