// status.cpp — /s: reads the resident copy's table and settings and prints them, one line each.
#include "install/status.h"

#include "core/program_table.h"
#include "core/settings.h"
#include "install/line_text.h"
#include "install/messages.h"
#include "install/output.h"
#include "install/resident_copy.h"
#include "install/upper_memory.h"
#include "platform/platform.h"
#include "swap/store.h"

namespace {

// Reports on the resident copy without changing it. The resident variables named here supply only
// their offsets; the values are read from the copy's segment, which works because FindResidentCopy
// ends the program unless the layouts match. ShowStatus therefore gets the segment first, then
// prints store and hotkey, sums the program sizes while printing them, and sets the sum against
// the size of the copy's own block.
constexpr uint16_t BlockSizeOffset = 3;
constexpr uint16_t NameColumns = ProgramNameSize + 1;

void PrintStore(uint16_t segment) {
    LineText line;
    if (ReadResident(segment, StoreInExtendedMemory) != 0) {
        StartLine(line, StatusExtendedLine);
        // Rounds up to whole kilobytes: 1025 bytes are shown as 2 KB.
        AppendNumber(line, static_cast<int32_t>((ReadResident(segment, StoreBlockBytes) + 1023) / 1024));
        AppendText(line, StatusKilobytes);
    } else {
        char path[PagingFilePathSize];
        // ReadResident can't return an array, so the path is copied directly; the forced NUL
        // bounds AppendText whatever the copy holds.
        CopyFromFar(path, segment, NearOffset(PagingFilePath), sizeof path);
        path[PagingFilePathSize - 1] = '\0';
        StartLine(line, StatusFileLine);
        AppendText(line, path);
    }
    PrintLine(line.Text);
}

void PrintBytesLine(const char* text, int32_t bytes) {
    LineText line;
    StartLine(line, text);
    AppendNumber(line, bytes);
    AppendText(line, StatusBytes);
    PrintLine(line.Text);
}

// Prints "<letter>  <name>  <size> bytes" and returns the size.
uint32_t PrintProgram(uint16_t segment, int16_t k) {
    ProgramEntry entry;
    CopyFromFar(&entry, segment, static_cast<uint16_t>(NearOffset(ProgramTable) + k * sizeof(ProgramEntry)),
                sizeof entry);
    entry.Name[ProgramNameSize - 1] = '\0';
    char letter[] = {static_cast<char>('a' + k), ' ', ' ', '\0'};
    LineText line;
    StartLine(line, letter);
    AppendText(line, entry.Name);
    // Pads after the three characters of letter and blanks, so sizes line up and even the longest
    // name keeps two blanks behind it.
    while (line.Length < sizeof letter - 1 + NameColumns) {
        AppendText(line, " ");
    }
    // Widened before multiplying, as 5000 paragraphs are already 80000 bytes, too many for 16
    // bits.
    uint32_t bytes = static_cast<uint32_t>(entry.Paragraphs) * 16;
    AppendNumber(line, static_cast<int32_t>(bytes));
    AppendText(line, StatusBytes);
    PrintLine(line.Text);
    return bytes;
}

// The copy's block in conventional memory, header included; nothing when it lies in upper memory.
uint32_t KeptConventionalBytes(uint16_t segment) {
    if (segment >= UpperMemoryStart) {
        return 0;
    }
    // DOS keeps a block's header in the paragraph below it, with the size in paragraphs at offset
    // 3. That size leaves out the header, hence the 1 added: 1000 paragraphs give 16016 bytes.
    uint16_t paragraphs = PeekWord(static_cast<uint16_t>(segment - 1), BlockSizeOffset);
    return (static_cast<uint32_t>(paragraphs) + 1) * 16;
}

}  // namespace

void ShowStatus() {
    uint16_t segment = FindResidentCopy();
    PrintStore(segment);
    LineText line;
    StartLine(line, StatusHotkeyLine);
    // Shows the low byte, the part the handler compares: a stored -227 appears as 29.
    AppendNumber(line, static_cast<uint8_t>(ReadResident(segment, HotkeyScanCode)));
    PrintLine(line.Text);

    int16_t count = ReadResident(segment, ProgramCount);
    // Keeps the loop inside the table if the copy's count is too high.
    if (count > MaximumPrograms) {
        count = MaximumPrograms;
    }
    uint32_t needed = 0;
    for (int16_t k = 0; k < count; ++k) {
        needed += PrintProgram(segment, k);
    }
    uint32_t kept = KeptConventionalBytes(segment);
    PrintBytesLine(StatusNeedLine, static_cast<int32_t>(needed));
    PrintBytesLine(StatusKeepsLine, static_cast<int32_t>(kept));
    // The unsigned difference wraps and the cast makes it negative when the copy keeps more than
    // the programs need: 4000 less 6000 prints -2000.
    PrintBytesLine(StatusSavedLine, static_cast<int32_t>(needed - kept));
    DosTerminate(0);
}
