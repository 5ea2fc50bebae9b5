// main.cpp — the main routine of the install phase, entered from the start-up code.
#include "install/command_line.h"
#include "install/dos_version.h"
#include "install/install_loop.h"
#include "install/messages.h"
#include "install/output.h"
#include "install/setup.h"
#include "platform/platform.h"

namespace {

CommandLine StartCommandLine;

}  // namespace

extern "C" void StartProgram() {
    SplitCommandLine(ProgramPsp, StartCommandLine);
    PrintLine(BannerLine);
    PrintLine(NoticeLine);
    RequireDosVersion();
    SetUp(StartCommandLine.WordCount, StartCommandLine.Words);
    RunInstall();
}
