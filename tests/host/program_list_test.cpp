// program_list_test.cpp — the list reader's entries, byte classes, command tails, bounds and DOS calls.
#include "install/program_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/program_table.h"
#include "install/options.h"
#include "run_program.h"
#include "sim_fixture.h"

namespace {

constexpr char ListPath[] = "c:\\tsr.lst";
constexpr uint8_t Guard = 0xEE;
constexpr size_t GuardBytes = 8;

// What one call delivered: its result and the three buffers.
struct Delivered {
    int16_t Result;
    std::string Path;
    std::vector<uint8_t> Tail;  // up to and including the NUL
    std::string Name;
};

// The command tail that parameters give: count, blank, parameters, CR, NUL.
std::vector<uint8_t> TailOf(const std::string& parameters) {
    std::vector<uint8_t> tail{static_cast<uint8_t>(parameters.size() + 1), ' '};
    tail.insert(tail.end(), parameters.begin(), parameters.end());
    tail.push_back('\r');
    tail.push_back('\0');
    return tail;
}

class ProgramListTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        words_.emplace(std::vector<std::string>{std::string("/f") + ListPath});
        ASSERT_EQ(ParseOptions(words_->Count(), words_->Pointers(), OptionTable, OptionCount, OptionLeadIns),
                  OptionsValid);
        ListOffset = 0;
    }

    // One call with guarded buffers: a byte written past any buffer fails the test.
    Delivered Read() {
        std::vector<uint8_t> path(ProgramPathSize + GuardBytes, Guard);
        std::vector<uint8_t> tail(CommandTailSize + GuardBytes, Guard);
        std::vector<uint8_t> name(ProgramNameSize + GuardBytes, Guard);
        Delivered delivered{};
        delivered.Result = ReadNextProgram(reinterpret_cast<char*>(path.data()), reinterpret_cast<char*>(tail.data()),
                                           reinterpret_cast<char*>(name.data()));
        for (auto* buffer : {&path, &tail, &name}) {
            for (size_t k = buffer->size() - GuardBytes; k < buffer->size(); ++k) {
                EXPECT_EQ((*buffer)[k], Guard) << "written past a buffer at byte " << k;
            }
        }
        auto text = [](const std::vector<uint8_t>& bytes, size_t size) {
            size_t end = 0;
            while (end < size && bytes[end] != 0) {
                ++end;
            }
            return std::string(bytes.begin(), bytes.begin() + end);
        };
        delivered.Path = text(path, ProgramPathSize);
        delivered.Name = text(name, ProgramNameSize);
        if (delivered.Result == EntryRead) {
            size_t length = std::min<size_t>(tail[0] + 3u, CommandTailSize);
            delivered.Tail.assign(tail.begin(), tail.begin() + length);
        }
        return delivered;
    }

    std::optional<Words> words_;
};

// An entry as a call should deliver it; a null Parameters means a result without an entry.
struct Expected {
    int16_t Result;
    const char* Path = "";
    const char* Parameters = nullptr;
    const char* Name = "";
};

struct ListCase {
    const char* Title;
    std::string File;
    std::vector<Expected> Calls;
};

void PrintTo(const ListCase& listCase, std::ostream* out) {
    *out << listCase.Title;
}

class ListContentTest : public ProgramListTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ListContentTest, DeliversEntriesInOrder) {
    sim::WriteFile(ListPath, GetParam().File);
    for (size_t k = 0; k < GetParam().Calls.size(); ++k) {
        const Expected& expected = GetParam().Calls[k];
        Delivered delivered = Read();
        ASSERT_EQ(delivered.Result, expected.Result) << "call " << k;
        if (expected.Result == EntryRead || expected.Result == EntryTooLong) {
            EXPECT_EQ(delivered.Path, expected.Path) << "call " << k;
        }
        if (expected.Result == EntryRead) {
            EXPECT_EQ(delivered.Tail, TailOf(expected.Parameters)) << "call " << k;
            EXPECT_EQ(delivered.Name, expected.Name) << "call " << k;
        }
    }
}

const std::string Path31 = "c:\\tsr\\abcdefgh\\ijklmnop\\x.com1";  // 31 characters
const std::string Parameters28(28, 'p');

INSTANTIATE_TEST_SUITE_P(
    Cases, ListContentTest,
    ::testing::Values(
        ListCase{"CrOnly",
                 "c:\\tsr\\a.com\rb.com /x\r",
                 {{EntryRead, "c:\\tsr\\a.com", "", "a.com"}, {EntryRead, "b.com", "/x", "b.com"}, {ListEnd}}},
        ListCase{"CrLf",
                 "a.com 1\r\nb.com 2\r\n",
                 {{EntryRead, "a.com", "1", "a.com"}, {EntryRead, "b.com", "2", "b.com"}, {ListEnd}}},
        ListCase{"LfOnlyJoinsFollowingLinesToTheParameters",
                 "a.com\nb.com x\nc.com\r",
                 {{EntryRead, "a.com", "b.com x\nc.com", "a.com"}, {ListEnd}}},
        ListCase{"EmptyLineEndsTheList", "a.com\r\n\r\nb.com\r\n", {{EntryRead, "a.com", "", "a.com"}, {ListEnd}}},
        ListCase{"BlankLineEndsTheList", "a.com\r \t\x1A\rb.com\r", {{EntryRead, "a.com", "", "a.com"}, {ListEnd}}},
        ListCase{"EmptyFile", "", {{ListEnd}}},
        ListCase{"LastEntryWithoutCrIsNotDelivered", "a.com\rb.com p", {{EntryRead, "a.com", "", "a.com"}, {ListEnd}}},
        ListCase{
            "BlanksAndTabsAroundThePath", " \t c:\\x.com \t\t p1\tp2\r", {{EntryRead, "c:\\x.com", "p1\tp2", "x.com"}}},
        ListCase{"HighByteEndsThePath",
                 "a\x80"
                 "b.com\r",
                 {{EntryRead, "a", "b.com", "a"}}},
        ListCase{"HighBytesAreSkippedBeforeThePathAndKeptInTheParameters",
                 "\xFF\xA0x.com\xE9 y\xE9z\r",
                 {{EntryRead, "x.com", "y\xE9z", "x.com"}}},
        ListCase{"TrailingBlanksCountInTheTail", "a.com p  \r", {{EntryRead, "a.com", "p  ", "a.com"}}},
        ListCase{"ControlBytesAreBlanks",
                 "\x01"
                 "a.com\x1F"
                 "b\r",
                 {{EntryRead, "a.com", "b", "a.com"}}},
        ListCase{"NameByBackslashOnly",
                 "c:\\tsr\\sk.com\rc:sk.com\rd:/u/v.com\rC:\\TSR\\SK.COM\r",
                 {{EntryRead, "c:\\tsr\\sk.com", "", "sk.com"},
                  {EntryRead, "c:sk.com", "", "c:sk.com"},
                  {EntryRead, "d:/u/v.com", "", "d:/u/v.com"},
                  {EntryRead, "C:\\TSR\\SK.COM", "", "SK.COM"}}},
        ListCase{"LongestEntryThatFits",
                 Path31 + " " + Parameters28 + "\r" + "c:\\tsr\\abcdefgh.com\r",
                 {{EntryRead, Path31.c_str(), Parameters28.c_str(), "x.com1"},
                  {EntryRead, "c:\\tsr\\abcdefgh.com", "", "abcdefgh.com"}}},
        ListCase{"PathOneOver",
                 Path31 + "2 p\rb.com\r",
                 {{EntryTooLong, Path31.c_str()}, {EntryRead, "b.com", "", "b.com"}, {ListEnd}}},
        ListCase{"ParametersOneOver",
                 "a.com " + Parameters28 + "q\rb.com\r",
                 {{EntryTooLong, "a.com"}, {EntryRead, "b.com", "", "b.com"}}},
        ListCase{"NameOneOver",
                 "c:\\tsr\\abcdefghi.com\rc:abcdefghi.c\rb.com\r",
                 {{EntryTooLong, "c:\\tsr\\abcdefghi.com"},
                  {EntryTooLong, "c:abcdefghi.c"},
                  {EntryRead, "b.com", "", "b.com"}}},
        ListCase{"TooLongEntryWithoutCrIsTheEnd", Path31 + "xyz", {{ListEnd}}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.Title); });

TEST_F(ProgramListTest, EachCallOpensSeeksToListOffsetReadsByteByByteAndCloses) {
    const std::string file = "a.com\r\nb.com p\r\n";
    sim::WriteFile(ListPath, file);
    ASSERT_EQ(Read().Result, EntryRead);
    EXPECT_EQ(ListOffset, 6u);
    ASSERT_EQ(Read().Result, EntryRead);
    EXPECT_EQ(ListOffset, 15u);
    ASSERT_EQ(Read().Result, ListEnd);
    EXPECT_EQ(ListOffset, file.size());

    auto opens = sim::DosCalls(0x3D);
    ASSERT_EQ(opens.size(), 3u);
    for (const sim::Call& open : opens) {
        EXPECT_EQ(open.AL(), 2) << "read and write access";
    }
    auto seeks = sim::DosCalls(0x42);
    ASSERT_EQ(seeks.size(), 3u);
    const uint32_t expectedOffsets[] = {0, 6, 15};
    for (size_t k = 0; k < seeks.size(); ++k) {
        EXPECT_EQ(seeks[k].AL(), 0);
        EXPECT_EQ((static_cast<uint32_t>(seeks[k].CX) << 16) | seeks[k].DX, expectedOffsets[k]);
    }
    auto reads = sim::DosCalls(0x3F);
    EXPECT_EQ(reads.size(), file.size() + 1) << "every byte, and the read that finds the end";
    for (const sim::Call& read : reads) {
        EXPECT_EQ(read.CX, 1);
    }
    EXPECT_EQ(sim::DosCalls(0x3E).size(), 3u);
    EXPECT_TRUE(sim::Pc().Files.empty()) << "no handle stays open between calls";
}

TEST_F(ProgramListTest, StartsAtAnyListOffset) {
    sim::WriteFile(ListPath, "a.com\rb.com 1\rc.com\r");
    ListOffset = 6;
    Delivered delivered = Read();
    ASSERT_EQ(delivered.Result, EntryRead);
    EXPECT_EQ(delivered.Path, "b.com");
    EXPECT_EQ(ListOffset, 14u);
}

TEST_F(ProgramListTest, ListThatCannotBeOpenedForWritingGivesC0006) {
    sim::WriteFile(ListPath, "a.com\r");
    sim::Pc().ReadOnlyFiles.insert(ListPath);
    EXPECT_EQ(Read().Result, ListUnreadable);
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"PAGEDOCK : error C0006: can't open program name list"});
    EXPECT_TRUE(sim::DosCalls(0x3F).empty());
    EXPECT_EQ(ListOffset, 0u);
}

TEST_F(ProgramListTest, MissingListGivesC0006) {
    EXPECT_EQ(Read().Result, ListUnreadable);
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"PAGEDOCK : error C0006: can't open program name list"});
}

}  // namespace
