// setup_fuzz.cpp — ParseOptions and SetUp over arbitrary command-line words, /d and /h values included.
#include <string.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "fuzz_input.h"
#include "install/command_line.h"
#include "install/options.h"
#include "install/setup.h"
#include "platform/sim/sim.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sim::Reset();
    FuzzInput input(data, size);
    sim::Pc().InstalledCopy = (input.Byte() & 1) != 0;
    sim::Pc().CurrentDrive = static_cast<uint8_t>(input.Byte() % 26);
    // Words split at line ends, each its own allocation so that reading past one shows; word 0 is the program.
    std::vector<std::string> words{"c:\\pagedock.com"};
    std::string word;
    while (!input.Empty() && words.size() < static_cast<size_t>(MaximumWords)) {
        char c = static_cast<char>(input.Byte());
        if (c == '\n') {
            words.push_back(word);
            word.clear();
        } else if (c != '\0') {
            word += c;
        }
    }
    words.push_back(word);
    std::vector<char*> copies;
    for (const std::string& text : words) {
        char* copy = new char[text.size() + 1];
        memcpy(copy, text.c_str(), text.size() + 1);
        copies.push_back(copy);
    }
    copies.push_back(nullptr);

    try {
        SetUp(static_cast<int16_t>(words.size()), copies.data());
        FUZZ_CHECK(memchr(PagingFilePath, '\0', PagingFilePathSize) != nullptr);
        FUZZ_CHECK(OptionPresent(ProgramListOption));
        FUZZ_CHECK(!sim::Pc().InstalledCopy);
    } catch (const sim::ProgramExit& exit) {
        FUZZ_CHECK(!exit.StayedResident);
    }
    for (char* copy : copies) {
        delete[] copy;
    }
    return 0;
}
