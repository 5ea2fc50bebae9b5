// install_loop.cpp — captures every program of the name list into the paging file and goes resident.
#include "install/install_loop.h"

#include "core/letters.h"
#include "core/program_table.h"
#include "install/capture.h"
#include "install/messages.h"
#include "install/options.h"
#include "install/output.h"
#include "install/program_list.h"
#include "install/setup.h"
#include "platform/platform.h"
#include "resident/hooks.h"
#include "swap/paging_file.h"

namespace {

[[noreturn]] void FailInstall(const char* line) {
    PrintLine(line);
    UnhookInterrupts();
    ErrorExit();
}

// Every program that the loop runs would inherit the handle that function 3Ch gives, and one that stays
// resident never gives it back: the file would stay open for good, its last writes unflushed. So the new
// file is closed at once and opened again with a handle that no child inherits.
uint16_t CreatePagingFile() {
    DosResult created = DosCreate(PagingFilePath, 0);
    if (created.Failed) {
        FailInstall(ErrorCannotInstall);
    }
    DosClose(created.Value);
    DosResult opened = DosOpen(PagingFilePath, ReadWriteAccess | NotInherited);
    if (opened.Failed) {
        FailInstall(ErrorCannotInstall);
    }
    return opened.Value;
}

void CopyLowerCaseName(char* name, const char* programName) {
    uint16_t i = 0;
    for (; programName[i] != '\0' && i + 1 < ProgramNameSize; ++i) {
        name[i] = LowerCaseLetter(programName[i]);
    }
    name[i] = '\0';
}

void ReportNotRun(const char* programPath) {
    PrintLine(ErrorProgramNotFound);
    PrintLine(programPath);
}

}  // namespace

void RunInstall() {
    HookInterrupts(HotkeyScanCode);
    SaveVectors(InstallVectors);
    uint16_t handle = CreatePagingFile();
    NextSlotOffset = ScreenAreaSize;
    ProgramCount = 0;
    uint16_t largestImage = 0;

    char programPath[ProgramPathSize];
    char commandTail[CommandTailSize];
    char programName[ProgramNameSize];
    while (ProgramCount < MaximumPrograms) {
        int16_t read = ReadNextProgram(programPath, commandTail, programName);
        if (read == ListUnreadable) {
            UnhookInterrupts();
            ErrorExit();
        }
        if (read == ListEnd) {
            break;
        }
        if (read == EntryTooLong) {
            ReportNotRun(programPath);
            continue;
        }
        ProgramEntry& entry = ProgramTable[ProgramCount];
        CopyLowerCaseName(entry.Name, programName);
        if (RunProgram(programPath, commandTail) != 0) {
            ReportNotRun(programPath);
            continue;
        }
        DosInputStatus();
        if (FindOwnedBlocks(entry.ImageSegment, entry.EndSegment) != 0) {
            PrintLine(ErrorNotResident);
            continue;
        }
        entry.Paragraphs = static_cast<uint16_t>(entry.EndSegment - entry.ImageSegment);
        if (entry.Paragraphs > largestImage) {
            largestImage = entry.Paragraphs;
        }
        entry.SlotOffset = NextSlotOffset;
        NextSlotOffset += static_cast<uint32_t>(entry.Paragraphs) * 16 + sizeof(VectorSnapshot);
        SaveVectors(WorkVectors);
        LoadVectors(InstallVectors);
        if (WriteSlot(handle, entry.SlotOffset, WorkVectors, entry.ImageSegment, entry.Paragraphs) != 0) {
            PrintLine(ErrorSlotDiskFull);
            ReleaseBlocks(entry.ImageSegment);
            UnhookInterrupts();
            ErrorExit();
        }
        if (!OptionPresent(KeepCapturedOption)) {
            ReleaseBlocks(entry.ImageSegment);
        }
        ++ProgramCount;
    }

    if (ProgramCount == 0) {
        FailInstall(ErrorNothingLoaded);
    }
    // Claims the disk space of the largest swap now; these bytes are never read back.
    uint16_t firstImage = ProgramTable[0].ImageSegment;
    if (WriteSlot(handle, NextSlotOffset, WorkVectors, firstImage, largestImage + SwapExtraParagraphs) != 0) {
        PrintLine(ErrorScratchDiskFull);
        ReleaseBlocks(firstImage);
        UnhookInterrupts();
        ErrorExit();
    }
    DosClose(handle);
    GoResident();
}

void GoResident() {
    UnlockPopups();
    DosKeepResident(0, ProgramResidentParagraphs);
}
