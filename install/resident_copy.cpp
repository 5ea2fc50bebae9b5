// resident_copy.cpp — the status query of the installed check, and what its answer says about the resident copy.
#include "install/resident_copy.h"

#include "install/messages.h"
#include "install/output.h"
#include "resident/install_check.h"

uint16_t FindResidentCopy() {
    MultiplexAnswer answer = MultiplexQuery(InstallCheckFunction, StatusQueryValue);
    if (answer.Al != InstallCheckFunction) {
        PrintLine(ErrorNotInstalled);
        ErrorExit();
    }
    // A copy from before the status query answers the check but leaves BX at 0.
    if (answer.Bx == 0 || answer.Cx != ResidentLayoutVersion()) {
        PrintLine(ErrorOtherLayout);
        ErrorExit();
    }
    return answer.Bx;
}
