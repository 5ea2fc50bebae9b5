// options.h — the command-line options, their table and the parser that fills in which ones were given.
#pragma once

#include <stdint.h>

struct OptionEntry {
    char Letter;           // the option letter, lower case
    uint8_t Slot;          // table position that receives this option's Present and Value
    const char* HelpText;  // help listing line; empty for hidden options
    uint8_t Required;      // the option must be given
    uint8_t HelpAndStop;   // meeting it ends parsing with the help result
    uint8_t Hidden;        // left out of the help listing
    uint8_t StandsAlone;   // given, it needs no required option: it works on the resident copy instead
    uint8_t Present;       // result: the option whose Slot names this position was given
    const char* Value;     // result: the character after that option's letter in its word
};

constexpr int16_t OptionCount = 10;

// Result positions: where each option's Present and Value are recorded.
enum OptionResult : uint8_t {
    HelpOption = 0,             // /?
    ExtendedMemoryOption = 1,   // /x
    ProgramListOption = 2,      // /f
    KeepCapturedOption = 3,     // /z
    PagingDirectoryOption = 4,  // /d
    RestoreScreenOption = 5,    // /r
    KeepVideoModeOption = 6,    // /v
    HotkeyOption = 7,           // /h
    StatusOption = 8,           // /s
    UnloadOption = 9,           // /u
};

enum ParseResult : int16_t { OptionsValid = 0, OptionInvalid = 1, OptionMissing = 2, OptionHelp = 3 };

extern OptionEntry OptionTable[OptionCount];
extern const char OptionLeadIns[];

int16_t ParseOptions(int16_t argumentCount, char* const* arguments, OptionEntry* table, int16_t entryCount,
                     const char* leadIns);
void ListOptions(const OptionEntry* table, int16_t entryCount);

// Whether the option with the given result position was given, and its value.
bool OptionPresent(OptionResult position);
const char* OptionValue(OptionResult position);
