// setup.cpp — the first stage of the install: options, installed check, paging file path, screen and hotkey.
#include "install/setup.h"

#include "install/attributes.h"
#include "install/messages.h"
#include "install/options.h"
#include "install/output.h"
#include "install/status.h"
#include "install/unload.h"
#include "platform/platform.h"
#include "resident/install_check.h"
#include "screen/colours.h"

namespace {

const char PagingFileName[] = "\\pdck0000.dat";
constexpr uint8_t AltScanCode = 0x38;
constexpr uint8_t BreakCodeBit = 0x80;

// The handler takes the low byte as the make code of the key held with Alt: 00h is no key, 38h is Alt itself, and
// 80h to FFh are break codes, which no key press ever sends.
bool CanBeHotkey(int16_t scanCode) {
    uint8_t code = static_cast<uint8_t>(scanCode);
    return code != 0 && code != AltScanCode && (code & BreakCodeBit) == 0;
}

// /s and /u work on the resident copy and take no other option.
bool StandsAloneAsGiven() {
    int16_t given = 0;
    for (int16_t k = 0; k < OptionCount; ++k) {
        given = static_cast<int16_t>(given + OptionTable[k].Present);
    }
    return given == 1;
}

}  // namespace

int16_t BuildPagingFilePath(char* path, char driveLetter, const char* directoryValue) {
    path[0] = driveLetter;
    path[1] = ':';
    uint16_t length = 2;
    if (directoryValue != nullptr) {
        const char* source = directoryValue;
        if (source[0] != '\0' && source[1] == ':') {
            path[0] = source[0];
            source += 2;
        }
        for (; *source != '\0' && *source != '/'; ++source) {
            if (length + sizeof PagingFileName >= PagingFilePathSize) {
                return -1;
            }
            path[length++] = *source;
        }
    }
    // A directory given with its closing backslash, such as B:\, takes the name without a second one: MS-DOS
    // refuses a doubled backslash.
    const char* name = PagingFileName;
    if (path[length - 1] == '\\') {
        ++name;
    }
    for (; *name != '\0'; ++name) {
        path[length++] = *name;
    }
    path[length] = '\0';
    return 0;
}

int16_t ParseHotkeyNumber(const char* value) {
    bool negative = false;
    if (*value == '-' || *value == '+') {
        negative = (*value == '-');
        ++value;
    }
    uint16_t number = 0;
    for (; *value >= '0' && *value <= '9'; ++value) {
        number = static_cast<uint16_t>(number * 10 + (*value - '0'));
    }
    if (negative) {
        number = static_cast<uint16_t>(0 - number);
    }
    return static_cast<int16_t>(number);
}

void SetUp(int16_t argumentCount, char* const* arguments) {
    switch (ParseOptions(argumentCount, arguments, OptionTable, OptionCount, OptionLeadIns)) {
        case OptionInvalid:
            PrintLine(ErrorInvalidParameter);
            ErrorExit();
        case OptionMissing:
            PrintLine(ErrorListMissing);
            ErrorExit();
        case OptionHelp:
            PrintLine(HelpFormatLine);
            ListOptions(OptionTable, OptionCount);
            DosTerminate(0);
        default:
            break;
    }
    if (OptionPresent(StatusOption) || OptionPresent(UnloadOption)) {
        if (!StandsAloneAsGiven()) {
            PrintLine(ErrorInvalidParameter);
            ErrorExit();
        }
        if (OptionPresent(StatusOption)) {
            ShowStatus();
        }
        Unload();
    }

    // A /d value too long for the path and a /h value that no key sends are a bad command line, reported before
    // the installed check.
    const char* directory = OptionPresent(PagingDirectoryOption) ? OptionValue(PagingDirectoryOption) : nullptr;
    char driveLetter = static_cast<char>('a' + DosCurrentDrive());
    HotkeyScanCode = OptionPresent(HotkeyOption) ? ParseHotkeyNumber(OptionValue(HotkeyOption)) : DefaultHotkeyScanCode;
    if (BuildPagingFilePath(PagingFilePath, driveLetter, directory) != 0 || !CanBeHotkey(HotkeyScanCode)) {
        PrintLine(ErrorInvalidParameter);
        ErrorExit();
    }

    // The answering side looks at AH only; AL = 0 keeps a missing answer from reading as installed.
    if (Multiplex(InstallCheckFunction, 0) == InstallCheckFunction) {
        PrintLine(ErrorAlreadyInstalled);
        ErrorExit();
    }

    ScreenSegment = VideoSegment();
    InitAttributes();

    RestoreScreen = OptionPresent(RestoreScreenOption);
    KeepVideoMode = OptionPresent(KeepVideoModeOption);
}
