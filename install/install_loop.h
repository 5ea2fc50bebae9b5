// install_loop.h — the install proper: hooks, vector snapshot, paging file, every listed program captured, resident.
#pragma once

// Runs the install phase after set-up. Never returns: ends by going resident or through ErrorExit.
[[noreturn]] void RunInstall();

// Gives back the environment and stays resident with the resident part alone: its PSP, resident code and data, and
// stack, in the upper memory block that the install reserved for it, or else in the program's own block.
[[noreturn]] void GoResident();
