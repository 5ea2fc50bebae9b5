// output.cpp — writes install-phase lines to standard output and ends the program on a fatal error.
#include "install/output.h"

#include "install/messages.h"
#include "platform/platform.h"

namespace {

uint16_t TextLength(const char* text) {
    uint16_t length = 0;
    while (text[length] != '\0') {
        ++length;
    }
    return length;
}

}  // namespace

int16_t PrintLine(const char* text) {
    static const char LineEnd[] = {'\r', '\n'};
    DosWrite(StandardOutput, text, TextLength(text));
    DosWrite(StandardOutput, LineEnd, sizeof LineEnd);
    return 0;
}

void PrintHelpHint() {
    PrintLine(HelpHintLine);
}

void ErrorExit() {
    PrintHelpHint();
    DosTerminate(1);
}
