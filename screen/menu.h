// menu.h — the menu of captured programs: the highlight bar, the keys that move it, and the choice.
#pragma once

#include <stdint.h>

enum MenuAction : uint8_t { MenuDown, MenuRight, MenuLeft, MenuUp, MenuChoose, MenuLeave };

struct MenuKey {
    uint16_t Key;  // scan code in the high byte, character code in the low byte
    MenuAction Action;
};

constexpr int16_t MenuKeyCount = 6;

extern const MenuKey MenuKeyTable[MenuKeyCount];

// The highlighted entry; it keeps its value across menu openings and pop-ups.
extern int16_t MenuSelection;

// Waits in the BIOS for the next keystroke and returns its key word.
uint16_t GetKey();

// Shows the menu until a program is chosen (its index) or Esc is pressed (-1); leaves the window on the screen.
int16_t RunMenu();
