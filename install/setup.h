// setup.h — the settings that set-up derives from the command line and the machine before the install begins.
#pragma once

#include <stdint.h>

#include "core/settings.h"

constexpr int16_t DefaultHotkeyScanCode = 0x1D;

// Builds "<drive>:<directory>\pdck0000.dat" into path from the current drive letter and the /d value
// (null when /d is absent). Returns -1, leaving path unspecified, when the result would not fit.
int16_t BuildPagingFilePath(char* path, char driveLetter, const char* directoryValue);

// The number at the start of a /h value: optional sign, decimal digits, 16-bit arithmetic.
int16_t ParseHotkeyNumber(const char* value);

// Parses and checks the options, refuses a second installation, and sets the values above,
// the screen segment and the colours. Ends the program on help or on an error.
void SetUp(int16_t argumentCount, char* const* arguments);
