// options_test.cpp — the option parser's results, their precedence, the result slots and the help listing.
#include "install/options.h"

#include <gtest/gtest.h>

#include "run_program.h"
#include "sim_fixture.h"

namespace {

// Results stay in the global OptionTable after the return, where OptionPresent and OptionValue
// read them. The next call works on the same table, so a test must check one parse before starting
// another.
int16_t Parse(const Words& words) {
    return ParseOptions(words.Count(), words.Pointers(), OptionTable, OptionCount, OptionLeadIns);
}

struct ParseCase {
    std::vector<std::string> Words;
    int16_t Expected;
};

void PrintTo(const ParseCase& parseCase, std::ostream* out) {
    *out << "words:";
    for (const std::string& word : parseCase.Words) {
        *out << " " << word;
    }
}

class ParseResultTest : public SimTest, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ParseResultTest, GivesResult) {
    Words words(GetParam().Words);
    EXPECT_EQ(Parse(words), GetParam().Expected);
}

// Help outranks a missing /f, which outranks an invalid option. An invalid option skips the rest
// of its word only: in "/q/?" the help request is never seen, yet a later "/fa" still counts,
// which turns missing into invalid. A valid option does not end its word, so scanning goes on
// through its value.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ParseResultTest,
    ::testing::Values(ParseCase{{}, OptionMissing},                     // empty command line
                      ParseCase{{"tsr.lst"}, OptionMissing},            // a word without a slash is passed over
                      ParseCase{{"/ftsr.lst"}, OptionsValid},           //
                      ParseCase{{"/Ftsr.lst", "junk"}, OptionsValid},   // upper-case letter
                      ParseCase{{"/q"}, OptionMissing},                 // missing /f replaces invalid
                      ParseCase{{"/q", "/ftsr.lst"}, OptionInvalid},    //
                      ParseCase{{"/ftsr.lst", "/"}, OptionInvalid},     // lone slash
                      ParseCase{{"/ftsr.lst/"}, OptionInvalid},         // word ending in a slash
                      ParseCase{{"/fa", "/dc:/qswap"}, OptionInvalid},  // the slash in the value starts /q
                      ParseCase{{"/q", "/?"}, OptionHelp},              // help wins over an earlier error
                      ParseCase{{"/?", "/q"}, OptionHelp},              // and stops at once
                      ParseCase{{"x/?"}, OptionHelp},                   // lead-in inside a word
                      ParseCase{{"/q/?", "/fa"}, OptionInvalid},        // rest of the word skipped
                      ParseCase{{"/q/?"}, OptionMissing},               //
                      ParseCase{{"/fa", "/x", "/Z"}, OptionsValid},     // hidden options accepted
                      ParseCase{{"/fa/r/v/h3/d\\x"}, OptionsValid}));   // several options in one word

// The words are deliberately not in table order, and each value is read back by its OptionResult
// position. Options given without a value yield an empty string, so presence has to be asked for
// separately.
TEST_F(SimTest, OptionsLandInTheirResultSlots) {
    Words words({"/dD:\\SWAP", "/ftsr.lst", "/h42", "/r", "/v", "/x", "/z"});
    ASSERT_EQ(Parse(words), OptionsValid);
    struct Expected {
        OptionResult Position;
        const char* Value;
    };
    for (Expected e :
         {Expected{PagingDirectoryOption, "D:\\SWAP"}, Expected{ProgramListOption, "tsr.lst"},
          Expected{HotkeyOption, "42"}, Expected{RestoreScreenOption, ""}, Expected{KeepVideoModeOption, ""},
          Expected{ExtendedMemoryOption, ""}, Expected{KeepCapturedOption, ""}}) {
        EXPECT_TRUE(OptionPresent(e.Position)) << int(e.Position);
        EXPECT_STREQ(OptionValue(e.Position), e.Value) << int(e.Position);
    }
    EXPECT_FALSE(OptionPresent(HelpOption));
}

// The entry that describes an option is not the one that stores its result: /d is described in
// entry 1 but reports in entry 4. Code that indexes the table by the matching letter would read
// another option's result, so use the OptionResult positions.
TEST_F(SimTest, ResultSlotIsThePermutedPositionNotTheOptionsOwnEntry) {
    Words words({"/dfoo", "/fa"});
    ASSERT_EQ(Parse(words), OptionsValid);
    EXPECT_EQ(OptionTable[4].Present, 1);  // /d's results
    EXPECT_EQ(OptionTable[1].Present, 0);  // /x's results, in /d's own entry
    EXPECT_EQ(OptionTable[7].Present, 0);  // /h's results, in /v's entry
}

// A value is the whole remainder of its word and is not cut at the next lead-in, although the
// option there is still parsed. Order therefore matters: only the last option in a word gets a
// value without a tail.
TEST_F(SimTest, ValuesRunToTheEndOfTheWordAcrossLaterOptions) {
    Words forward({"/dc:\\swap/ftsr.lst"});
    ASSERT_EQ(Parse(forward), OptionsValid);
    EXPECT_STREQ(OptionValue(PagingDirectoryOption), "c:\\swap/ftsr.lst");
    EXPECT_STREQ(OptionValue(ProgramListOption), "tsr.lst");

    Words backward({"/ftsr.lst/dc:\\swap"});
    ASSERT_EQ(Parse(backward), OptionsValid);
    EXPECT_STREQ(OptionValue(ProgramListOption), "tsr.lst/dc:\\swap");
}

// The letter right after the slash is always the option, here an upper-case /d, so the value
// begins at the colon. Naming the drive takes a second letter, as in "/dD:\\SWAP".
TEST_F(SimTest, DriveLetterAfterUpperCaseOptionBelongsToValue) {
    Words words({"/D:\\SWAP", "/fa"});
    ASSERT_EQ(Parse(words), OptionsValid);
    EXPECT_STREQ(OptionValue(PagingDirectoryOption), ":\\SWAP");
}

TEST_F(SimTest, LaterOccurrenceReplacesValueAndPresentIsClearedOnEveryParse) {
    Words twice({"/fa", "/r", "/fb"});
    ASSERT_EQ(Parse(twice), OptionsValid);
    EXPECT_STREQ(OptionValue(ProgramListOption), "b");
    EXPECT_TRUE(OptionPresent(RestoreScreenOption));

    // Without clearing at the start of a parse, the /r of the first command line would still count
    // as given here.
    Words again({"/fc"});
    ASSERT_EQ(Parse(again), OptionsValid);
    EXPECT_FALSE(OptionPresent(RestoreScreenOption));
}

TEST_F(SimTest, ParserLeavesTheWordsUnchanged) {
    Words words({"/dc:\\swap/ftsr.lst", "/Q"});
    Parse(words);
    // The first listed word is at index 1. Values overlap within it, so ending one with a
    // terminator or folding its case in place would damage the caller's text.
    EXPECT_STREQ(words.Pointers()[1], "/dc:\\swap/ftsr.lst");
    EXPECT_STREQ(words.Pointers()[2], "/Q");
}

// The whole output is compared, heading included, so an extra line fails too. /z is accepted by
// the parser but must not be listed.
TEST_F(SimTest, HelpListingShowsTheNineVisibleOptionsInAlphabeticalOrder) {
    ListOptions(OptionTable, OptionCount);
    EXPECT_EQ(OutputLines(),
              (std::vector<std::string>{"parameters:", "/?    display help", "/d    drive:path for paging file",
                                        "/f    program name list (required)", "/h    alternate hotkey",
                                        "/r    restore screen after loading tsr",
                                        "/s    show the status of the resident copy", "/u    unload the resident copy",
                                        "/v    don't change video mode", "/x    swap through extended memory (XMS)"}));
}

TEST_F(SimTest, StatusAndUnloadNeedNoProgramList) {
    for (const char* word : {"/s", "/U", "/s/q"}) {
        Words words({word});
        // A zero at index 2 marks a bare two-character option, which is valid without /f. In
        // "/s/q" a slash stands there, and the unknown /q still makes the result invalid.
        EXPECT_EQ(Parse(words), word[2] == '\0' ? OptionsValid : OptionInvalid) << word;
    }
    // The parser accepts both together and reports both; it does not choose between them.
    Words both({"/s", "/u"});
    ASSERT_EQ(Parse(both), OptionsValid);
    EXPECT_TRUE(OptionPresent(StatusOption));
    EXPECT_TRUE(OptionPresent(UnloadOption));
}

}  // namespace
