// hardware.cpp — the interrupt flag and I/O ports, for real-mode DOS.
#include "platform/platform.h"

void DisableInterrupts() {
    asm volatile("cli" ::: "memory");
}

void EnableInterrupts() {
    asm volatile("sti" ::: "memory");
}

uint8_t InPort(uint16_t port) {
    uint8_t value;
    asm volatile("inb %1, %0" : "=a"(value) : "Nd"(port));
    return value;
}

void OutPort(uint16_t port, uint8_t value) {
    asm volatile("outb %0, %1" : : "a"(value), "Nd"(port));
}
