// status.h — /s: the report of what the resident copy holds and the conventional memory it saves.
#pragma once

// Prints the store, the hotkey, every captured program with its size, the memory they would need, what Pagedock
// keeps and the difference, and ends with return code 0; without a resident copy of this layout, ends through
// ErrorExit.
[[noreturn]] void ShowStatus();
