// unload.h — /u: takes the resident copy out of the vector table and the driver's chain and frees all it holds.
#pragma once

// Refuses, with the catalogue line of the reason and ErrorExit, while a pop-up runs or when another program hooked
// one of the copy's vectors or the extended memory driver after it; otherwise puts back what the copy took over,
// frees its extended memory block or deletes its paging file, frees its memory and ends with return code 0.
[[noreturn]] void Unload();
