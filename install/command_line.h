// command_line.h — splits the command line that DOS left in the program segment prefix into words.
#pragma once

#include <stdint.h>

constexpr int16_t MaximumWords = 64;
constexpr uint16_t CommandLineBufferSize = 128;
constexpr uint16_t ProgramPathBufferSize = 80;

struct CommandLine {
    char Text[CommandLineBufferSize];         // the command tail, blanks and tabs replaced by NUL
    char ProgramPath[ProgramPathBufferSize];  // word 0: the program's path from its environment
    char* Words[MaximumWords + 1];
    int16_t WordCount;
};

// Fills line from the PSP at pspSegment: word 0 is the program, then the tail's words split at blanks and tabs.
void SplitCommandLine(uint16_t pspSegment, CommandLine& line);
