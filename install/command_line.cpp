// command_line.cpp — reads the command tail and the program's own path out of its PSP and environment.
#include "install/command_line.h"

#include "platform/platform.h"

namespace {

constexpr uint16_t TailCountOffset = 0x80;
constexpr uint16_t TailTextOffset = 0x81;
constexpr uint16_t EnvironmentSegmentOffset = 0x2C;

// Copies the program's path, which DOS 3 and later place after the environment's closing double NUL.
void ReadProgramPath(uint16_t pspSegment, char* path) {
    path[0] = '\0';
    uint16_t environment = PeekWord(pspSegment, EnvironmentSegmentOffset);
    if (environment == 0) {
        return;
    }
    uint16_t offset = 0;
    while (PeekByte(environment, offset) != 0 || PeekByte(environment, offset + 1) != 0) {
        if (++offset >= 0x7FFF) {
            return;
        }
    }
    offset += 2;
    if (PeekWord(environment, offset) == 0) {
        return;
    }
    offset += 2;
    uint16_t length = 0;
    for (char c; length + 1 < ProgramPathBufferSize && (c = PeekByte(environment, offset + length)) != 0;) {
        path[length++] = c;
    }
    path[length] = '\0';
}

}  // namespace

void SplitCommandLine(uint16_t pspSegment, CommandLine& line) {
    ReadProgramPath(pspSegment, line.ProgramPath);
    line.Words[0] = line.ProgramPath;
    line.WordCount = 1;

    uint16_t length = PeekByte(pspSegment, TailCountOffset);
    if (length > CommandLineBufferSize - 1) {
        length = CommandLineBufferSize - 1;
    }
    CopyFromFar(line.Text, pspSegment, TailTextOffset, length);
    line.Text[length] = '\0';

    bool inWord = false;
    for (uint16_t i = 0; i < length; ++i) {
        char c = line.Text[i];
        // A NUL, which a program that runs us may pass, can belong to no word: each word ends at its first one.
        if (c == ' ' || c == '\t' || c == '\r' || c == '\0') {
            line.Text[i] = '\0';
            inWord = false;
        } else if (!inWord && line.WordCount < MaximumWords) {
            line.Words[line.WordCount++] = &line.Text[i];
            inWord = true;
        }
    }
    line.Words[line.WordCount] = nullptr;
}
