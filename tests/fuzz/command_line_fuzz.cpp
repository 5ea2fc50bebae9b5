// command_line_fuzz.cpp — SplitCommandLine over an arbitrary command tail and environment in the simulated memory.
#include <string.h>

#include "fuzz_input.h"
#include "install/command_line.h"
#include "platform/sim/sim.h"

namespace {

constexpr uint16_t Psp = 0x0800;
constexpr uint16_t Environment = 0x0700;  // 4 KB below the PSP, so that a long scan runs into it

bool Inside(const char* pointer, const char* buffer, size_t size) {
    return pointer >= buffer && pointer < buffer + size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Reset();
    FuzzInput input(data, size);
    // The PSP's tail (count byte and 127 bytes) first, then the environment pointer: 0, ours, or any segment.
    std::vector<uint8_t> tail(0x80);
    for (uint8_t& byte : tail) {
        byte = input.Byte();
    }
    sim::WriteBytes(Psp, 0x80, tail);
    uint8_t choice = input.Byte();
    uint16_t environment = choice < 0x40 ? 0 : choice < 0xC0 ? Environment : input.Word();
    sim::WriteBytes(Psp, 0x2C, {static_cast<uint8_t>(environment), static_cast<uint8_t>(environment >> 8)});
    std::vector<uint8_t> variables;
    while (!input.Empty()) {
        variables.push_back(input.Byte());
    }
    if (environment != 0 && !variables.empty()) {
        sim::WriteBytes(environment, 0, variables);
    }

    CommandLine* line = new CommandLine;
    memset(line, 0x5A, sizeof *line);
    SplitCommandLine(Psp, *line);

    FUZZ_CHECK(line->WordCount >= 1 && line->WordCount <= MaximumWords);
    FUZZ_CHECK(line->Words[0] == line->ProgramPath);
    FUZZ_CHECK(memchr(line->ProgramPath, '\0', sizeof line->ProgramPath) != nullptr);
    FUZZ_CHECK(memchr(line->Text, '\0', sizeof line->Text) != nullptr);
    FUZZ_CHECK(line->Words[line->WordCount] == nullptr);
    for (int16_t k = 1; k < line->WordCount; ++k) {
        const char* word = line->Words[k];
        FUZZ_CHECK(Inside(word, line->Text, sizeof line->Text));
        FUZZ_CHECK(*word != '\0' && *word != ' ' && *word != '\t' && *word != '\r');
        FUZZ_CHECK(k == 1 || word > line->Words[k - 1] + strlen(line->Words[k - 1]));
        for (const char* c = word; *c != '\0'; ++c) {
            FUZZ_CHECK(*c != ' ' && *c != '\t' && *c != '\r');
        }
    }
    delete line;
    return 0;
}
