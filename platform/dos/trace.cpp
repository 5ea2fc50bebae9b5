// trace.cpp — the debug channel: short lines to port E9h, which QEMU's -debugcon writes to a file. The traced twin
// of the program (build/dos/trace/) is built with PAGEDOCK_TRACE set; in the program itself the routine is empty and
// the optimiser drops every call of it together with its text.
#include "platform/platform.h"

namespace {

constexpr uint16_t DebugPort = 0xE9;

}  // namespace

void Trace(const char* text) {
#if PAGEDOCK_TRACE
    for (; *text != '\0'; ++text) {
        OutPort(DebugPort, static_cast<uint8_t>(*text));
    }
    OutPort(DebugPort, '\n');
#else
    (void)text;
    (void)DebugPort;
#endif
}
