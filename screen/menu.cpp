// menu.cpp — fills the window with the captured programs and moves the highlight until one is chosen or Esc.
#include "screen/menu.h"

#include "core/letters.h"
#include "core/program_table.h"
#include "core/shared_layout.h"
#include "platform/platform.h"
#include "screen/renderer.h"
#include "screen/window.h"

const MenuKey MenuKeyTable[MenuKeyCount] = {
    {0x5000, MenuDown}, {0x4D00, MenuRight},          {0x4B00, MenuLeft},
    {0x4800, MenuUp},   {ENTER_KEY_WORD, MenuChoose}, {0x011B, MenuLeave},
};

int16_t MenuSelection;

namespace {

constexpr int8_t EntriesPerColumn = 8;
// How far each arrow action moves the selection: entries are placed in columns of eight.
constexpr int8_t MenuSteps[MenuChoose] = {1, EntriesPerColumn, -EntriesPerColumn, -1};

// The position of key in MenuKeyTable, searched from the last pair to the first, or -1.
int16_t FindMenuKey(uint16_t key) {
    for (int16_t position = MenuKeyCount - 1; position >= 0; --position) {
        if (MenuKeyTable[position].Key == key) {
            return position;
        }
    }
    return -1;
}

}  // namespace

uint16_t GetKey() {
    while (!KeyboardHasKey()) {
    }
    return KeyboardReadKey();
}

int16_t RunMenu() {
    FillNames();
    WriteLines(MenuHelpLines, HelpFirstRow, HelpRows);
    for (;;) {
        DrawWindow();
        uint16_t key = GetKey();

        uint8_t character = static_cast<uint8_t>(LowerCaseLetter(static_cast<char>(key)));
        int16_t letter = static_cast<int16_t>(character - 'a');
        if (letter >= 0 && letter < ProgramCount) {
            return letter;
        }

        int16_t position = FindMenuKey(key);
        if (position >= 0) {
            MenuAction action = MenuKeyTable[position].Action;
            if (action == MenuChoose) {
                return MenuSelection;
            }
            if (action == MenuLeave) {
                return -1;
            }
            // Each arrow's own test (Down below the last entry, Right left of the last column, Left right of the
            // first, Up not on entry 0) together with the step back from an empty cell is one rule: the move
            // holds when it lands on a captured program.
            int16_t moved = static_cast<int16_t>(MenuSelection + MenuSteps[action]);
            if (moved >= 0 && moved < ProgramCount) {
                MenuSelection = moved;
            }
        }
    }
}
