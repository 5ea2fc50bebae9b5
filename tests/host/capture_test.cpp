// capture_test.cpp — running a program, finding the memory it left resident in the block chain, and freeing it.
#include "install/capture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sim/memory_arena.h"
#include "sim_fixture.h"
#include "swap/paging_file.h"
#include "swap/vectors.h"

namespace {

// Runs simulated programs and checks what the capture code finds of them in the chain of DOS
// memory blocks. Run notes the programs already resident and then executes one, so that Find can
// tell the new one from the old. Find fills psp_, image_ and end_, which the tests compare with
// the segments that the simulator recorded in ProgramRun. ReleaseBlocks then frees by PSP, and
// FreedSegments shows from the logged DOS calls which blocks went. SetUp lays out a fresh chain
// for each test, which some tests replace or damage.
constexpr char TsrPath[] = "c:\\tsr\\a.com";
constexpr char OtherTsrPath[] = "c:\\tsr\\b.com";
// Count byte, text, carriage return and NUL; the count of 1 covers just the blank.
constexpr char EmptyTail[] = {1, ' ', '\r', '\0'};
// Differs from 0, so that an output which was merely cleared shows as well.
constexpr uint16_t Untouched = 0x1111;

// Function 49h takes the block's data segment in ES, one paragraph above its header, so a freed
// main block appears here as its PSP. The order is that of the calls.
std::vector<uint16_t> FreedSegments() {
    std::vector<uint16_t> segments;
    for (const sim::Call& call : sim::DosCalls(0x49)) {
        segments.push_back(call.ES);
    }
    return segments;
}

class CaptureTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::LayOutDosChain();
        // The shell's vector 2Eh points into the ROM, as in DOSBox: the walks must not start from it.
        sim::WriteBytes(0, 0x2E * 4, {0x34, 0x12, 0x00, 0xF0});
    }

    // Runs the program as the install does: the programs in the chain are noted right before.
    sim::ProgramRun Run(const sim::ProgramBehaviour& behaviour, const char* path = TsrPath) {
        // The simulator fills this in while the program executes, so its segments are valid only
        // once RunProgram has returned.
        sim::ProgramRun run{};
        sim::AddProgram(path, behaviour, &run);
        NoteResidentPrograms();
        EXPECT_EQ(RunProgram(path, EmptyTail), 0);
        return run;
    }

    // FindOwnedBlocks with every output preset, so that "untouched" can be seen.
    int16_t Find() {
        psp_ = image_ = end_ = Untouched;
        return FindOwnedBlocks(psp_, image_, end_);
    }

    // What Find reports: the PSP of the program, the first paragraph of its image, which is a
    // block header, and the paragraph just past the image. So end_ - image_ is the length in
    // paragraphs.
    uint16_t psp_ = 0;
    uint16_t image_ = 0;
    uint16_t end_ = 0;
};

TEST_F(CaptureTest, RunProgramExecutesThePathWithTheTailAndOurEnvironment) {
    char path[] = "C:\\TSR\\A.COM";
    char tail[] = {3, ' ', '/', 'q', '\r', '\0'};
    sim::ProgramRun run{};
    // Registered in lower case but run in upper case: file names in DOS do not depend on case.
    sim::AddProgram(TsrPath, {}, &run);
    ASSERT_EQ(RunProgram(path, tail), 0);
    EXPECT_NE(run.Psp, 0) << "the program ran";

    auto execs = sim::DosCalls(0x4B);
    ASSERT_EQ(execs.size(), 1u);
    // AL 0 asks DOS to load the program and execute it, with the path at DS:DX and the parameter
    // block at ES:BX.
    EXPECT_EQ(execs[0].AL(), 0);
    EXPECT_EQ(execs[0].DS, DataSegment());
    EXPECT_EQ(execs[0].DX, NearOffset(path));
    EXPECT_EQ(execs[0].ES, DataSegment());
    EXPECT_EQ(execs[0].BX, NearOffset(&ExecParameters));
    // A zero environment segment makes DOS give the program a copy of our own environment.
    EXPECT_EQ(ExecParameters.EnvironmentSegment, 0);
    EXPECT_EQ(ExecParameters.CommandTail.Offset, NearOffset(tail));
    EXPECT_EQ(ExecParameters.CommandTail.Segment, DataSegment());
    // The OR is zero only if offset and segment both are, so one check covers a whole far pointer.
    EXPECT_EQ(ExecParameters.FirstFcb.Offset | ExecParameters.FirstFcb.Segment, 0);
    EXPECT_EQ(ExecParameters.SecondFcb.Offset | ExecParameters.SecondFcb.Segment, 0);
}

// Nothing is registered under this path, so function 4Bh fails and RunProgram has to turn that
// into -1.
TEST_F(CaptureTest, RunProgramReportsAProgramDosRefuses) {
    EXPECT_EQ(RunProgram("c:\\tsr\\none.com", EmptyTail), -1);
}

TEST_F(CaptureTest, FindsTheProgramFromItsEnvironmentToTheEndOfItsMainBlock) {
    sim::ProgramRun run = Run({});
    ASSERT_EQ(Find(), 0);
    // A block's header lies one paragraph below its data, and the image takes the header along.
    // The end follows from the default main block of 40h paragraphs.
    EXPECT_EQ(image_, run.Environment - 1);
    EXPECT_EQ(end_, run.Psp + 0x40);
    EXPECT_TRUE(sim::DosCalls(0x52).size() >= 1) << "the walk starts at the block DOS reports";
}

TEST_F(CaptureTest, ProgramThatFreedItsEnvironmentStartsAtItsMainBlockHeader) {
    sim::ProgramBehaviour behaviour;
    behaviour.FreesEnvironment = true;
    sim::ProgramRun run = Run(behaviour);
    ASSERT_EQ(Find(), 0);
    // With the environment gone, the main block is the program's lowest, so the image starts at
    // its header.
    EXPECT_EQ(image_, run.Psp - 1);
    EXPECT_EQ(end_, run.Psp + 0x40);
}

TEST_F(CaptureTest, ExtraBlockAboveTheMainBlockEndsTheImage) {
    sim::ProgramBehaviour behaviour;
    behaviour.MainParagraphs = 0x30;
    behaviour.ExtraParagraphs = 0x0A;
    sim::ProgramRun run = Run(behaviour);
    ASSERT_GT(run.Extra, run.Psp);
    ASSERT_EQ(Find(), 0);
    EXPECT_EQ(image_, run.Environment - 1);
    // If the extra block follows the main one directly, its header is at Psp + 30h, its data at
    // Psp + 31h and the end at Psp + 3Bh.
    EXPECT_EQ(end_, run.Extra + 0x0A);
}

TEST_F(CaptureTest, ProgramThatDidNotStayResidentIsNotFound) {
    sim::ProgramBehaviour behaviour;
    behaviour.StaysResident = false;
    Run(behaviour);
    EXPECT_EQ(Find(), -1);
    // A failed search must leave the outputs alone, not clear them.
    EXPECT_EQ(image_, Untouched);
    EXPECT_EQ(end_, Untouched);
}

TEST_F(CaptureTest, ProgramBelowOurOwnBlockIsFoundAndReleasedThere) {
    // A free hole below our environment takes the program's environment; its main block lies above our block.
    const uint16_t hole = 0x0141;
    const uint16_t ownEnvironmentHeader = 0x01C0;
    // A header plus its size plus 1 gives the next header, so these fall at 0100h, 0140h, 01C0h,
    // ProgramPsp - 1 and ProgramPsp + ProgramParagraphs. The free block of 7Fh paragraphs at 0140h
    // hands out segment 0141h, which is the value of hole.
    sim::LayOutChain(0x0100, {{sim::DosOwner, 0x3F},
                              {0, 0x7F},
                              {ProgramPsp, static_cast<uint16_t>(ProgramPsp - 1 - ownEnvironmentHeader - 1)},
                              {ProgramPsp, ProgramParagraphs},
                              {0, static_cast<uint16_t>(sim::ConventionalEnd - (ProgramPsp + ProgramParagraphs) - 1)}});
    sim::ProgramBehaviour behaviour;
    // Without an environment block the main block is the first that the program needs, so it is
    // the one that lands in the hole, as the check of Psp confirms.
    behaviour.EnvironmentParagraphs = 0;
    behaviour.MainParagraphs = 0x20;
    sim::ProgramRun run = Run(behaviour);
    ASSERT_EQ(run.Psp, hole);
    ASSERT_EQ(Find(), ProgramFound);
    EXPECT_EQ((std::vector<uint16_t>{psp_, image_, end_}),
              (std::vector<uint16_t>{hole, static_cast<uint16_t>(hole - 1), static_cast<uint16_t>(hole + 0x20)}));
    ReleaseBlocks(psp_);
    EXPECT_EQ(FreedSegments(), std::vector<uint16_t>{hole});
    EXPECT_EQ(sim::BlockAt(static_cast<uint16_t>(ProgramPsp - 1)).Owner, ProgramPsp);
}

TEST_F(CaptureTest, WithTwoProgramsResidentTheLaterOneIsFound) {
    sim::ProgramBehaviour earlier;
    earlier.ExtraParagraphs = 4;
    sim::ProgramBehaviour later;
    later.EnvironmentParagraphs = 0x08;
    // With 20h paragraphs here against the default 40h of the earlier program, an end worked out
    // from the wrong one would not match.
    later.MainParagraphs = 0x20;
    sim::ProgramRun first = Run(earlier);
    // Run notes the first program as resident before it starts this one, and that note is what
    // makes the second the new one.
    sim::ProgramRun second = Run(later, OtherTsrPath);
    ASSERT_GT(second.Environment, first.Extra);
    ASSERT_EQ(Find(), 0);
    EXPECT_EQ(psp_, second.Psp);
    EXPECT_EQ(image_, second.Environment - 1);
    EXPECT_EQ(end_, second.Psp + 0x20);
}

TEST_F(CaptureTest, ProgramThatQuitsAfterOneThatStayedIsNotTakenForIt) {
    // As with /z: the program before is still resident when the next one runs and ends without staying.
    Run({});
    sim::ProgramBehaviour quits;
    quits.StaysResident = false;
    Run(quits, OtherTsrPath);
    // The first program still owns blocks in the chain, so a search that just took the last
    // resident program would return it. The note taken before the second run rules it out.
    EXPECT_EQ(Find(), NoProgramLeft);
    EXPECT_EQ((std::vector<uint16_t>{psp_, image_, end_}), (std::vector<uint16_t>{Untouched, Untouched, Untouched}));
}

TEST_F(CaptureTest, ProgramWithBlocksInConventionalAndUpperMemoryIsSplit) {
    sim::AddUpperMemory(0xC800, {{0, 0x7FF}});
    sim::ProgramRun run = Run({});
    // Gives the program one more block, this time in upper memory. A single stretch from its first
    // block to its last would take in the memory of others between them.
    ASSERT_NE(sim::AllocateBlock(run.Psp, 0x10, sim::ConventionalEnd), 0);
    EXPECT_EQ(Find(), ProgramSplit);
    EXPECT_EQ(psp_, run.Psp) << "the caller frees it";
    EXPECT_EQ((std::vector<uint16_t>{image_, end_}), (std::vector<uint16_t>{Untouched, Untouched}));
}

TEST_F(CaptureTest, ProgramInUpperMemoryIsFoundThere) {
    // As a program that loaded itself high leaves it: main block and a further block in upper memory.
    sim::AddUpperMemory(0xC800, {{0, 0x7FF}});
    // Run is not used here, so the note has to be taken by hand before the program's blocks
    // appear.
    NoteResidentPrograms();
    uint16_t psp = sim::AllocateBlock(0xFFFF, 0x20, sim::ConventionalEnd);
    // The PSP is known only after the allocation, so the block is made under owner FFFFh. The
    // owner word at offset 1 of its header is then set to the block's own segment, which makes it
    // a program's main block.
    sim::WriteBytes(static_cast<uint16_t>(psp - 1), 1, {static_cast<uint8_t>(psp), static_cast<uint8_t>(psp >> 8)});
    uint16_t extra = sim::AllocateBlock(psp, 0x10, sim::ConventionalEnd);
    ASSERT_EQ(Find(), ProgramFound);
    EXPECT_EQ((std::vector<uint16_t>{psp_, image_, end_}),
              (std::vector<uint16_t>{psp, static_cast<uint16_t>(psp - 1), static_cast<uint16_t>(extra + 0x10)}));
}

TEST_F(CaptureTest, DamagedChainFailsTheSearch) {
    sim::ProgramBehaviour behaviour;
    behaviour.ExtraParagraphs = 4;
    sim::ProgramRun run = Run(behaviour);
    // Spoils the mark at the start of the main block's header. The walk gets there after the
    // environment block, so the search must fail although it has already met a block of the
    // program.
    sim::Pc().Memory[sim::Linear(static_cast<uint16_t>(run.Psp - 1), 0)] = 'X';
    EXPECT_EQ(Find(), -1);
    EXPECT_EQ(image_, Untouched);
    EXPECT_EQ(end_, Untouched);
}

TEST_F(CaptureTest, ChainThatRunsPastFFFFhFailsInsteadOfWalkingOn) {
    // The last block is marked 'M' and its size leads past FFFFh, where a 16-bit sum would wrap back to the
    // first header and walk round for ever.
    uint16_t freeHeader = sim::Chain().back().Header;
    sim::ProgramRun run = Run({});
    // Makes sure that the program was cut from the old free block, so that its blocks lie before
    // the last header, which is changed next.
    ASSERT_GT(run.Psp, freeHeader);
    sim::Block last = sim::Chain().back();
    sim::Pc().Memory[sim::Linear(last.Header, 0)] = 'M';
    // Chosen so that header + size + 1 is 10100h, which 16 bits cut to 0100h. A last header at
    // 2000h would get E0FFh: 2000h + E0FFh + 1 = 10100h.
    uint16_t wrapSize = static_cast<uint16_t>(0x10100 - last.Header - 1);
    sim::WriteBytes(last.Header, 3, {static_cast<uint8_t>(wrapSize), static_cast<uint8_t>(wrapSize >> 8)});
    EXPECT_EQ(Find(), -1);
    ReleaseBlocks(run.Psp);
    // Release meets the same bad size, but both blocks of the program come before it and are freed
    // first.
    EXPECT_EQ(FreedSegments(), (std::vector<uint16_t>{run.Environment, run.Psp}));
}

TEST_F(CaptureTest, ReleaseFreesTheProgramsOwnBlocksAndNoOneElses) {
    const std::vector<sim::Block> before = sim::Chain();
    sim::ProgramBehaviour behaviour;
    behaviour.MainParagraphs = 0x30;
    behaviour.ExtraParagraphs = 0x0A;
    sim::ProgramRun run = Run(behaviour);
    // Taken after the program ran and given another owner, so a release that freed by position and
    // not by owner would take it too.
    uint16_t foreign = sim::AllocateBlock(0x1234, 0x10);
    ASSERT_EQ(Find(), ProgramFound);
    ReleaseBlocks(psp_);
    EXPECT_EQ(FreedSegments(), (std::vector<uint16_t>{run.Environment, run.Psp, run.Extra}));
    EXPECT_EQ(sim::BlockAt(static_cast<uint16_t>(foreign - 1)).Owner, 0x1234);
    std::vector<sim::Block> below;
    for (const sim::Block& block : sim::Chain()) {
        if (block.Header < image_) {
            below.push_back(block);
        }
    }
    // The last block of the earlier chain was the free one that the program was cut from, so it is
    // left out of the comparison.
    EXPECT_EQ(below, std::vector<sim::Block>(before.begin(), before.end() - 1)) << "blocks below are left alone";
}

TEST_F(CaptureTest, UpperMemoryLinkBlockOfDosAboveUsIsNeverFreed) {
    // With the link on, the chain runs through DOS's own block at 9FFFh into upper memory, where a program of
    // someone else's sits; capture and release of a program below it free the program's blocks alone.
    sim::AddUpperMemory(0xC800, {{0x4321, 0x100}, {0, 0x6FF}});
    sim::ProgramRun run = Run({});
    ASSERT_EQ(Find(), ProgramFound);
    EXPECT_EQ(psp_, run.Psp);
    ReleaseBlocks(psp_);
    EXPECT_EQ(FreedSegments(), (std::vector<uint16_t>{run.Environment, run.Psp}));
    sim::Block link = sim::BlockAt(sim::UpperMemoryLinkHeader);
    // Type 'M' says that the chain goes on after this block, so upper memory is still reachable.
    EXPECT_EQ((std::vector<uint16_t>{link.Type, link.Owner}), (std::vector<uint16_t>{'M', sim::DosOwner}));
    EXPECT_EQ(sim::BlockAt(0xC800).Owner, 0x4321);
}

TEST_F(CaptureTest, ReleaseStopsAtADamagedHeader) {
    sim::ProgramRun first = Run({});
    sim::ProgramRun second = Run({}, OtherTsrPath);
    // This header comes right after the first program's blocks. Release frees both of those, then
    // has to give up here and not guess where the next block starts.
    sim::Pc().Memory[sim::Linear(static_cast<uint16_t>(second.Environment - 1), 0)] = 0;
    ReleaseBlocks(first.Psp);
    EXPECT_EQ(FreedSegments(), (std::vector<uint16_t>{first.Environment, first.Psp}));
    EXPECT_EQ(sim::BlockAt(static_cast<uint16_t>(second.Psp - 1)).Owner, second.Psp);
}

TEST_F(CaptureTest, CaptureCycleLeavesChainAndVectorsAsBeforeAndTheSlotHoldsTheProgram) {
    // Must be taken before the program runs, since this is the table that LoadVectors puts back
    // once the program has hooked its vectors.
    SaveVectors(InstallVectors);
    const std::vector<uint8_t> vectorsBefore = sim::ReadBytes(0, 0, 1024);
    sim::ProgramBehaviour behaviour;
    behaviour.FreesEnvironment = true;
    behaviour.ExtraParagraphs = 3;
    behaviour.HookedVectors = {0x09, 0x16};
    sim::ProgramRun run = Run(behaviour);
    ASSERT_EQ(Find(), 0);
    const uint16_t paragraphs = static_cast<uint16_t>(end_ - image_);
    // Copied now, because after ReleaseBlocks the memory is DOS's again and the slot is compared
    // with this copy.
    const std::vector<uint8_t> image = sim::ReadBytes(image_, 0, 16u * paragraphs);
    // The order matters: the table with the program's hooks is saved first and the clean one
    // loaded after it. The other way round, WorkVectors would hold no hooks.
    SaveVectors(WorkVectors);
    LoadVectors(InstallVectors);
    sim::WriteFile("c:\\pdck0000.dat", "");
    DosResult file = DosCreate("c:\\pdck0000.dat", 0);
    ASSERT_FALSE(file.Failed);
    // The slot begins behind the screen area and holds the 1024 bytes of the vector table, then
    // the image at 16 bytes a paragraph.
    ASSERT_EQ(WriteSlot(file.Value, ScreenAreaSize, WorkVectors, image_, paragraphs), 0);
    ReleaseBlocks(psp_);

    EXPECT_EQ(sim::ReadBytes(0, 0, 1024), vectorsBefore);
    EXPECT_EQ(WorkVectors.Vectors[0x09].Segment, run.Psp);
    EXPECT_EQ(WorkVectors.Vectors[0x16].Segment, run.Psp);
    for (const sim::Block& block : sim::Chain()) {
        // Blocks from the end of our own upward must be free and those below it owned, so both a
        // block left over and one freed too many fail here.
        EXPECT_EQ(block.Owner == 0, block.Header >= ProgramPsp + ProgramParagraphs) << "block at " << block.Header;
    }
    std::string slot = sim::ReadFile("c:\\pdck0000.dat");
    ASSERT_EQ(slot.size(), ScreenAreaSize + 1024 + 16u * paragraphs);
    EXPECT_EQ(std::vector<uint8_t>(slot.begin() + ScreenAreaSize + 1024, slot.end()), image);
    EXPECT_EQ(image[0], 'M');
    EXPECT_EQ(image[1] | (image[2] << 8), run.Psp) << "the image begins with the main block's header";
}

}  // namespace
