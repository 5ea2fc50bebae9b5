// xmsfree_tool.cpp — XMSFREE.COM: prints the largest free extended memory block in KB, for the /x tests.
//
// Prints "xms free <KB>" when an XMS driver answers, "no xms" when none does. Return code 0, or 1 without a driver.
#include "install/line_text.h"
#include "install/output.h"
#include "platform/platform.h"

extern "C" void StartProgram() {
    if (!FindXmsDriver()) {
        PrintLine("no xms");
        DosTerminate(1);
    }
    LineText line;
    StartLine(line, "xms free ");
    AppendNumber(line, XmsLargestFree());
    PrintLine(line.Text);
    DosTerminate(0);
}
