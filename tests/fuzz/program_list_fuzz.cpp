// program_list_fuzz.cpp — ReadNextProgram, call after call, over a program name list of arbitrary bytes.
#include <string.h>

#include <string>

#include "core/program_table.h"
#include "fuzz_input.h"
#include "install/options.h"
#include "install/program_list.h"
#include "platform/sim/sim.h"

namespace {

// Writes the fuzz bytes as the list file that the /f word names and calls ReadNextProgram until
// the list is used up, checking each result. ParseOptions must accept the fixed words before the
// first call, and ListOffset carries the position from one call to the next.
char ListOption[] = "/fc:\\tsr.lst";
char ProgramWord[] = "c:\\pagedock.com";
char* const Words[] = {ProgramWord, ListOption, nullptr};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Reset();
    sim::WriteFile("c:\\tsr.lst", std::string(reinterpret_cast<const char*>(data), size));
    FUZZ_CHECK(ParseOptions(2, Words, OptionTable, OptionCount, OptionLeadIns) == OptionsValid);
    ListOffset = 0;
    // Each buffer exactly as large as the reader is told, so that a byte past one shows.
    char* path = new char[ProgramPathSize];
    char* tail = new char[CommandTailSize];
    char* name = new char[ProgramNameSize];
    for (size_t call = 0; call <= size; ++call) {
        uint32_t before = ListOffset;
        int16_t result = ReadNextProgram(path, tail, name);
        FUZZ_CHECK(result == ListEnd || result == EntryRead || result == EntryTooLong);
        // Standing still is allowed only together with ListEnd, so a call that does not report the
        // end uses up at least one byte and size + 1 calls are enough.
        FUZZ_CHECK(ListOffset <= size && (ListOffset > before || (result == ListEnd && ListOffset == before)));
        if (result == EntryRead) {
            size_t pathLength = strnlen(path, ProgramPathSize);
            FUZZ_CHECK(pathLength > 0 && pathLength < ProgramPathSize);
            uint8_t count = static_cast<uint8_t>(tail[0]);
            // The count leaves out itself and the carriage return: with a count of 1 the tail is
            // 1, blank, carriage return, NUL.
            FUZZ_CHECK(count >= 1 && count <= MaximumParameterBytes + 1 && tail[1] == ' ');
            FUZZ_CHECK(tail[count + 1] == '\r' && tail[count + 2] == '\0');
            FUZZ_CHECK(strnlen(name, ProgramNameSize) < ProgramNameSize);
        }
        if (result == ListEnd && ListOffset >= size) {
            break;
        }
    }
    delete[] path;
    delete[] tail;
    delete[] name;
    return 0;
}
