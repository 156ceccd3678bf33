#pragma once

#include <avr_uart.h>
#include <sim_avr.h>
#include <sim_elf.h>
#include <sim_irq.h>

// The floors of the virtual board's rows: libsimavr alone, an Uno's ATmega328P at 16 MHz on
// the controller's firmware, its UART fed byte by byte by the caller. The UART neither sleeps
// on an empty receive buffer nor prints, as the virtual board's own chip is set up.
struct BareChip {
    avr_t* avr = nullptr;
    avr_irq_t* input = nullptr;
};

inline BareChip bare_chip(elf_firmware_t& firmware)
{
    BareChip chip;
    chip.avr = avr_make_mcu_by_name("atmega328p");
    avr_init(chip.avr);
    chip.avr->frequency = 16000000;
    avr_load_firmware(chip.avr, &firmware);
    uint32_t flags = 0;
    avr_ioctl(chip.avr, AVR_IOCTL_UART_GET_FLAGS('0'), &flags);
    flags &= ~(AVR_UART_FLAG_POLL_SLEEP | AVR_UART_FLAG_STDIO);
    avr_ioctl(chip.avr, AVR_IOCTL_UART_SET_FLAGS('0'), &flags);
    chip.input = avr_io_getirq(chip.avr, AVR_IOCTL_UART_GETIRQ('0'), UART_IRQ_INPUT);
    return chip;
}
