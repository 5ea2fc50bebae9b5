// xms_driver.cpp — finding the extended memory driver and the block calls that only the install and unload make.
#include "platform/dos/interrupt.h"
#include "platform/platform.h"

namespace {

constexpr uint16_t XmsPresentQuery = 0x4300;
constexpr uint16_t XmsEntryQuery = 0x4310;
constexpr uint8_t XmsPresent = 0x80;

struct XmsAnswer {
    uint16_t Ax;
    uint16_t Dx;
};

// Calls the driver with AH = function and DX; it answers in AX (and DX for function 08h), BL holding an error.
XmsAnswer CallXms(uint8_t function, uint16_t dx) {
    uint16_t ax = static_cast<uint16_t>(function << 8);
    asm volatile("lcallw *%[entry]" : "+a"(ax), "+d"(dx) : [entry] "m"(XmsEntry) : "ebx", "ecx", "memory", "cc");
    return XmsAnswer{ax, dx};
}

DosResult Outcome(XmsAnswer answer, uint16_t value) {
    return DosResult{answer.Ax != 1, value};
}

}  // namespace

bool FindXmsDriver() {
    Registers registers = RegistersWithAx(XmsPresentQuery);
    CallInterrupt(0x2F, registers);
    if (static_cast<uint8_t>(registers.AX) != XmsPresent) {
        return false;
    }
    registers = RegistersWithAx(XmsEntryQuery);
    CallInterrupt(0x2F, registers);
    XmsEntry = FarPointer{registers.BX, registers.ES};
    return true;
}

uint16_t XmsLargestFree() {
    return CallXms(0x08, 0).Ax;
}

DosResult XmsAllocate(uint16_t kilobytes) {
    XmsAnswer answer = CallXms(0x09, kilobytes);
    return Outcome(answer, answer.Dx);
}

DosResult XmsFree(uint16_t handle) {
    return Outcome(CallXms(0x0A, handle), 0);
}

DosResult XmsResize(uint16_t handle, uint16_t kilobytes) {
    // Function 0Fh takes the new size in BX, which CallXms does not set: BX is loaded here.
    uint16_t ax = 0x0F00;
    asm volatile("lcallw *%[entry]"
                 : "+a"(ax), "+b"(kilobytes)
                 : "d"(handle), [entry] "m"(XmsEntry)
                 : "ecx", "memory", "cc");
    return DosResult{ax != 1, 0};
}
