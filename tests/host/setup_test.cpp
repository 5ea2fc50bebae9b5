// setup_test.cpp — set-up's paging file path, hotkey number, installed check, error lines and their order.
#include "install/setup.h"

#include <gtest/gtest.h>

#include "install/options.h"
#include "run_program.h"
#include "screen/colours.h"
#include "sim_fixture.h"

namespace {

// Checks how a command line becomes settings: the paging file path from /d, the hotkey number from
// /h, and what set-up does with both. The first two are tested directly on their functions. The
// others call SetUp in the simulated PC through RunUntilExit, which turns an ending program into a
// value, so a test can tell an accepted command line from one that ended with a return code and
// output lines. Much of the error table is about order: which complaint comes first when several
// would apply.
struct PathCase {
    const char* DirectoryValue;  // null: no /d
    const char* Expected;        // null: does not fit
};

void PrintTo(const PathCase& pathCase, std::ostream* out) {
    *out << "/d value " << (pathCase.DirectoryValue ? "\"" + std::string(pathCase.DirectoryValue) + "\"" : "absent");
}

class PagingFilePathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(PagingFilePathTest, Builds) {
    char path[PagingFilePathSize];
    // The drive letter passed here counts only if the value names no drive of its own.
    int16_t result = BuildPagingFilePath(path, 'c', GetParam().DirectoryValue);
    if (GetParam().Expected == nullptr) {
        // On failure just the result is checked; what the buffer then holds is left open.
        EXPECT_EQ(result, -1);
    } else {
        ASSERT_EQ(result, 0);
        EXPECT_STREQ(path, GetParam().Expected);
    }
}

// A missing or empty value and a bare drive all mean the root, while a name without a leading
// backslash stays relative. For the longest case, 2 characters of drive, 16 of directory and 13
// for the backslash and file name make 31, and the terminating zero fills the buffer of 32. One
// character more gives -1, whether or not the drive comes with the value.
INSTANTIATE_TEST_SUITE_P(
    Cases, PagingFilePathTest,
    ::testing::Values(PathCase{nullptr, "c:\\pdck0000.dat"},                    // no /d
                      PathCase{"D:\\SWAP", "D:\\SWAP\\pdck0000.dat"},           // drive letter keeps its case
                      PathCase{"\\swap", "c:\\swap\\pdck0000.dat"},             //
                      PathCase{"swap", "c:swap\\pdck0000.dat"},                 // relative to the drive's directory
                      PathCase{"", "c:\\pdck0000.dat"},                         // empty value
                      PathCase{"e:", "e:\\pdck0000.dat"},                       // bare drive
                      PathCase{"\\swap\\", "c:\\swap\\pdck0000.dat"},           // no second backslash
                      PathCase{"B:\\", "B:\\pdck0000.dat"},                     // a root given as such
                      PathCase{"\\", "c:\\pdck0000.dat"},                       //
                      PathCase{"c:\\swap/ftsr.lst", "c:\\swap\\pdck0000.dat"},  // a slash ends the value
                      PathCase{"x", "c:x\\pdck0000.dat"},                       // one character, no drive
                      PathCase{"\\abcdefghijklmno", "c:\\abcdefghijklmno\\pdck0000.dat"},  // 16: fills 31 + NUL
                      PathCase{"d:\\abcdefghijklmno", "d:\\abcdefghijklmno\\pdck0000.dat"},
                      PathCase{"\\abcdefghijklmnop", nullptr},  // 17: one too many
                      PathCase{"d:\\abcdefghijklmnop\\very\\long", nullptr}));

TEST(HotkeyNumber, ConvertsSignDigitsAndWrapsAt16Bits) {
    struct Case {
        const char* Value;
        int16_t Expected;
    };
    // Conversion stops at the first character that is no digit, so 29/r gives 29 and a value
    // without leading digits gives 0. Large values keep their low 16 bits: 40000 becomes 40000 -
    // 65536 = -25536.
    for (Case c :
         {Case{"42", 42}, Case{"", 0}, Case{"7x", 7}, Case{"x7", 0}, Case{"-5", -5}, Case{"+9", 9}, Case{"-", 0},
          Case{"285", 285}, Case{"65536", 0}, Case{"65537", 1}, Case{"40000", -25536}, Case{"29/r", 29}}) {
        EXPECT_EQ(ParseHotkeyNumber(c.Value), c.Expected) << c.Value;
    }
}

class SetUpTest : public SimTest {
protected:
    std::optional<sim::ProgramExit> Run(std::vector<std::string> words) {
        // Built in place, because Words holds pointers to its own strings and a copy would point
        // into the old object. As a member it also outlives the call, so settings that point into
        // the command line stay valid for the checks.
        words_.emplace(std::move(words));
        // The leading colons matter: a plain SetUp would call the fixture's own method of that
        // name.
        return RunUntilExit([this] { ::SetUp(words_->Count(), words_->Pointers()); });
    }
    std::optional<Words> words_;
};

TEST_F(SetUpTest, AcceptedCommandLineSetsPathScreenAndDefaultHotkey) {
    EXPECT_FALSE(Run({"/ftsr.lst"}).has_value());
    EXPECT_STREQ(PagingFilePath, "c:\\pdck0000.dat");
    EXPECT_EQ(ScreenSegment, ColourSegment);
    EXPECT_EQ(NormalAttribute, 0x17);
    EXPECT_EQ(HotkeyScanCode, 0x1D);
    EXPECT_EQ(sim::Pc().StandardOutput, "");
}

TEST_F(SetUpTest, DriveHotkeyAndMonochromeScreen) {
    // Drive 0 is A, so a value without a drive letter has to come out with a: in front.
    sim::Pc().CurrentDrive = 0;
    // Mode 7 is the monochrome text mode, which is what has to move the screen segment.
    sim::SetBiosVideoMode(7);
    EXPECT_FALSE(Run({"/ftsr.lst", "/h42", "/d\\swap"}).has_value());
    EXPECT_STREQ(PagingFilePath, "a:\\swap\\pdck0000.dat");
    EXPECT_EQ(ScreenSegment, MonochromeSegment);
    EXPECT_EQ(HighlightAttribute, 0x70);
    EXPECT_EQ(HotkeyScanCode, 42);
}

TEST_F(SetUpTest, EveryLowByteThatAKeySendsWithAltIsAHotkey) {
    for (int16_t value : {1, 0x1D, 0x37, 0x39, 0x7F, 0x12A}) {
        // A fresh machine for each value, so that nothing an earlier pass left in the simulated PC
        // reaches the next.
        sim::Reset();
        EXPECT_FALSE(Run({"/ftsr.lst", "/h" + std::to_string(value)}).has_value()) << value;
        // Only the low byte decides whether a value is accepted, but the whole number is stored:
        // 12Ah passes because of 2Ah and stays 12Ah.
        EXPECT_EQ(HotkeyScanCode, value);
    }
}

TEST_F(SetUpTest, InstalledCheckPassesAnAnswerThatIsNotTheInstalledValue) {
    Run({"/ftsr.lst"});
    auto checks = sim::InterruptCalls(0x2F);
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0].AH(), 0xF1);
    // An interrupt 2Fh that nobody handles returns AL as it went in. If F1h were passed, an empty
    // machine would look as if a copy were installed.
    EXPECT_NE(checks[0].AL(), 0xF1);
}

struct ErrorCase {
    std::vector<std::string> Words;
    // Whether the simulated PC answers the installed check; set in cases where an earlier error
    // must win over it.
    bool Installed;
    uint8_t ReturnCode;
    std::vector<std::string> Lines;
};

void PrintTo(const ErrorCase& errorCase, std::ostream* out) {
    *out << "words:";
    for (const std::string& word : errorCase.Words) {
        *out << " " << word;
    }
    *out << (errorCase.Installed ? " (a copy resident)" : "");
}

class SetUpErrorTest : public SetUpTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(SetUpErrorTest, PrintsLinesAndEnds) {
    sim::Pc().InstalledCopy = GetParam().Installed;
    auto exit = Run(GetParam().Words);
    // Has to stop the test here, as the lines below look into the exit value.
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->ReturnCode, GetParam().ReturnCode);
    EXPECT_FALSE(exit->StayedResident);
    // OutputLines returns only lines that end in CR LF, so a message without its line end would be
    // missing from the comparison.
    EXPECT_EQ(OutputLines(), GetParam().Lines);
}

const std::vector<std::string> HelpLines = {"format:  pagedock [parameters]",
                                            "parameters:",
                                            "/?    display help",
                                            "/d    drive:path for paging file",
                                            "/f    program name list (required)",
                                            "/h    alternate hotkey",
                                            "/r    restore screen after loading tsr",
                                            "/s    show the status of the resident copy",
                                            "/u    unload the resident copy",
                                            "/v    don't change video mode",
                                            "/x    swap through extended memory (XMS)"};

// Help wins over a bad option and a resident copy, and is the only ending with return code 0. Bad
// parameters come before the installed check, so C0003 is expected even with a copy resident. For
// /h the low byte counts: 312 is 138h, whose low byte 38h is 56, the Alt key, and -1 ends in FFh,
// which has the break bit set.
INSTANTIATE_TEST_SUITE_P(
    Exits, SetUpErrorTest,
    ::testing::Values(
        ErrorCase{{"/?"}, false, 0, HelpLines}, ErrorCase{{"/q", "/?"}, true, 0, HelpLines},
        ErrorCase{{}, false, 1, {"PAGEDOCK : error C0004: /f parameter missing", "pagedock/? for help"}},
        ErrorCase{{"/q", "/fa"}, true, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        // Low bytes that no key sends with Alt: none, Alt itself, a break code; reported before the installed check.
        ErrorCase{{"/fa", "/h00"}, true, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/fa", "/h"}, false, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/fa", "/h56"}, true, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/fa", "/h128"}, false, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/fa", "/h184"}, false, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/fa", "/h255"}, false, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/fa", "/h-1"}, false, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/fa", "/h312"}, false, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/fa", "/d\\abcdefghijklmnop"},
                  true,
                  1,
                  {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/fa"}, true, 1, {"PAGEDOCK : error C0009: already installed", "pagedock/? for help"}},
        // /s and /u take no other option; a value's slash that reads as /s is no status request either.
        ErrorCase{{"/s", "/fa"}, true, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/fa", "/dc:/swap"}, true, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/S/u"}, true, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/u", "/x"}, true, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/s", "/q"}, true, 1, {"PAGEDOCK : error C0003: invalid parameter", "pagedock/? for help"}},
        ErrorCase{{"/s"}, false, 1, {"PAGEDOCK : error C0011: not installed", "pagedock/? for help"}},
        ErrorCase{{"/U"}, false, 1, {"PAGEDOCK : error C0011: not installed", "pagedock/? for help"}},
        // A copy from before the status query answers the check but gives no segment.
        ErrorCase{
            {"/s"}, true, 1, {"PAGEDOCK : error C0012: resident copy is of another version", "pagedock/? for help"}},
        ErrorCase{
            {"/u"}, true, 1, {"PAGEDOCK : error C0012: resident copy is of another version", "pagedock/? for help"}}));

TEST_F(SetUpTest, BadCommandLineEndsBeforeAnyCheckOfTheMachine) {
    sim::Pc().InstalledCopy = true;
    Run({"/q", "/fa"});
    // Neither the installed check (2Fh) nor a video call (10h) may happen before the command line
    // is accepted.
    EXPECT_TRUE(sim::InterruptCalls(0x2F).empty());
    EXPECT_TRUE(sim::InterruptCalls(0x10).empty());
}

}  // namespace
