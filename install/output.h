// output.h — the install phase's console output: one line at a time on standard output, and the fatal exit.
#pragma once

#include <stdint.h>

constexpr uint16_t StandardOutput = 1;

int16_t PrintLine(const char* text);
void PrintHelpHint();
[[noreturn]] void ErrorExit();
