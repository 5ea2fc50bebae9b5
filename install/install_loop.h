// install_loop.h — the install proper: hooks, vector snapshot, paging file, every listed program captured, resident.
#pragma once

// Runs the install phase after set-up. Never returns: ends by going resident or through ErrorExit.
[[noreturn]] void RunInstall();

// Stays resident with the resident part of the program's memory block: its PSP, resident code and data, and stack.
[[noreturn]] void GoResident();
