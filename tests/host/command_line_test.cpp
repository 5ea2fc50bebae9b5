// command_line_test.cpp — the command tail is split into words at blanks and tabs, word 0 is the program's path.
#include "install/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

constexpr uint16_t Psp = 0x0800;
constexpr uint16_t Environment = 0x0700;

void SetTail(const std::string& tail) {
    std::vector<uint8_t> bytes = {static_cast<uint8_t>(tail.size())};
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    bytes.push_back('\r');
    sim::WriteBytes(Psp, 0x80, bytes);
}

void SetEnvironment(const std::string& variables, const std::string& programPath) {
    sim::WriteBytes(Psp, 0x2C, {static_cast<uint8_t>(Environment), static_cast<uint8_t>(Environment >> 8)});
    std::vector<uint8_t> bytes(variables.begin(), variables.end());
    bytes.insert(bytes.end(), {0, 0, 1, 0});
    bytes.insert(bytes.end(), programPath.begin(), programPath.end());
    bytes.push_back(0);
    sim::WriteBytes(Environment, 0, bytes);
}

std::vector<std::string> WordsOf(const CommandLine& line) {
    std::vector<std::string> words;
    for (int16_t i = 0; i < line.WordCount; ++i) {
        words.emplace_back(line.Words[i]);
    }
    EXPECT_EQ(line.Words[line.WordCount], nullptr);
    return words;
}

TEST_F(SimTest, SplitsAtBlanksAndTabsWithProgramPathFirst) {
    SetEnvironment(std::string("PATH=C:\\DOS") + '\0' + "COMSPEC=C:\\COMMAND.COM", "C:\\TOOLS\\PAGEDOCK.COM");
    SetTail(" /ftsr.lst\t\t/dc:\\swap  /h42 ");
    CommandLine line;
    SplitCommandLine(Psp, line);
    EXPECT_EQ(WordsOf(line), (std::vector<std::string>{"C:\\TOOLS\\PAGEDOCK.COM", "/ftsr.lst", "/dc:\\swap", "/h42"}));
}

TEST_F(SimTest, EmptyTailAndNoEnvironmentGiveOnlyAnEmptyWordZero) {
    SetTail("");
    CommandLine line;
    SplitCommandLine(Psp, line);
    EXPECT_EQ(WordsOf(line), std::vector<std::string>{""});
}

// A program that runs us may pass any bytes: a NUL would end a word that the split counts as going on, hiding the
// rest of it and giving an empty word.
TEST_F(SimTest, ANulInTheTailSeparatesWordsAsABlankDoes) {
    SetTail(std::string("/ftsr.lst") + '\0' + "/r " + '\0' + '\0' + "/v" + '\0');
    CommandLine line;
    SplitCommandLine(Psp, line);
    EXPECT_EQ(WordsOf(line), (std::vector<std::string>{"", "/ftsr.lst", "/r", "/v"}));
}

TEST_F(SimTest, TailCountIsBoundedByTheBuffer) {
    sim::WriteBytes(Psp, 0x80, {0xFF});
    sim::WriteBytes(Psp, 0x81, std::vector<uint8_t>(0x7F, 'a'));
    CommandLine line;
    SplitCommandLine(Psp, line);
    ASSERT_EQ(line.WordCount, 2);
    EXPECT_EQ(std::string(line.Words[1]).size(), CommandLineBufferSize - 1);
}

}  // namespace
