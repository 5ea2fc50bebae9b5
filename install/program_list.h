// program_list.h — reads the program name list one entry per call: a program's path and its parameters.
#pragma once

#include <stdint.h>

constexpr uint16_t ProgramPathSize = 32;  // 31 characters and the NUL
constexpr uint16_t CommandTailSize = 32;  // count, blank, at most 28 parameter bytes, CR and NUL
constexpr uint16_t MaximumParameterBytes = CommandTailSize - 4;

// Byte position in the list file where the next call starts reading.
extern uint32_t ListOffset;

enum ListResult : int16_t {
    ListUnreadable = -1,  // C0006 printed when the file would not open; nothing printed when the seek failed
    ListEnd = 0,          // end of file, a read error, or an empty or blank line: no entry
    EntryRead = 1,        // programPath, commandTail and programName hold the entry
    // The entry's path is longer than 31 characters, its parameters longer than 28 bytes or its name longer
    // than 12 characters. It is not to be run: programPath holds the path as read, cut to 31 characters;
    // commandTail and programName hold nothing of use. ListOffset lies past the entry's CR, so the next call
    // reads the entry after it.
    EntryTooLong = 2,
};

// Opens the list named by /f (read and write access), reads from ListOffset one byte per DOS call up to the
// CR that ends an entry, and closes the file again. programPath and commandTail are ProgramPathSize and
// CommandTailSize bytes, programName is ProgramNameSize bytes (program_table.h); none is written past its end.
int16_t ReadNextProgram(char* programPath, char* commandTail, char* programName);
