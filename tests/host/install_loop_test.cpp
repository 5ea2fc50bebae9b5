// install_loop_test.cpp — the install proper: every listed program captured and
// released, its failures, going resident.
#include "install/install_loop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/program_table.h"
#include "core/settings.h"
#include "install/capture.h"
#include "install/program_list.h"
#include "install/setup.h"
#include "platform/sim/memory_arena.h"
#include "resident/resident_state.h"
#include "resident_doubles.h"
#include "run_program.h"
#include "sim_fixture.h"
#include "swap/paging_file.h"
#include "swap/store.h"
#include "swap/vectors.h"

namespace {

// ProgramEntry is packed: past the first entry its fields lie at odd addresses, where the reference that a check
// binds would be misaligned, so the checks get copies of them.
template <typename T>
T Copy(T field) {
    return field;
}

// The output goes on with a second line that holds the entry's path, which the tests add
// themselves.
const std::vector<std::string> NotFoundLine = {
    "PAGEDOCK : error C0000: program not found (path and file extension "
    "correct?)"};
// Comes last when the install as a whole fails. An entry that is merely skipped does not bring it.
constexpr char HintLine[] = "pagedock/? for help";
// Three far pointers of four bytes each, for the vectors 22h, 23h and 24h, in the form in which
// both the vector table and a PSP hold them.
const std::vector<uint8_t> DosTerminateVectors = {0x10, 0x02, 0x50, 0x06, 0x20, 0x03,
                                                  0x50, 0x06, 0x30, 0x04, 0x50, 0x06};

// The range must lie within the text, as the iterators are not checked: offset + length may be at
// most text.size().
std::vector<uint8_t> Bytes(const std::string& text, size_t offset, size_t length) {
    return std::vector<uint8_t>(text.begin() + static_cast<std::ptrdiff_t>(offset),
                                text.begin() + static_cast<std::ptrdiff_t>(offset + length));
}

// Base of the install tests. A test registers its programs, then calls Install, which writes the
// list, runs set-up and install until the program ends and hands back how it ended. After that the
// test looks at what is left: the program table, the memory chain, the paging file, the vectors
// and the logged DOS calls. before_ holds the vector table from just before the run, for
// VectorsAsBefore.
class InstallTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        ResetResidentDoubles();
        // A global that outlives a test: without this the next list would be read from where the
        // last one stopped.
        ListOffset = 0;
        sim::LayOutDosChain();
        sim::WriteBytes(0, 0x80, {0x11, 0x22, 0x33, 0x44});  // INT 20h, so the tables differ from zero
        // What DOS gave Pagedock in 22h to 24h, in the table and, as EXEC leaves them, in its PSP.
        sim::WriteBytes(0, 0x22 * 4, DosTerminateVectors);
        // When a program ends, DOS puts these three vectors back from its PSP, so table and PSP
        // have to agree at the start.
        sim::WriteBytes(ProgramPsp, 0x0A, DosTerminateVectors);
    }

    // Runs set-up with the words and then the install; returns how the program
    // ended.
    sim::ProgramExit Install(const std::string& list, std::vector<std::string> words = {}) {
        sim::WriteFile("c:\\list.txt", list);
        // Goes in front, so that a test's own /f word comes later and wins, as in the ListMissing
        // case.
        words.insert(words.begin(), "/fc:\\list.txt");
        // Kept in a member so that the words stay alive after Install returns, should an option
        // hold a pointer into them.
        words_.emplace(std::move(words));
        // Must come after the test's own changes to memory and before set-up, or VectorsAsBefore
        // would compare with the wrong table.
        before_ = sim::ReadBytes(0, 0, 1024);
        // The leading :: in the body calls the SetUp of the program; without it the fixture's
        // member of the same name would be called.
        auto exit = RunUntilExit([this] {
            ::SetUp(words_->Count(), words_->Pointers());
            RunInstall();
        });
        EXPECT_TRUE(exit.has_value());
        // Return code FFh matches none that the tests expect, so a program that failed to end also
        // fails the checks after this.
        return exit.value_or(sim::ProgramExit{0xFF, false, 0});
    }

    void Program(const std::string& path, sim::ProgramBehaviour behaviour = {}) {
        // No run record is asked for: the tests here read a program's segments from ProgramTable.
        sim::AddProgram(path, behaviour, nullptr);
    }

    // Each block costs one paragraph more for its header, so Sized(0x100) gives an image of 10h +
    // 1 + 100h + 1 = 112h paragraphs. With 0 environment paragraphs there is no such block and no
    // header: Sized(0x20, 0) gives 21h.
    static sim::ProgramBehaviour Sized(uint16_t mainParagraphs, uint16_t environmentParagraphs = 0x10) {
        sim::ProgramBehaviour behaviour;
        behaviour.MainParagraphs = mainParagraphs;
        behaviour.EnvironmentParagraphs = environmentParagraphs;
        return behaviour;
    }

    // Hides the global of the same name inside the class, so a test has to write
    // ::PagingFileLength to get the value that the install stored.
    uint32_t PagingFileLength() { return static_cast<uint32_t>(sim::ReadFile("c:\\pdck0000.dat").size()); }

    bool VectorsAsBefore() { return sim::ReadBytes(0, 0, 1024) == before_; }

    // The header of our own block is at ProgramPsp - 1 and therefore not looked at. From there
    // upward a single block with an owner is enough for false.
    bool NoProgramBlocksAbove() {
        for (const sim::Block& block : sim::Chain()) {
            if (block.Header > ProgramPsp && block.Owner != 0) {
                return false;
            }
        }
        return true;
    }

    // Empty until Install, because the words are known only then.
    std::optional<Words> words_;
    std::vector<uint8_t> before_;
};

TEST_F(InstallTest, CapturesEveryProgramReleasesItAndGoesResident) {
    sim::ProgramBehaviour one = Sized(0x100);
    one.HookedVectors = {0x09};
    sim::ProgramBehaviour two = Sized(0x80);
    two.ExtraParagraphs = 0x20;
    two.HookedVectors = {0x09, 0x16};
    Program("c:\\tsr\\one.com", one);
    Program("c:\\tsr\\two.com", two);
    sim::ProgramExit exit = Install("C:\\TSR\\ONE.COM\r\nc:\\tsr\\two.com /x\r\n\r\n");

    EXPECT_TRUE(exit.StayedResident);
    EXPECT_EQ(exit.ReturnCode, 0);
    // The program table ends the resident part: only its two entries in use stay.
    EXPECT_EQ(exit.ResidentParagraphs, (ProgramTailOffset + 2 * sizeof(ProgramEntry) + 15) / 16);
    EXPECT_TRUE(OutputLines().empty());
    ASSERT_EQ(ProgramCount, 2);
    // The list has C:\TSR\ONE.COM: the table keeps the name without its directory and in lower
    // case.
    EXPECT_STREQ(ProgramTable[0].Name, "one.com");
    EXPECT_STREQ(ProgramTable[1].Name, "two.com");
    EXPECT_EQ(ProgramTable[0].Paragraphs, 0x10 + 1 + 0x100 + 1);
    // Three blocks here, each with its header: 11h for the environment, 81h for the main block and
    // 21h for the extra one make B3h paragraphs.
    EXPECT_EQ(Copy(ProgramTable[1].Paragraphs), 0x10 + 1 + 0x80 + 1 + 0x20 + 1);
    // The first program is released before the second is loaded, so both get the same memory.
    EXPECT_EQ(ProgramTable[0].ImageSegment, Copy(ProgramTable[1].ImageSegment));
    EXPECT_EQ(ProgramTable[0].SlotOffset, ScreenAreaSize);
    // Slots follow one another without a gap, each a table of 1024 bytes and an image of 16 bytes
    // a paragraph. The first takes 1024 + 16 * 112h = 5408 bytes, and the second starts right
    // behind it.
    EXPECT_EQ(Copy(ProgramTable[1].SlotOffset), ScreenAreaSize + 1024 + 16u * ProgramTable[0].Paragraphs);
    EXPECT_EQ(NextSlotOffset, ProgramTable[1].SlotOffset + 1024 + 16u * ProgramTable[1].Paragraphs);
    uint16_t largest = ProgramTable[0].Paragraphs;  // the scratch slot is sized by the largest image
    // The scratch slot starts at NextSlotOffset and has room for 65 paragraphs more than the
    // largest image: 1024 + 16 * (274 + 65) = 6448 bytes here.
    EXPECT_EQ(PagingFileLength(), NextSlotOffset + 1024 + 16u * (largest + 65));

    // The live table is the install-time one: our handlers in, the programs' hooks out again; but 22h to 24h are
    // DOS's own again, from our PSP, now that function 31h has run. During the install our break and
    // critical-error handlers were in.
    std::vector<uint8_t> installTable(reinterpret_cast<uint8_t*>(&InstallVectors),
                                      reinterpret_cast<uint8_t*>(&InstallVectors) + 1024);
    std::vector<uint8_t> live = sim::ReadBytes(0, 0, 1024);
    EXPECT_EQ(std::vector<uint8_t>(live.begin() + 0x22 * 4, live.begin() + 0x25 * 4), DosTerminateVectors);
    // Puts DOS's three vectors into the copy of the install table, so that the whole 1024 bytes
    // can be compared at once.
    std::copy(DosTerminateVectors.begin(), DosTerminateVectors.end(), installTable.begin() + 0x22 * 4);
    EXPECT_EQ(live, installTable);
    // INT 09h has its four bytes at 9 * 4 = 24h: the offset word here and the segment word at 26h.
    EXPECT_EQ(PeekWord(0, 0x24), HandlerEntry(0).Offset);
    EXPECT_EQ(InstallVectors.Vectors[0x23].Offset, BreakEntry(ProgramPsp).Offset);
    EXPECT_EQ(InstallVectors.Vectors[0x24].Offset, CriticalErrorEntry(ProgramPsp).Offset);
    EXPECT_TRUE(NoProgramBlocksAbove());
    EXPECT_TRUE(sim::Pc().Files.empty());

    // The programs run while the paging file is open: its handle must be one that they do not inherit.
    auto opens = sim::DosCalls(0x3D);
    ASSERT_FALSE(opens.empty());
    // 82h opens for reading and writing, and its top bit keeps the handle from being inherited.
    EXPECT_EQ(opens.front().AL(), 0x82);
    // Function 3Ch cannot ask for a handle that is not inherited, so creating the file does not
    // replace the open that is checked above.
    EXPECT_LT(sim::DosCalls(0x3C).size(), 2u);

    // Each slot holds the program's own table: its INT 09h points into its image.
    std::string file = sim::ReadFile("c:\\pdck0000.dat");
    // 26h is the segment word of INT 09h within the slot's table, put together low byte first.
    uint16_t slotInt09Segment = static_cast<uint8_t>(file[ProgramTable[0].SlotOffset + 0x26]) |
                                static_cast<uint8_t>(file[ProgramTable[0].SlotOffset + 0x27]) << 8;
    EXPECT_GT(slotInt09Segment, ProgramTable[0].ImageSegment);
    EXPECT_LT(slotInt09Segment, ProgramTable[0].EndSegment);
    // ... and 22h to 24h as DOS gives them to a program, not the return into the install nor our handlers that
    // DOS put back from the program's PSP when it ended.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(Bytes(file, ProgramTable[k].SlotOffset + 0x22 * 4, 12), DosTerminateVectors) << "slot " << k;
    }
    // The pop-ups check the file against its length and the check value of the first slot's table.
    EXPECT_EQ(::PagingFileLength, PagingFileLength());
    std::vector<uint8_t> firstTable = Bytes(file, ScreenAreaSize, 1024);
    EXPECT_EQ(PagingFileCheck, ChecksumNear(0, firstTable.data(), 1024));
    // A single changed bit in the table must give another check value, or a pop-up could take a
    // changed file for its own.
    firstTable[0x30] ^= 1;
    EXPECT_NE(PagingFileCheck, ChecksumNear(0, firstTable.data(), 1024));
}

TEST_F(InstallTest, PopupsStayLockedUntilRightBeforeGoingResident) {
    Program("c:\\a.com");
    Install("c:\\a.com\r");
    EXPECT_EQ(ResidentDoubles.HookCount, 1);
    EXPECT_EQ(ResidentDoubles.HotkeyScanCode, 0x1D);
    // Function 31h does not come back, so the lock has to be off before it is called; the last
    // check makes sure that no DOS call follows it.
    EXPECT_FALSE(ResidentDoubles.PopupsLocked);
    EXPECT_EQ(sim::DosCalls(0x31).size(), 1u);
    EXPECT_EQ(sim::Pc().Calls.back().AH(), 0x31);
}

TEST_F(InstallTest, UnrunnableAndNonResidentEntriesLeaveTheirPlaceToTheNext) {
    Program("c:\\a.com");
    sim::ProgramBehaviour quits;
    quits.StaysResident = false;
    Program("c:\\quits.com", quits);
    Program("c:\\c.com");
    // 3 + 29 + 4 = 36 characters, which is too long for an entry. The report shows the first 31 of
    // them.
    std::string tooLong = "c:\\" + std::string(29, 'p') + ".com";
    Install("c:\\a.com\rc:\\MISSING.COM\rc:\\quits.com\r" + tooLong + "\rc:\\c.com\r");
    std::vector<std::string> lines = OutputLines();
    EXPECT_EQ(lines, (std::vector<std::string>{NotFoundLine[0], "c:\\MISSING.COM",
                                               "PAGEDOCK : error C0008: program did not stay resident", NotFoundLine[0],
                                               tooLong.substr(0, 31)}));
    ASSERT_EQ(ProgramCount, 2);
    // Three failed entries lie between a.com and c.com in the list, yet c.com has the second
    // place: a failure uses up no table entry.
    EXPECT_STREQ(ProgramTable[1].Name, "c.com");
}

TEST_F(InstallTest, KeptProgramsWithOneThatQuitsBetweenThemGiveNoCopyOfTheFirst) {
    Program("c:\\a.com", Sized(0x30));
    sim::ProgramBehaviour quits;
    quits.StaysResident = false;
    Program("c:\\quits.com", quits);
    Program("c:\\c.com", Sized(0x50));
    // With /z the blocks of a.com are still in the chain when quits.com ends, and they must not be
    // taken for something that quits.com left.
    Install("c:\\a.com\rc:\\quits.com\rc:\\c.com\r", {"/z"});
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"PAGEDOCK : error C0008: program did not stay resident"});
    ASSERT_EQ(ProgramCount, 2);
    EXPECT_STREQ(ProgramTable[1].Name, "c.com");
    EXPECT_GT(Copy(ProgramTable[1].ImageSegment), ProgramTable[0].ImageSegment) << "its own image, not the first one's";
    // The last block of the chain is the free rest, so the one before it is the last block of
    // c.com.
    EXPECT_EQ(Copy(ProgramTable[1].EndSegment), sim::Chain()[sim::Chain().size() - 2].End());
}

TEST_F(InstallTest, ProgramWhoseSwapWouldReachOurBlockIsNotCaptured) {
    // A hole right below our main block takes the first program; its wait stack would lie in our resident part.
    const uint16_t hole = 0x07A0;
    const uint16_t ownHeader = static_cast<uint16_t>(ProgramPsp - 1);
    // The headers fall at 0100h, 0140h, 0151h, 07A0h and ProgramPsp - 1. Here hole is the address
    // of a header, so the memory handed out from it starts at 07A1h.
    sim::LayOutChain(0x0100, {{sim::DosOwner, 0x3F},
                              {ProgramPsp, 0x10},
                              {0x1234, static_cast<uint16_t>(hole - 0x151 - 1)},
                              {0, static_cast<uint16_t>(ownHeader - hole - 1)},
                              {ProgramPsp, ProgramParagraphs},
                              {0, static_cast<uint16_t>(sim::ConventionalEnd - (ProgramPsp + ProgramParagraphs) - 1)}});
    Program("c:\\low.com", Sized(0x40));
    // Without an environment block there is no small block of this program that could slip into
    // the hole once low.com is freed.
    Program("c:\\b.com", Sized(0x100, 0));
    Install("c:\\low.com\rc:\\b.com\r");
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"PAGEDOCK : error C0010: program's memory can't be swapped"});
    ASSERT_EQ(ProgramCount, 1);
    // An entry that cannot be swapped does not end the install: the next one is captured and takes
    // the first place.
    EXPECT_STREQ(ProgramTable[0].Name, "b.com");
    EXPECT_EQ(sim::BlockAt(hole).Owner, 0) << "the program that could not be captured is freed";
}

// Upper memory as DOS 5 with DOS=UMB offers it: one free block at C800h, the link off and first fit low.
class UpperMemoryInstallTest : public InstallTest {
protected:
    static constexpr uint16_t UpperHeader = 0xC800;

    void SetUp() override {
        InstallTest::SetUp();
        // C800h + 1 + 17FFh = E000h, where upper memory ends.
        sim::AddUpperMemory(UpperHeader, {{0, 0x17FF}});
        // The install has to switch the link on to reach the block, and off again afterwards, as
        // the tests check.
        sim::LinkUpperMemory(false);
        sim::Pc().AllocationStrategy = 0x0001;            // best fit, to see it put back
        sim::WriteBytes(ProgramPsp, 0x2C, {0xE1, 0x01});  // our environment block, as LayOutDosChain has it
        // The PSP's far pointer to its handle table, which lies at 18h in the same PSP. It holds a
        // segment, so a plain copy of the PSP would still point to the old place.
        sim::WriteBytes(ProgramPsp, 0x34,
                        {0x18, 0x00, static_cast<uint8_t>(ProgramPsp), static_cast<uint8_t>(ProgramPsp >> 8)});
    }

    // The block's data starts one paragraph above its header, and that is where the moved PSP
    // stands.
    static constexpr uint16_t Upper = UpperHeader + 1;
};

TEST_F(UpperMemoryInstallTest, ResidentPartMovesToAnUpperBlockAndNoConventionalMemoryStays) {
    Program("c:\\a.com", Sized(0x40));
    sim::ProgramExit exit = Install("c:\\a.com\r");
    ASSERT_TRUE(exit.StayedResident);
    EXPECT_EQ(exit.ResidentParagraphs, ProgramResidentParagraphs);
    EXPECT_EQ(ResidentDoubles.HookedSegment, Upper) << "the handlers that went in are the upper copy's";
    EXPECT_EQ(ResidentDoubles.StayedAt, Upper);
    // Function 31h keeps the memory of the current PSP, so DOS has to be switched to the copy
    // before the program goes resident.
    EXPECT_EQ(sim::Pc().CurrentPsp, Upper);
    EXPECT_EQ(PeekWord(0, 0x26), Upper);
    // The saved install table must name the upper copy as well, not just the live one, because
    // loading it would otherwise bring back handlers in memory that was given up.
    EXPECT_EQ(InstallVectors.Vectors[0x09].Segment, Upper);

    sim::Block upper = sim::BlockAt(UpperHeader);
    // The block is its own owner, as a program's main block is, and has exactly the size of the
    // resident part.
    EXPECT_EQ((std::vector<uint16_t>{upper.Owner, upper.Size}),
              (std::vector<uint16_t>{Upper, ProgramResidentParagraphs}));
    // Bytes 8 to 15 of a block header hold the owner's name.
    std::vector<uint8_t> name = sim::ReadBytes(UpperHeader, 8, 8);
    EXPECT_EQ(std::string(name.begin(), name.end()), "PAGEDOCK");
    EXPECT_EQ(PeekWord(Upper, 0x36), Upper) << "the copied PSP's handle table pointer points into the copy";
    EXPECT_EQ(PeekWord(Upper, 0x2C), 0) << "no environment";

    // Nothing of ours stays below A000h: the environment and the install's own block went back.
    for (const sim::Block& block : sim::Chain()) {
        if (block.Header < sim::ConventionalEnd) {
            EXPECT_NE(block.Owner, ProgramPsp) << "block at " << block.Header;
        }
    }
    EXPECT_EQ(sim::Pc().AllocationStrategy, 0x0001);
    EXPECT_FALSE(sim::Pc().UpperMemoryLinked);

    // The captured program ran in conventional memory, with DOS allocating first fit low and the link off.
    EXPECT_LT(ProgramTable[0].ImageSegment, sim::ConventionalEnd);
    auto strategies = sim::DosCalls(0x58);
    // Two settings, the strategy and the link, must each be read and put back, which takes at
    // least four calls of function 58h.
    ASSERT_GE(strategies.size(), 4u);
}

TEST_F(UpperMemoryInstallTest, AnUpperBlockTooSmallLeavesTheResidentPartLow) {
    // One paragraph short of what the resident part needs, which is the largest block that must
    // still be refused.
    sim::AddUpperMemory(UpperHeader, {{0, static_cast<uint16_t>(ProgramResidentParagraphs - 1)}});
    // Laying out upper memory leaves the link on, so it has to be switched off again.
    sim::LinkUpperMemory(false);
    Program("c:\\a.com", Sized(0x40));
    sim::ProgramExit exit = Install("c:\\a.com\r");
    ASSERT_TRUE(exit.StayedResident);
    EXPECT_EQ(ResidentDoubles.StayedAt, ProgramPsp);
    EXPECT_EQ(sim::BlockAt(UpperHeader).Owner, 0);
    EXPECT_EQ(sim::BlockAt(static_cast<uint16_t>(ProgramPsp - 1)).Owner, ProgramPsp);
    EXPECT_EQ(sim::BlockAt(0x01E0).Owner, 0) << "the environment went back all the same";
    EXPECT_EQ(sim::Pc().AllocationStrategy, 0x0001);
}

TEST_F(UpperMemoryInstallTest, FailedInstallGivesTheUpperBlockBackAndPutsTheSettingsBack) {
    sim::ProgramBehaviour quits;
    quits.StaysResident = false;
    Program("c:\\quits.com", quits);
    sim::ProgramExit exit = Install("c:\\quits.com\r");
    EXPECT_FALSE(exit.StayedResident);
    // The handlers of the upper copy were already in when the list turned out to hold no usable
    // program. The way out therefore has to unhook them as well as free the block they lie in.
    EXPECT_EQ(ResidentDoubles.HookedSegment, Upper);
    EXPECT_EQ(sim::BlockAt(UpperHeader).Owner, 0);
    EXPECT_TRUE(VectorsAsBefore());
    EXPECT_EQ(sim::Pc().AllocationStrategy, 0x0001);
    EXPECT_FALSE(sim::Pc().UpperMemoryLinked);
}

TEST_F(InstallTest, WithoutUpperMemoryTheResidentPartStaysInOurBlockAndTheEnvironmentGoes) {
    // Sets the environment word at 2Ch of the PSP to 01E1h, the data of the block whose header is
    // at 01E0h.
    sim::WriteBytes(ProgramPsp, 0x2C, {0xE1, 0x01});
    Program("c:\\a.com");
    sim::ProgramExit exit = Install("c:\\a.com\r");
    ASSERT_TRUE(exit.StayedResident);
    EXPECT_EQ(ResidentDoubles.HookedSegment, ProgramPsp);
    EXPECT_EQ(ResidentDoubles.StayedAt, ProgramPsp);
    EXPECT_TRUE(sim::DosCalls(0x48).empty()) << "a DOS without upper memory links is not asked for a block";
    EXPECT_EQ(sim::BlockAt(0x01E0).Owner, 0);
    // The PSP must not go on naming a block that was given back, since DOS may hand that memory to
    // another program.
    EXPECT_EQ(PeekWord(ProgramPsp, 0x2C), 0);
}

TEST_F(InstallTest, StopsAtTwentyFourProgramsWithoutReadingFurther) {
    std::string list;
    for (int i = 0; i < 25; ++i) {
        std::string path = "c:\\t" + std::to_string(i) + ".com";
        Program(path);
        list += path + "\r";
    }
    sim::ProgramExit exit = Install(list);
    EXPECT_TRUE(exit.StayedResident);
    EXPECT_EQ(ProgramCount, 24);
    // The names count from 0, so t23.com is the twenty-fourth program and the last that the table
    // takes.
    EXPECT_STREQ(ProgramTable[23].Name, "t23.com");
    EXPECT_TRUE(OutputLines().empty());
    // The offset still stands at the start of the twenty-fifth entry: the count ends the loop
    // before that entry is read, and nothing is reported about it.
    EXPECT_EQ(ListOffset, list.find("c:\\t24.com"));
}

TEST_F(InstallTest, KeepCapturedLeavesEveryProgramInMemory) {
    Program("c:\\a.com");
    Program("c:\\b.com");
    Install("c:\\a.com\rc:\\b.com\r", {"/z"});
    ASSERT_EQ(ProgramCount, 2);
    // The second program finds the first one's memory taken and loads above it. Without /z both
    // would start at the same segment.
    EXPECT_LT(ProgramTable[0].ImageSegment, Copy(ProgramTable[1].ImageSegment));
    EXPECT_FALSE(NoProgramBlocksAbove());
}

TEST_F(InstallTest, ExistingPagingFileIsCutNotAppended) {
    sim::WriteFile("c:\\pdck0000.dat", std::string(200000, 'x'));
    Program("c:\\a.com", Sized(0x20, 0));
    Install("c:\\a.com\r");
    // The only image, of 21h paragraphs, is also the largest. Its slot takes 1024 + 528 = 1552
    // bytes and the scratch slot 1024 + 16 * (33 + 65) = 2592, so the file must end far below its
    // former 200000 bytes.
    EXPECT_EQ(PagingFileLength(), ScreenAreaSize + 1024 + 16u * 0x21 + 1024 + 16u * (0x21 + 65));
}

// One way for the whole install to fail. List and Words go to Install, and Lines is the output
// expected before the hint line, which the test adds.
struct FailureCase {
    const char* Name;
    std::string List;
    std::vector<std::string> Words;
    int64_t DiskFree;  // -1: no limit
    std::vector<std::string> Lines;
};

// GoogleTest finds this by the parameter's type and uses it to show the case; otherwise it would
// print the bytes of the struct.
void PrintTo(const FailureCase& failureCase, std::ostream* out) {
    *out << failureCase.Name;
}

class InstallFailureTest : public InstallTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(InstallFailureTest, PrintsRemovesTheHooksAndEndsWithOne) {
    Program("c:\\a.com", Sized(0x100));
    Program("c:\\b.com", Sized(0x100));
    sim::ProgramBehaviour quits;
    quits.StaysResident = false;
    Program("c:\\quits.com", quits);
    // Registered so that it could run: the batch file must be refused for its extension, not
    // because it is missing.
    Program("c:\\quits.bat", quits);
    sim::Pc().DiskFree = GetParam().DiskFree;
    sim::ProgramExit exit = Install(GetParam().List, GetParam().Words);
    EXPECT_FALSE(exit.StayedResident);
    EXPECT_EQ(exit.ReturnCode, 1);
    std::vector<std::string> expected = GetParam().Lines;
    expected.push_back(HintLine);
    EXPECT_EQ(OutputLines(), expected);
    // The same count holds for an early failure, such as a missing list, and a late one, such as a
    // full disk, so each must leave by a way that unhooks once.
    EXPECT_EQ(ResidentDoubles.UnhookCount, 1);
    EXPECT_TRUE(VectorsAsBefore());
    EXPECT_TRUE(NoProgramBlocksAbove());
    EXPECT_FALSE(sim::FileExists("c:\\pdck0000.dat")) << "a failed install leaves no paging file";
    EXPECT_TRUE(sim::Pc().Files.empty()) << "and no file open";
}

// A blank first line ends the list, so a.com after it is not run. The two limits on disk space
// leave 100 bytes beyond the screen area and the slot of a.com: that slot fits, but what comes
// next does not. Next is the slot of b.com in one case, with C0001, and the scratch slot in the
// other, with C0007.
INSTANTIATE_TEST_SUITE_P(
    Failures, InstallFailureTest,
    ::testing::Values(
        FailureCase{"EmptyList", "", {}, -1, {"PAGEDOCK : error C0002: no programs were loaded"}},
        FailureCase{"FirstLineBlank", "\r\nc:\\a.com\r", {}, -1, {"PAGEDOCK : error C0002: no programs were loaded"}},
        FailureCase{"NothingCapturable",
                    "c:\\quits.com\r",
                    {},
                    -1,
                    {"PAGEDOCK : error C0008: program did not stay resident",
                     "PAGEDOCK : error C0002: no programs were loaded"}},
        FailureCase{"NoSuchDirectory", "c:\\a.com\r", {"/dc:\\nodir"}, -1, {"PAGEDOCK : error C0005: can't install"}},
        FailureCase{"NothingButABatchFile",
                    "c:\\quits.bat\r",
                    {},
                    -1,
                    {NotFoundLine[0], "c:\\quits.bat", "PAGEDOCK : error C0002: no programs were loaded"}},
        FailureCase{
            "ListMissing", "", {"/fc:\\nolist.txt"}, -1, {"PAGEDOCK : error C0006: can't open program name list"}},
        FailureCase{"DiskFullAtSecondSlot",
                    "c:\\a.com\rc:\\b.com\r",
                    {},
                    ScreenAreaSize + 1024 + 16 * (0x100 + 0x11 + 1) + 100,
                    {"PAGEDOCK : error C0001: not enough disk space"}},
        FailureCase{"DiskFullAtScratchSlot",
                    "c:\\a.com\r",
                    {"/z"},
                    ScreenAreaSize + 1024 + 16 * (0x100 + 0x11 + 1) + 100,
                    {"PAGEDOCK : error C0007: not enough disk space"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(InstallTest, DiskFullAtSecondSlotClosesAndDeletesThePartlyWrittenFile) {
    Program("c:\\a.com", Sized(0x100));
    Program("c:\\b.com", Sized(0x100));
    uint32_t firstSlotEnd = ScreenAreaSize + 1024 + 16 * (0x100 + 0x11 + 1);
    // Leaves room for the 1024 bytes of the second slot's table and 476 bytes of its image, so the
    // disk fills up in the middle of that slot.
    sim::Pc().DiskFree = firstSlotEnd + 1500;
    Install("c:\\a.com\rc:\\b.com\r");
    ASSERT_EQ(sim::DosCalls(0x41).size(), 1u);
    auto calls = sim::Pc().Calls;
    auto deleted = std::find_if(calls.begin(), calls.end(), [](const sim::Call& c) { return c.AX == 0x4100; });
    // Searches from the back, for the last close and not the first one.
    auto closed = std::find_if(calls.rbegin(), calls.rend(), [](const sim::Call& c) { return c.AX == 0x3E00; });
    // rend - closed - 1 turns the position found from the back into an index from the front: the
    // first call, at rend - 1, gives 0. Only then can it be compared with the index of the delete.
    EXPECT_LT(calls.rend() - closed - 1, deleted - calls.begin()) << "the handle is closed before the file goes";
    EXPECT_FALSE(sim::FileExists("c:\\pdck0000.dat"));
    EXPECT_EQ(sim::Pc().DiskFree, firstSlotEnd + 1500) << "the disk space is free again";
}

TEST_F(InstallTest, OnlyComAndExeFilesAreRunAndEveryOtherEntryIsReported) {
    // Each of these would run: DOS takes any file for a .COM image.
    const std::vector<std::string> others = {"c:\\go.bat", "c:\\readme.txt", "c:\\tsr", "c:\\a.co", "c:\\.com.bak"};
    std::string list;
    std::vector<std::string> lines;
    // One name stops short of .com and another has .com but not at its end, so a partial match or
    // a search anywhere in the name would let them through.
    for (const std::string& path : others) {
        Program(path);
        list += path + "\r";
        lines.push_back(NotFoundLine[0]);
        lines.push_back(path);
    }
    Program("c:\\tsr\\one.com", Sized(0x40));
    Program("c:\\two.exe", Sized(0x40));
    // The two good entries come last and in mixed case: the extension is compared without regard
    // to case, and five failures before them do not end the install.
    sim::ProgramExit exit = Install(list + "C:\\TSR\\ONE.COM\rc:\\two.eXe\r");
    EXPECT_TRUE(exit.StayedResident);
    EXPECT_EQ(OutputLines(), lines);
    ASSERT_EQ(ProgramCount, 2);
    EXPECT_STREQ(ProgramTable[0].Name, "one.com");
    EXPECT_STREQ(ProgramTable[1].Name, "two.exe");
    EXPECT_EQ(sim::DosCalls(0x4B).size(), 2u) << "no other entry reached function 4Bh";
}

// The program's main block ends so that its wait stack and the paragraph after it end at the top of memory, or one
// paragraph beyond it.
class MemoryTopTest : public InstallTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(MemoryTopTest, AProgramWhoseWaitStackRunsPastTheTopIsFreedAndNotCaptured) {
    const uint16_t beyond = GetParam();
    // With beyond 0, end + SwapExtraParagraphs is exactly ConventionalEnd, the highest end that is
    // still accepted; with 1 it is one paragraph too far.
    const uint16_t end = static_cast<uint16_t>(sim::ConventionalEnd - SwapExtraParagraphs + beyond);
    // The free block's header is at ProgramPsp + ProgramParagraphs. The environment takes that
    // header and 10h paragraphs, the main block's header follows at 11h, and the PSP is at 12h
    // from the start.
    const uint16_t psp = static_cast<uint16_t>(ProgramPsp + ProgramParagraphs + 0x12);
    // The size is worked back from the wanted end, because the PSP is fixed by the layout.
    Program("c:\\high.com", Sized(static_cast<uint16_t>(end - psp)));
    Program("c:\\b.com", Sized(0x100, 0));
    Install("c:\\high.com\rc:\\b.com\r");
    if (beyond == 0) {
        EXPECT_TRUE(OutputLines().empty());
        ASSERT_EQ(ProgramCount, 2);
        EXPECT_EQ(ProgramTable[0].EndSegment, end);
        // With 0 both programs are captured, so the checks for the refused one do not apply.
        return;
    }
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"PAGEDOCK : error C0010: program's memory can't be swapped"});
    ASSERT_EQ(ProgramCount, 1);
    EXPECT_STREQ(ProgramTable[0].Name, "b.com");
    EXPECT_EQ(sim::BlockAt(static_cast<uint16_t>(psp - 1)).Owner, 0)
        << "the program that could not be captured is freed";
}

INSTANTIATE_TEST_SUITE_P(Ends, MemoryTopTest, ::testing::Values(0, 1, 0x40));

TEST_F(InstallTest, TheTopOfMemoryIsWhereDosEndsItsChainBelowA000h) {
    // A BIOS that keeps 1 KB of extended data at 9FC0h: DOS's last block ends there.
    sim::LayOutChain(0x0100, {{sim::DosOwner, 0x3F},
                              {ProgramPsp, static_cast<uint16_t>(ProgramPsp - 1 - 0x141)},
                              {ProgramPsp, ProgramParagraphs},
                              {0, static_cast<uint16_t>(0x9FC0 - (ProgramPsp + ProgramParagraphs) - 1)}});
    // The last block has its header at ProgramPsp + ProgramParagraphs, and its size leads from
    // there to 9FC0h. The argument is a segment in conventional memory, so the end of that part
    // counts.
    EXPECT_EQ(MemoryTop(0x1000), 0x9FC0);
    // The second header is at C800h + 1 + 100h = C901h, and C901h + 1 + 16FEh = E000h ends the
    // upper chain.
    sim::AddUpperMemory(0xC800, {{0x1234, 0x100}, {0, 0x16FE}});
    EXPECT_EQ(MemoryTop(0x1000), 0x9FFF) << "DOS's link block to upper memory starts at 9FFFh";
    // A segment in upper memory is measured against the end of the upper chain and not against the
    // link block.
    EXPECT_EQ(MemoryTop(0xC900), 0xE000);
}

TEST_F(InstallTest, ReadOnlyListIsC0006) {
    // The file is there, yet the install must refuse it with the same message as a missing one.
    sim::Pc().ReadOnlyFiles.insert("c:\\list.txt");
    Program("c:\\a.com");
    Install("c:\\a.com\r");
    EXPECT_EQ(OutputLines(),
              (std::vector<std::string>{"PAGEDOCK : error C0006: can't open program name list", HintLine}));
    EXPECT_EQ(ResidentDoubles.UnhookCount, 1);
}

// /x with an extended memory driver of XmsKilobytes free.
class ExtendedInstallTest : public InstallTest {
protected:
    static constexpr uint16_t XmsKilobytes = 1024;

    void SetUp() override {
        InstallTest::SetUp();
        sim::InstallXmsDriver(XmsKilobytes);
    }

    // Hides the function of the same name with three arguments within this class; this one takes
    // the whole text.
    static std::vector<uint8_t> Bytes(const std::string& text) {
        return std::vector<uint8_t>(text.begin(), text.end());
    }
};

TEST_F(ExtendedInstallTest, TheBlockHoldsTheFilesBytesAtTheFilesOffsetsAndNoFileIsMade) {
    sim::ProgramBehaviour one = Sized(0x100);
    one.HookedVectors = {0x09};
    Program("c:\\one.com", one);
    Program("c:\\two.com", Sized(0x80));
    const std::string list = "c:\\one.com\rc:\\two.com\r";

    // The same install twice, with the paging file and with /x: everything past the screen area is the same.
    ASSERT_TRUE(Install(list).StayedResident);
    std::vector<uint8_t> file = Bytes(sim::ReadFile("c:\\pdck0000.dat"));
    // Saved here because the second install sets NextSlotOffset anew.
    uint32_t fileScratch = NextSlotOffset;
    // Takes the first install's traces away: the file, so that a new one would be noticed, the
    // logged calls, the position in the list and the memory blocks. Otherwise the second install
    // would not start from the same state.
    sim::RemoveFile("c:\\pdck0000.dat");
    sim::Pc().Calls.clear();
    ListOffset = 0;
    sim::LayOutDosChain();

    ASSERT_TRUE(Install(list, {"/x"}).StayedResident);
    EXPECT_FALSE(sim::FileExists("c:\\pdck0000.dat"));
    EXPECT_TRUE(sim::DosCalls(0x3C).empty());
    EXPECT_TRUE(sim::DosCalls(0x40).empty()) << "no file call and no output";
    ASSERT_EQ(sim::Pc().XmsBlocks.size(), 1u);
    const std::vector<uint8_t>& block = sim::Pc().XmsBlocks.begin()->second;
    EXPECT_EQ(StoreInExtendedMemory, 1);
    EXPECT_EQ(StoreBlockHandle, sim::Pc().XmsBlocks.begin()->first);
    EXPECT_EQ(NextSlotOffset, fileScratch);
    EXPECT_EQ(StoreBlockBytes, file.size()) << "moves are checked against the store's own length";
    // The driver hands out whole kilobytes, so the length is rounded up. Here 20480 for the screen
    // area, 5408 and 3360 for the slots and 6448 for the scratch slot make 35696 bytes, which
    // become 35840, or 35 KB.
    EXPECT_EQ(block.size(), (file.size() + 1023) / 1024 * 1024) << "the block shrank to the store";
    EXPECT_EQ(sim::Pc().XmsFreeKilobytes, XmsKilobytes - block.size() / 1024);
    ASSERT_GE(block.size(), file.size());
    EXPECT_TRUE(std::equal(file.begin() + ScreenAreaSize, file.end(), block.begin() + ScreenAreaSize));
}

TEST_F(ExtendedInstallTest, TheBusyStubGoesInAtTheEndOfTheDriversChain) {
    Program("c:\\a.com");
    ASSERT_TRUE(Install("c:\\a.com\r", {"/x"}).StayedResident);
    std::vector<uint8_t> entry = sim::ReadBytes(sim::XmsDriverSegment, sim::XmsDriverOffset, 5);
    uint16_t stub = NearOffset(reinterpret_cast<const void*>(&XmsHook));
    // The entry now starts with a far jump to XmsHook: the opcode EAh, then offset and segment
    // with the low byte first.
    EXPECT_EQ(entry, (std::vector<uint8_t>{0xEA, static_cast<uint8_t>(stub), static_cast<uint8_t>(stub >> 8),
                                           static_cast<uint8_t>(ProgramPsp), static_cast<uint8_t>(ProgramPsp >> 8)}));
    EXPECT_EQ(OldXmsEntry.Segment, sim::XmsDriverSegment);
    EXPECT_EQ(OldXmsEntry.Offset, sim::XmsDriverOffset + 5) << "where the entry's short jump went";
}

TEST_F(ExtendedInstallTest, WithoutADriverOrEnoughExtendedMemoryThePagingFileIsUsedSilently) {
    // With 0 there is no driver at all. With 21 there is one, but past the 20 KB of the screen
    // area only 1 KB is left, which the first slot's vector table alone would fill.
    for (uint16_t kilobytes : {uint16_t{0}, uint16_t{21}}) {
        // Each round needs a machine of its own: the paging file of the first would otherwise
        // satisfy the check in the second.
        sim::Reset();
        SetUp();
        sim::Pc().XmsInstalled = kilobytes != 0;
        sim::Pc().XmsFreeKilobytes = kilobytes;
        Program("c:\\a.com");
        sim::ProgramExit exit = Install("c:\\a.com\r", {"/x"});
        EXPECT_TRUE(exit.StayedResident) << kilobytes;
        EXPECT_TRUE(OutputLines().empty()) << kilobytes;
        EXPECT_EQ(StoreInExtendedMemory, 0) << kilobytes;
        EXPECT_TRUE(sim::FileExists("c:\\pdck0000.dat")) << kilobytes;
        EXPECT_TRUE(sim::Pc().XmsBlocks.empty()) << kilobytes;
    }
}

TEST_F(ExtendedInstallTest, ADriverWhoseEntryCannotBeHookedIsNotUsed) {
    // A driver's entry can be hooked when it begins with a short jump. This puts a near jump
    // there, which is one byte longer.
    sim::WriteBytes(sim::XmsDriverSegment, sim::XmsDriverOffset, {0xE9, 0x00, 0x00});
    Program("c:\\a.com");
    ASSERT_TRUE(Install("c:\\a.com\r", {"/x"}).StayedResident);
    EXPECT_EQ(StoreInExtendedMemory, 0);
    EXPECT_TRUE(sim::Pc().XmsBlocks.empty());
}

class ExtendedInstallFailureTest : public ExtendedInstallTest, public ::testing::WithParamInterface<FailureCase> {};

// DiskFree of a case is here the extended memory free, in KB.
TEST_P(ExtendedInstallFailureTest, EveryFailedInstallFreesTheBlock) {
    // Replaces the amount that SetUp gave the driver. In the cases with 26 KB, or 26624 bytes, the
    // screen area and the slot of a.com take 20480 + 5408 = 25888. The 736 bytes left hold neither
    // a second slot nor a scratch slot.
    sim::Pc().XmsFreeKilobytes = static_cast<uint16_t>(GetParam().DiskFree);
    Program("c:\\a.com", Sized(0x100));
    Program("c:\\b.com", Sized(0x100));
    sim::ProgramBehaviour quits;
    quits.StaysResident = false;
    Program("c:\\quits.com", quits);
    std::vector<std::string> words = GetParam().Words;
    words.push_back("/x");
    sim::ProgramExit exit = Install(GetParam().List, words);
    EXPECT_EQ(exit.ReturnCode, 1);
    std::vector<std::string> expected = GetParam().Lines;
    expected.push_back(HintLine);
    EXPECT_EQ(OutputLines(), expected);
    EXPECT_EQ(sim::Pc().XmsBlocks.size(), 0u);
    // The whole amount must be free again, so a block that was shrunk but not freed would show as
    // well.
    EXPECT_EQ(sim::Pc().XmsFreeKilobytes, GetParam().DiskFree);
    EXPECT_EQ(sim::InterruptCalls(0x2F).size(), 4u) << "the installed check, SHARE's and the driver's two queries";
    EXPECT_FALSE(sim::FileExists("c:\\pdck0000.dat"));
    EXPECT_TRUE(VectorsAsBefore());
}

// One slot of a.com or b.com: 1024 + 16 * (0x100 + 0x11 + 1) bytes after the 20 KB screen area.
INSTANTIATE_TEST_SUITE_P(
    Failures, ExtendedInstallFailureTest,
    ::testing::Values(
        FailureCase{"EmptyList", "", {}, 1024, {"PAGEDOCK : error C0002: no programs were loaded"}},
        FailureCase{"NothingCapturable",
                    "c:\\quits.com\r",
                    {},
                    1024,
                    {"PAGEDOCK : error C0008: program did not stay resident",
                     "PAGEDOCK : error C0002: no programs were loaded"}},
        FailureCase{
            "ListMissing", "", {"/fc:\\nolist.txt"}, 1024, {"PAGEDOCK : error C0006: can't open program name list"}},
        FailureCase{"BlockFullAtSecondSlot",
                    "c:\\a.com\rc:\\b.com\r",
                    {},
                    26,
                    {"PAGEDOCK : error C0001: not enough disk space"}},
        FailureCase{
            "BlockFullAtScratchSlot", "c:\\a.com\r", {"/z"}, 26, {"PAGEDOCK : error C0007: not enough disk space"}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

namespace {

TEST_F(InstallTest, TheInstallNotesTheChainStartAndWhetherShareIsThereAlready) {
    Program("c:\\a.com");
    for (bool share : {false, true}) {
        // Set before Install, because the install looks for SHARE while it runs.
        sim::Pc().ShareInstalled = share;
        // Cleared so that the second round cannot pass on the value that the first one left.
        FirstBlockHeader = 0;
        Install("c:\\a.com\r");
        EXPECT_EQ(FirstBlockHeader, 0x0100);
        EXPECT_EQ(ShareLoadedFirst, share ? 1 : 0);
    }
}

}  // namespace
