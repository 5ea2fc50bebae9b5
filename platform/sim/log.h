// log.h — records the services the simulated PC performs, for the backend's own files.
#pragma once

#include "platform/sim/sim.h"

namespace sim {

Call& Record(CallKind kind, uint8_t number, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0,
             uint16_t ds = 0, uint16_t es = 0);

// Reads and writes far memory as the processor would, VGA planes included.
uint8_t FarByte(uint16_t segment, uint16_t offset);
void SetFarByte(uint16_t segment, uint16_t offset, uint8_t value);

}  // namespace sim
