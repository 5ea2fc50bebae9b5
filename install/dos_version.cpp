// dos_version.cpp — ends the program with one line on a DOS older than 3.1.
#include "install/dos_version.h"

#include "install/messages.h"
#include "install/output.h"
#include "platform/platform.h"

void RequireDosVersion() {
    if (DosVersion() < OldestDosVersion) {
        PrintLine(ErrorDosTooOld);
        DosTerminate(1);
    }
}
