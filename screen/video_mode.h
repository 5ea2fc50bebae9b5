// video_mode.h — prepares the screen for the pop-up window and puts the foreground program's screen back afterwards.
#pragma once

#include <stdint.h>

// The ScreenArea at the start of the paging file in a pop-up that switched the video mode: the first bytes of plane 2,
// the same of plane 3 right after them, then the text page.
constexpr uint32_t PlaneTwoOffset = 0;
constexpr uint16_t PlaneBytes = 8192;
constexpr uint32_t TextPageOffset = 16384;
constexpr uint16_t TextPageBytes = 4000;

// The adapter state that the pop-up saves and restores: hardware, BIOS video data and DAC.
constexpr uint16_t AdapterStates = 0x0007;

extern uint8_t SavedVideoMode;  // the mode the BIOS reported when the pop-up started
extern uint8_t ModeSwitched;    // 1: the pop-up switched to text mode 3 and keeps video memory in the ScreenArea

// At the start of a pop-up, with the paging file open: keep what the window will cover and switch to text if need be.
void OpenScreen(uint16_t handle);
// At the end of the pop-up, with the file still open: the foreground program's screen comes back.
void CloseScreen(uint16_t handle);

// Takes the window off while a program is loaded: the saved area back, or after a mode switch the text page as it
// stood right after the switch.
void RemoveWindow(uint16_t handle);

// The video memory transfer of a mode switch: planes 2 and 3, the mode set and the text page.
void SaveVideoPlanes(uint16_t handle);
void RestoreVideoPlanes(uint16_t handle, uint8_t mode);
