// capture_tool.cpp — CAPTURE.COM: runs one program, captures it into a slot file and releases it, recording each step.
//
// CAPTURE <program> runs the program with an empty command tail, finds the memory it left resident, writes that
// memory with the program's vector table into SLOT.BIN at offset 0, puts the table from before the run back and
// frees the memory. It prints the image and end segments, the paragraph count and the slot file's length, and
// writes for the host to compare:
//   CHAIN0.BIN, CHAIN1.BIN, CHAIN2.BIN  the memory control block chain before the run, with the program resident,
//                                       and after the release: per block its header segment word and its 16 bytes
//   VECTORS0.BIN, VECTORS2.BIN          the vector table before the run and after the release
//   IMAGE.BIN                           the image as read from memory before the release, byte by byte
// Return codes: 0 captured, 1 usage, 2 not run, 3 not resident, 4 a file could not be written.
#include "install/capture.h"
#include "install/command_line.h"
#include "install/output.h"
#include "platform/platform.h"
#include "swap/paging_file.h"
#include "swap/vectors.h"

namespace {

constexpr uint16_t HeaderBytes = 16;
constexpr uint16_t LongestChain = 256;
constexpr uint16_t CopyBufferSize = 512;

CommandLine ToolCommandLine;
VectorSnapshot VectorsBefore;
uint8_t CopyBuffer[CopyBufferSize];
const char EmptyTail[] = {1, ' ', '\r', '\0'};

[[noreturn]] void Fail(const char* text, uint8_t returnCode) {
    PrintLine(text);
    DosTerminate(returnCode);
}

uint16_t CreateFile(const char* path) {
    DosResult created = DosCreate(path, 0);
    if (created.Failed) {
        Fail("CAPTURE: can't create a record file", 4);
    }
    return created.Value;
}

void Put(uint16_t handle, const void* data, uint16_t length) {
    if (WriteNear(handle, data, length) != 0) {
        Fail("CAPTURE: can't write a record file", 4);
    }
}

// The chain as DOS reports it, walked here on its own terms: up to 'Z', a header of another type, or
// LongestChain blocks.
void RecordChain(const char* path) {
    uint16_t handle = CreateFile(path);
    FarPointer lists = DosListOfLists();
    uint16_t segment = PeekWord(lists.Segment, static_cast<uint16_t>(lists.Offset - 2));
    for (uint16_t count = 0; count < LongestChain; ++count) {
        uint8_t header[HeaderBytes];
        CopyFromFar(header, segment, 0, HeaderBytes);
        Put(handle, &segment, sizeof segment);
        Put(handle, header, HeaderBytes);
        uint32_t next = static_cast<uint32_t>(segment) + PeekWord(segment, 3) + 1;
        if (header[0] != 'M' || next > 0xFFFF) {
            break;
        }
        segment = static_cast<uint16_t>(next);
    }
    DosClose(handle);
}

void RecordLiveVectors(const char* path) {
    uint16_t handle = CreateFile(path);
    if (WriteFar(handle, 0, 0, sizeof(VectorSnapshot)) != 0) {
        Fail("CAPTURE: can't write a record file", 4);
    }
    DosClose(handle);
}

// Copies the image out of memory one byte at a time, by a different road than the slot transfer takes.
void RecordImage(const char* path, uint16_t segment, uint16_t paragraphs) {
    uint16_t handle = CreateFile(path);
    for (uint16_t paragraph = 0; paragraph < paragraphs; paragraph += CopyBufferSize / 16) {
        uint16_t count = paragraphs - paragraph < CopyBufferSize / 16 ? paragraphs - paragraph : CopyBufferSize / 16;
        for (uint16_t k = 0; k < count * 16; ++k) {
            CopyBuffer[k] = PeekByte(static_cast<uint16_t>(segment + paragraph + k / 16), k % 16);
        }
        Put(handle, CopyBuffer, static_cast<uint16_t>(count * 16));
    }
    DosClose(handle);
}

uint32_t WriteSlotFile(const char* path, uint16_t segment, uint16_t paragraphs) {
    uint16_t handle = CreateFile(path);
    if (WriteSlot(handle, 0, WorkVectors, segment, paragraphs) != 0) {
        Fail("CAPTURE: can't write the slot", 4);
    }
    SeekResult end = DosSeek(handle, SeekFromEnd, 0);
    DosClose(handle);
    return end.Failed ? 0 : end.Position;
}

// Copies text to line with a NUL after it; returns where the NUL lies.
char* AppendText(char* line, const char* text) {
    while (*text != '\0') {
        *line++ = *text++;
    }
    *line = '\0';
    return line;
}

// A line of label and value: four hexadecimal digits and h, or decimal.
void PrintHex(const char* label, uint16_t value) {
    static const char Digits[] = "0123456789ABCDEF";
    char line[40];
    char* end = AppendText(line, label);
    for (int shift = 12; shift >= 0; shift -= 4) {
        *end++ = Digits[(value >> shift) & 0xF];
    }
    AppendText(end, "h");
    PrintLine(line);
}

void PrintDecimal(const char* label, uint32_t value) {
    char digits[11];
    uint16_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    char line[40];
    char* end = AppendText(line, label);
    while (count > 0) {
        *end++ = digits[--count];
    }
    *end = '\0';
    PrintLine(line);
}

}  // namespace

extern "C" void StartProgram() {
    SplitCommandLine(ProgramPsp, ToolCommandLine);
    if (ToolCommandLine.WordCount != 2) {
        Fail("usage: CAPTURE <program>", 1);
    }
    const char* program = ToolCommandLine.Words[1];

    SaveVectors(VectorsBefore);
    RecordChain("CHAIN0.BIN");
    RecordLiveVectors("VECTORS0.BIN");

    NoteResidentPrograms();
    if (RunProgram(program, EmptyTail) != 0) {
        Fail("CAPTURE: the program could not be run", 2);
    }
    uint16_t psp = 0;
    uint16_t imageSegment = 0;
    uint16_t endSegment = 0;
    if (FindOwnedBlocks(psp, imageSegment, endSegment) != ProgramFound) {
        LoadVectors(VectorsBefore);
        Fail("CAPTURE: the program did not stay resident", 3);
    }
    SaveVectors(WorkVectors);
    LoadVectors(VectorsBefore);
    uint16_t paragraphs = static_cast<uint16_t>(endSegment - imageSegment);

    RecordChain("CHAIN1.BIN");
    RecordImage("IMAGE.BIN", imageSegment, paragraphs);
    uint32_t slotLength = WriteSlotFile("SLOT.BIN", imageSegment, paragraphs);
    ReleaseBlocks(psp);
    RecordChain("CHAIN2.BIN");
    RecordLiveVectors("VECTORS2.BIN");

    PrintHex("image segment ", imageSegment);
    PrintHex("end segment ", endSegment);
    PrintDecimal("paragraphs ", paragraphs);
    PrintDecimal("slot file length ", slotLength);
    DosTerminate(0);
}
