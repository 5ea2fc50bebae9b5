// bios_services.cpp — the multiplex interrupt and the BIOS video and keyboard services of the simulated PC.
#include <string.h>

#include <algorithm>

#include "platform/platform.h"
#include "platform/sim/log.h"
#include "resident/install_check.h"

namespace {

// Answers interrupts 2Fh, 10h and 16h from the state of the one machine that sim::Pc() returns.
// Each function first records its register values in the call log and then reads or changes that
// state, so a call that ends in an exception is logged as well. The video mode functions share
// BIOS data area bytes with SetBiosVideoMode, and a state save keeps a copy for the restore to
// compare against.
constexpr uint8_t ShareCheckFunction = 0x10;
constexpr uint8_t ShareInstalledAnswer = 0xFF;

}  // namespace

uint8_t Multiplex(uint8_t function, uint8_t value) {
    sim::Record(sim::CallKind::Interrupt, 0x2F, static_cast<uint16_t>((function << 8) | value));
    if (function == InstallCheckFunction && sim::Pc().InstalledCopy) {
        return InstallCheckFunction;
    }
    if (function == ShareCheckFunction && value == 0 && sim::Pc().ShareInstalled) {
        return ShareInstalledAnswer;
    }
    // With no resident copy or SHARE to answer, the value comes back as it went in.
    return value;
}

MultiplexAnswer MultiplexQuery(uint8_t function, uint8_t value) {
    sim::Record(sim::CallKind::Interrupt, 0x2F, static_cast<uint16_t>((function << 8) | value));
    if (function == InstallCheckFunction && sim::Pc().InstalledCopy) {
        return MultiplexAnswer{InstallCheckFunction, sim::Pc().InstalledSegment, sim::Pc().InstalledLayout};
    }
    return MultiplexAnswer{value, 0, 0};
}

uint8_t VideoGetMode() {
    sim::Record(sim::CallKind::Interrupt, 0x10, 0x0F00);
    // The mode is kept in two bytes: after VideoSetMode(0x93), 449h holds 13h and bit 7 of 487h is
    // set, which together give 93h again.
    return static_cast<uint8_t>(sim::Pc().Memory[0x449] | (sim::Pc().Memory[0x487] & 0x80));
}

void VideoSetMode(uint8_t mode) {
    sim::Record(sim::CallKind::Interrupt, 0x10, mode);
    sim::SetBiosVideoMode(mode);
    // A mode set shows page 0: the active page (0040:0062) and its offset (0040:004E) go back to 0.
    sim::Pc().Memory[0x462] = 0;
    sim::Pc().Memory[0x44E] = 0;
    sim::Pc().Memory[0x44F] = 0;
    // Bit 7 of the mode keeps the picture. Otherwise both stores are cleared, because far access
    // to A0000h-AFFFFh goes to the planes and B0000h-BFFFFh to Memory.
    if ((mode & 0x80) == 0) {
        std::fill(sim::Pc().Memory.begin() + 0xA0000, sim::Pc().Memory.begin() + 0xC0000, 0);
        for (auto& plane : sim::Pc().Planes) {
            std::fill(plane.begin(), plane.end(), 0);
        }
    }
}

VideoStateSize VideoQueryStateSize(uint16_t states) {
    sim::Record(sim::CallKind::Interrupt, 0x10, 0x1C00, 0, states);
    return VideoStateSize{sim::Pc().VideoStateSupported, sim::Pc().VideoStateBlocks};
}

void VideoSaveState(uint16_t states, void* buffer) {
    sim::Record(sim::CallKind::Interrupt, 0x10, 0x1C01, NearOffset(buffer), states, 0, 0, DataSegment());
    sim::Machine& pc = sim::Pc();
    // The buffer must hold VideoStateBlocks times 64 bytes: two blocks write 128 bytes, beginning
    // A5h, A4h, A7h.
    pc.SavedVideoState.assign(pc.VideoStateBlocks * 64u, 0);
    for (size_t i = 0; i < pc.SavedVideoState.size(); ++i) {
        pc.SavedVideoState[i] = static_cast<uint8_t>(0xA5 ^ i);
    }
    memcpy(buffer, pc.SavedVideoState.data(), pc.SavedVideoState.size());
}

void VideoRestoreState(uint16_t states, const void* buffer) {
    sim::Record(sim::CallKind::Interrupt, 0x10, 0x1C02, NearOffset(buffer), states, 0, 0, DataSegment());
    sim::Machine& pc = sim::Pc();
    // True only when the buffer still holds the saved pattern byte for byte; with nothing saved it
    // is false.
    pc.VideoStateRestored =
        !pc.SavedVideoState.empty() && memcmp(buffer, pc.SavedVideoState.data(), pc.SavedVideoState.size()) == 0;
}

bool KeyboardHasKey() {
    sim::Record(sim::CallKind::Interrupt, 0x16, 0x0100);
    if (sim::Pc().Keys.empty()) {
        // An empty queue throws, so this function never returns false.
        throw sim::KeyboardEmpty{};
    }
    return true;
}

uint16_t KeyboardReadKey() {
    sim::Record(sim::CallKind::Interrupt, 0x16, 0x0000);
    if (sim::Pc().Keys.empty()) {
        throw sim::KeyboardEmpty{};
    }
    uint16_t key = sim::Pc().Keys.front();
    sim::Pc().Keys.pop_front();
    // The key has already left the queue, so the callback sees only the keys that follow it.
    if (sim::Pc().OnKeyRead) {
        sim::Pc().OnKeyRead(key);
    }
    return key;
}
