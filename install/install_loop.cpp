// install_loop.cpp — captures every program of the name list into the paging file and goes resident.
#include "install/install_loop.h"

#include "core/letters.h"
#include "core/program_table.h"
#include "core/settings.h"
#include "install/capture.h"
#include "install/extended_store.h"
#include "install/hooks.h"
#include "install/messages.h"
#include "install/options.h"
#include "install/output.h"
#include "install/program_list.h"
#include "install/setup.h"
#include "install/upper_memory.h"
#include "platform/platform.h"
#include "popup/share_guard.h"
#include "resident/stay_resident.h"
#include "swap/paging_file.h"
#include "swap/store.h"

namespace {

constexpr uint16_t EnvironmentSegmentOffset = 0x2C;
constexpr uint16_t HandleTableSegmentOffset = 0x36;  // the segment word of the PSP's far pointer to its handle table
constexpr uint16_t BlockOwnerOffset = 1;
constexpr uint16_t BlockNameOffset = 8;
constexpr char BlockName[8] = {'P', 'A', 'G', 'E', 'D', 'O', 'C', 'K'};
constexpr uint16_t SavedTerminateVectorOffset = 0x0A;  // the PSP's copies of vectors 22h, 23h and 24h, in order

// Where the resident part runs: an upper memory block, or our own segment.
uint16_t ResidentSegment;
AllocationSettings Allocation;
// The prefix of every captured program that /z keeps resident, so that a failed install can free them again.
uint16_t KeptPrograms[MaximumPrograms];
// The paging file means nothing without the resident copy that wrote it: a failed install deletes it again.
bool PagingFileCreated;
uint16_t PagingFileHandle;  // 0, standard input, until the file is open

void ReleaseKeptPrograms() {
    if (OptionPresent(KeepCapturedOption)) {
        for (int16_t k = 0; k < ProgramCount; ++k) {
            ReleaseBlocks(KeptPrograms[k]);
        }
    }
}

// Takes everything the install set up out again and ends with the error exit.
[[noreturn]] void AbandonInstall() {
    ReleaseKeptPrograms();
    CloseExtendedStore();
    // The file is closed before it goes: a DOS with SHARE refuses to delete an open file, and one without would
    // write the directory entry of the deleted file back when it closes the handle at our exit.
    if (PagingFileHandle != 0) {
        DosClose(PagingFileHandle);
    }
    if (PagingFileCreated) {
        DosDelete(PagingFilePath);
    }
    UnhookInterrupts();
    if (ResidentSegment != DataSegment()) {
        ReturnUpperBlock(ResidentSegment);
    }
    RestoreAllocation(Allocation);
    ErrorExit();
}

[[noreturn]] void FailInstall(const char* line) {
    PrintLine(line);
    AbandonInstall();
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
    PagingFileCreated = true;
    DosResult opened = DosOpen(PagingFilePath, ReadWriteAccess | NotInherited);
    if (opened.Failed) {
        FailInstall(ErrorCannotInstall);
    }
    PagingFileHandle = opened.Value;
    return opened.Value;
}

void CopyLowerCaseName(char* name, const char* programName) {
    uint16_t i = 0;
    for (; programName[i] != '\0' && i + 1 < ProgramNameSize; ++i) {
        name[i] = LowerCaseLetter(programName[i]);
    }
    name[i] = '\0';
}

// DOS puts vectors 22h to 24h back from a program's PSP when it ends, and EXEC filled that PSP with the return into
// the install and our own break and critical-error handlers: a captured table gets the three that DOS gave Pagedock
// instead, as any program run from the same prompt has them.
void GiveDosTerminateVectors(VectorSnapshot& table) {
    CopyFromFar(&table.Vectors[0x22], ProgramPsp, SavedTerminateVectorOffset, 3 * sizeof(FarPointer));
}

// The pop-ups compare the file with these before they move anything.
int16_t RecordPagingFile(uint16_t handle) {
    int16_t read = ReadSlot(handle, ScreenAreaSize, WorkVectors, 0, 0);
    PagingFileLength = SlotFileLength;
    PagingFileCheck = SlotCheck;
    return read;
}

// Function 4Bh runs any other file, a batch file or a document, as if it were a .COM image.
bool NamesProgramFile(const char* path) {
    uint16_t length = 0;
    while (path[length] != '\0') {
        ++length;
    }
    if (length < 4 || path[length - 4] != '.') {
        return false;
    }
    char extension[3];
    for (uint16_t k = 0; k < 3; ++k) {
        extension[k] = LowerCaseLetter(path[length - 3 + k]);
    }
    return (extension[0] == 'c' && extension[1] == 'o' && extension[2] == 'm') ||
           (extension[0] == 'e' && extension[1] == 'x' && extension[2] == 'e');
}

void ReportNotRun(const char* programPath) {
    PrintLine(ErrorProgramNotFound);
    PrintLine(programPath);
}

// Whether swapping entry in would overwrite the resident part: its swap region runs into the block that stays.
bool CoversResidentPart(const ProgramEntry& entry) {
    uint32_t regionEnd = static_cast<uint32_t>(entry.EndSegment) + SwapExtraParagraphs;
    uint32_t residentHeader = static_cast<uint32_t>(ResidentSegment) - 1;
    return entry.ImageSegment < residentHeader + ProgramResidentParagraphs + 1 && residentHeader < regionEnd;
}

// Whether the wait stack above entry's image would lie beyond the memory DOS manages, in the BIOS data or video memory.
bool RunsPastMemoryTop(const ProgramEntry& entry) {
    return static_cast<uint32_t>(entry.EndSegment) + SwapExtraParagraphs > MemoryTop(entry.ImageSegment);
}

// The resident part stays in the upper memory block: it gets its final state, the block takes the program's name
// and owner, its copy of the PSP becomes the current one, and the install's own block goes.
[[noreturn]] void MoveResidentPart() {
    uint16_t ownSegment = DataSegment();
    DisableInterrupts();
    CopyFarToFar(ResidentSegment, ownSegment, static_cast<uint16_t>(ProgramResidentParagraphs * 16));
    PokeWord(ResidentSegment, NearOffset(&ProgramPsp), ResidentSegment);
    EnableInterrupts();
    PokeWord(ResidentSegment, HandleTableSegmentOffset, ResidentSegment);
    uint16_t header = static_cast<uint16_t>(ResidentSegment - 1);
    PokeWord(header, BlockOwnerOffset, ResidentSegment);
    for (uint16_t k = 0; k < sizeof BlockName; ++k) {
        PokeByte(header, static_cast<uint16_t>(BlockNameOffset + k), static_cast<uint8_t>(BlockName[k]));
    }
    DosSetCurrentPsp(ResidentSegment);
    StayResident(ResidentSegment, ownSegment, ProgramResidentParagraphs);
}

}  // namespace

void RunInstall() {
    uint16_t upper = ReserveUpperBlock(ProgramResidentParagraphs, Allocation);
    ResidentSegment = upper != 0 ? upper : DataSegment();
    HookInterrupts(HotkeyScanCode, ResidentSegment);
    SaveVectors(InstallVectors);
    FirstBlockHeader = FirstMemoryBlock();
    ShareLoadedFirst = Multiplex(ShareFunction, 0) == ShareInstalled;
    // Without a driver, or without enough extended memory, /x gives way to the paging file without a word.
    bool extended = OptionPresent(ExtendedMemoryOption) && OpenExtendedStore();
    uint16_t handle = extended ? StoreBlockHandle : CreatePagingFile();
    NextSlotOffset = ScreenAreaSize;
    ProgramCount = 0;
    uint16_t largestImage = 0;

    char programPath[ProgramPathSize];
    char commandTail[CommandTailSize];
    char programName[ProgramNameSize];
    while (ProgramCount < MaximumPrograms) {
        int16_t read = ReadNextProgram(programPath, commandTail, programName);
        if (read == ListUnreadable) {
            AbandonInstall();
        }
        if (read == ListEnd) {
            break;
        }
        if (read == EntryTooLong || !NamesProgramFile(programPath)) {
            ReportNotRun(programPath);
            continue;
        }
        ProgramEntry& entry = ProgramTable[ProgramCount];
        CopyLowerCaseName(entry.Name, programName);
        NoteResidentPrograms();
        if (RunProgram(programPath, commandTail) != 0) {
            ReportNotRun(programPath);
            continue;
        }
        DosInputStatus();
        uint16_t psp = 0;
        uint16_t imageSegment = 0;
        uint16_t endSegment = 0;
        int16_t found = FindOwnedBlocks(psp, imageSegment, endSegment);
        entry.ImageSegment = imageSegment;
        entry.EndSegment = endSegment;
        if (found == NoProgramLeft) {
            PrintLine(ErrorNotResident);
            continue;
        }
        if (found == ProgramSplit || CoversResidentPart(entry) || RunsPastMemoryTop(entry)) {
            PrintLine(ErrorCannotSwap);
            LoadVectors(InstallVectors);
            ReleaseBlocks(psp);
            continue;
        }
        entry.Paragraphs = static_cast<uint16_t>(entry.EndSegment - entry.ImageSegment);
        if (entry.Paragraphs > largestImage) {
            largestImage = entry.Paragraphs;
        }
        entry.SlotOffset = NextSlotOffset;
        NextSlotOffset += static_cast<uint32_t>(entry.Paragraphs) * 16 + sizeof(VectorSnapshot);
        SaveVectors(WorkVectors);
        GiveDosTerminateVectors(WorkVectors);
        LoadVectors(InstallVectors);
        if (WriteSlot(handle, entry.SlotOffset, WorkVectors, entry.ImageSegment, entry.Paragraphs) != 0) {
            PrintLine(ErrorSlotDiskFull);
            ReleaseBlocks(psp);
            AbandonInstall();
        }
        KeptPrograms[ProgramCount] = psp;
        if (!OptionPresent(KeepCapturedOption)) {
            ReleaseBlocks(psp);
        }
        ++ProgramCount;
    }

    if (ProgramCount == 0) {
        FailInstall(ErrorNothingLoaded);
    }
    // Claims the disk space of the largest swap now; these bytes are never read back.
    uint16_t firstImage = ProgramTable[0].ImageSegment;
    uint16_t scratchParagraphs = static_cast<uint16_t>(largestImage + SwapExtraParagraphs);
    if (WriteSlot(handle, NextSlotOffset, WorkVectors, firstImage, scratchParagraphs) != 0) {
        FailInstall(ErrorScratchDiskFull);
    }
    if (extended) {
        FitExtendedStore(NextSlotOffset + sizeof(VectorSnapshot) + static_cast<uint32_t>(scratchParagraphs) * 16);
    }
    if (RecordPagingFile(handle) != 0) {
        FailInstall(ErrorScratchDiskFull);
    }
    if (extended) {
        HookXmsDriver(ResidentSegment);
    } else {
        DosClose(handle);
    }
    GoResident();
}

void GoResident() {
    // The environment is of no use to a resident program; the PSP no longer names it.
    uint16_t environment = PeekWord(ProgramPsp, EnvironmentSegmentOffset);
    PokeWord(ProgramPsp, EnvironmentSegmentOffset, 0);
    if (environment != 0) {
        DosFreeMemory(environment);
    }
    RestoreAllocation(Allocation);
    if (ResidentSegment != DataSegment()) {
        MoveResidentPart();
    }
    // A copy that swaps through the paging file gives back the program table's unused entries and the extended part
    // behind them.
    uint16_t kept = ProgramResidentParagraphs;
    if (!StoreInExtendedMemory) {
        uint32_t tableUsed = static_cast<uint32_t>(ProgramCount) * sizeof(ProgramEntry);
        kept = static_cast<uint16_t>((ProgramTailOffset + tableUsed + 15) / 16);
    }
    StayResident(ResidentSegment, 0, kept);
}
