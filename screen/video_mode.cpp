// video_mode.cpp — saves the window area, or switches a graphics or 40-column screen to text and back through the file.
#include "screen/video_mode.h"

#include "core/settings.h"
#include "platform/platform.h"
#include "screen/colours.h"
#include "screen/renderer.h"
#include "swap/paging_file.h"
#include "swap/store.h"

uint8_t SavedVideoMode;
uint8_t ModeSwitched;

namespace {

constexpr uint16_t GraphicsController = 0x3CE;  // index port; the data port follows it
constexpr uint8_t ReadMapSelect = 4;
constexpr uint16_t Sequencer = 0x3C4;
constexpr uint8_t MapMask = 2;

constexpr uint8_t MemoryMode = 4;
constexpr uint8_t GraphicsMode = 5;
constexpr uint8_t Miscellaneous = 6;
// Planes one by one: chain-4 and odd/even off, read and write mode 0, graphics in a 64 KB window at A000h.
constexpr uint8_t PlanarMemoryMode = 0x06;
constexpr uint8_t PlanarGraphicsMode = 0x00;
constexpr uint8_t PlanarMiscellaneous = 0x05;

constexpr uint16_t PlaneSegment = 0xA000;
constexpr uint8_t KeepMemory = 0x80;  // mode set bit: leave video memory as it is
constexpr uint8_t TextMode = 3;
constexpr uint8_t StateSizeSupported = 0x1C;

// Writes one register of the Graphics Controller or the Sequencer: its index, then its value.
void SetRegister(uint16_t indexPort, uint8_t index, uint8_t value) {
    OutPort(indexPort, index);
    OutPort(static_cast<uint16_t>(indexPort + 1), value);
}

bool IsEightyColumnText(uint8_t mode) {
    return mode == 2 || mode == TextMode;
}

// Whether the BIOS can save the adapter state and it fits ScreenSaveBuffer.
bool AdapterStateFits() {
    VideoStateSize size = VideoQueryStateSize(AdapterStates);
    return size.Supported == StateSizeSupported && size.Blocks <= ScreenSaveBufferSize / 64;
}

// The text mode set loads its font into plane 2. Mode 13h chains the planes (chain-4) and modes 4 and 6 lie at
// B800h with even and odd bytes in different planes, so Read Map Select and Map Mask reach plane 2 as such only
// once the addressing is planar. The next mode set or the adapter state restore puts the mode's own registers back.
void SelectPlanarAccess() {
    SetRegister(Sequencer, MemoryMode, PlanarMemoryMode);
    SetRegister(GraphicsController, GraphicsMode, PlanarGraphicsMode);
    SetRegister(GraphicsController, Miscellaneous, PlanarMiscellaneous);
}

void SaveWindowArea() {
    SaveRect(ScreenSaveBuffer, WindowLeft, WindowTop, WindowRight - WindowLeft + 1, WindowBottom - WindowTop + 1);
}

void RestoreWindowArea() {
    RestoreRect(ScreenSaveBuffer, WindowLeft, WindowTop, WindowRight - WindowLeft + 1, WindowBottom - WindowTop + 1);
}

void ReadTextPage(uint16_t handle) {
    SeekStore(handle, TextPageOffset);
    ReadFar(handle, ColourSegment, 0, TextPageBytes);
}

}  // namespace

void OpenScreen(uint16_t handle) {
    if (!KeepVideoMode && ScreenSegment == ColourSegment) {
        SavedVideoMode = VideoGetMode();
        if (IsEightyColumnText(SavedVideoMode) || !AdapterStateFits()) {
            ModeSwitched = 0;
        } else {
            ModeSwitched = 1;
            VideoSaveState(AdapterStates, ScreenSaveBuffer);
            SaveVideoPlanes(handle);
        }
    }
    if (ModeSwitched == 0) {
        SaveWindowArea();
    }
}

void CloseScreen(uint16_t handle) {
    if (ModeSwitched == 1) {
        RestoreVideoPlanes(handle, SavedVideoMode);
        VideoRestoreState(AdapterStates, ScreenSaveBuffer);
    } else {
        RestoreWindowArea();
    }
}

void RemoveWindow(uint16_t handle) {
    if (ModeSwitched == 0) {
        RestoreWindowArea();
    } else {
        ReadTextPage(handle);
    }
}

void SaveVideoPlanes(uint16_t handle) {
    SelectPlanarAccess();
    SetRegister(GraphicsController, ReadMapSelect, 2);
    SeekStore(handle, PlaneTwoOffset);
    WriteFar(handle, PlaneSegment, 0, PlaneBytes);
    SetRegister(GraphicsController, ReadMapSelect, 3);
    WriteFar(handle, PlaneSegment, 0, PlaneBytes);
    VideoSetMode(KeepMemory | TextMode);
    WriteFar(handle, ColourSegment, 0, TextPageBytes);
}

void RestoreVideoPlanes(uint16_t handle, uint8_t mode) {
    ReadTextPage(handle);
    VideoSetMode(static_cast<uint8_t>(mode | KeepMemory));
    SelectPlanarAccess();
    SetRegister(Sequencer, MapMask, 1 << 2);
    SeekStore(handle, PlaneTwoOffset);
    ReadFar(handle, PlaneSegment, 0, PlaneBytes);
    SetRegister(Sequencer, MapMask, 1 << 3);
    ReadFar(handle, PlaneSegment, 0, PlaneBytes);
}
