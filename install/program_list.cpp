// program_list.cpp — the program name list reader: byte classes, the four reading states and the command tail.
#include "install/program_list.h"

#include "core/program_table.h"
#include "install/messages.h"
#include "install/options.h"
#include "install/output.h"
#include "platform/platform.h"

uint32_t ListOffset;

namespace {

constexpr uint8_t CarriageReturn = 0x0D;
constexpr uint16_t FirstParameterByte = 2;

enum ByteClass : uint8_t { EntryEndByte, BlankByte, TextByte };

// CR ends an entry; 00h-20h and 80h-FFh are blanks (tab, LF and Ctrl-Z among them); 21h-7Fh are text.
ByteClass Classify(uint8_t byte) {
    if (byte == CarriageReturn) {
        return EntryEndByte;
    }
    return (byte <= 0x20 || byte >= 0x80) ? BlankByte : TextByte;
}

enum ReadingState : uint8_t { BeforePath = 0, InPath = 1, BeforeParameters = 2, InParameters = 3 };

// One entry as it is being read, with the bounds of the caller's buffers.
struct Entry {
    char* Path;
    char* Tail;
    uint16_t PathLength;
    uint16_t ParameterCount;
    bool TooLong;
};

void AppendPath(Entry& entry, uint8_t byte) {
    if (entry.PathLength < ProgramPathSize - 1) {
        entry.Path[entry.PathLength++] = static_cast<char>(byte);
    } else {
        entry.TooLong = true;
    }
}

void AppendParameter(Entry& entry, uint8_t byte) {
    if (entry.ParameterCount < MaximumParameterBytes) {
        entry.Tail[FirstParameterByte + entry.ParameterCount++] = static_cast<char>(byte);
    } else {
        entry.TooLong = true;
    }
}

ReadingState Advance(ReadingState state, Entry& entry, uint8_t byte) {
    bool text = Classify(byte) == TextByte;
    switch (state) {
        case BeforePath:
            if (!text) {
                return BeforePath;
            }
            AppendPath(entry, byte);
            return InPath;
        case InPath:
            if (!text) {
                return BeforeParameters;
            }
            AppendPath(entry, byte);
            return InPath;
        case BeforeParameters:
            if (!text) {
                return BeforeParameters;
            }
            AppendParameter(entry, byte);
            return InParameters;
        case InParameters:
            AppendParameter(entry, byte);
            return InParameters;
    }
    return state;
}

// The text after the path's last backslash, or the whole path when it has none.
const char* NamePart(const char* path, uint16_t length) {
    for (uint16_t k = length; k > 0; --k) {
        if (path[k - 1] == '\\') {
            return path + k;
        }
    }
    return path;
}

int16_t CompleteEntry(Entry& entry, char* programName) {
    entry.Path[entry.PathLength] = '\0';
    const char* name = NamePart(entry.Path, entry.PathLength);
    uint16_t nameLength = static_cast<uint16_t>(entry.Path + entry.PathLength - name);
    if (entry.TooLong || nameLength > ProgramNameSize - 1) {
        return EntryTooLong;
    }
    entry.Tail[0] = static_cast<char>(entry.ParameterCount + 1);
    entry.Tail[1] = ' ';
    entry.Tail[FirstParameterByte + entry.ParameterCount] = static_cast<char>(CarriageReturn);
    entry.Tail[FirstParameterByte + entry.ParameterCount + 1] = '\0';
    for (uint16_t k = 0; k <= nameLength; ++k) {
        programName[k] = name[k];
    }
    return EntryRead;
}

// Reads up to the CR that ends the next entry; the file is open and positioned at ListOffset.
int16_t ReadEntry(uint16_t handle, char* programPath, char* commandTail, char* programName) {
    Entry entry = {programPath, commandTail, 0, 0, false};
    ReadingState state = BeforePath;
    for (;;) {
        uint8_t byte;
        DosResult read = DosRead(handle, &byte, 1);
        if (read.Failed || read.Value != 1) {
            return ListEnd;
        }
        ++ListOffset;
        if (Classify(byte) == EntryEndByte) {
            return entry.PathLength == 0 ? static_cast<int16_t>(ListEnd) : CompleteEntry(entry, programName);
        }
        state = Advance(state, entry, byte);
    }
}

}  // namespace

int16_t ReadNextProgram(char* programPath, char* commandTail, char* programName) {
    DosResult opened = DosOpen(OptionValue(ProgramListOption), ReadWriteAccess);
    if (opened.Failed) {
        PrintLine(ErrorCannotOpenList);
        return ListUnreadable;
    }
    uint16_t handle = opened.Value;
    int16_t result = ListUnreadable;
    if (!DosSeek(handle, SeekFromStart, ListOffset).Failed) {
        result = ReadEntry(handle, programPath, commandTail, programName);
    }
    DosClose(handle);
    return result;
}
