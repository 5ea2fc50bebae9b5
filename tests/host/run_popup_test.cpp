// run_popup_test.cpp — the pop-up driver: the foreground swapped out, the chosen program in, and everything back.
#include "popup/run_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/settings.h"
#include "install/setup.h"
#include "platform/sim/memory_arena.h"
#include "popup/error_vectors.h"
#include "popup/wait_for_esc.h"
#include "resident_doubles.h"
#include "screen_fixture.h"
#include "swap/paging_file.h"
#include "swap/store.h"
#include "swap/vectors.h"

namespace {

// Runs RunPopup on a simulated PC and checks memory, vectors, screen and open handles afterwards.
// The fixture lays out a store as an install would leave it: the screen area, a slot for each of
// two programs and a scratch slot, where a slot is a 1024-byte vector table followed by memory.
// Queued keys drive the menu, DuringWait looks at the machine while a program is loaded, and
// OnKeyRead changes it just as a key is taken. The parameterised fixtures repeat this with a swap
// back that fails, a damaged file or SHARE in the way; another puts the same bytes into extended
// memory.
constexpr uint16_t ImageSegment = 0x2000;
constexpr uint16_t ParagraphsA = 0x30;
constexpr uint16_t ParagraphsB = 0x50;
constexpr uint32_t SlotA = ScreenAreaSize;
// Program A's slot takes 1024 + 16 * 48 = 1792 bytes and program B's 1024 + 16 * 80 = 2304, so
// each offset follows from the one before. SetUp builds the file in this same order; change both
// together.
constexpr uint32_t SlotB = SlotA + 1024 + 16u * ParagraphsA;
constexpr uint32_t ScratchSlot = SlotB + 1024 + 16u * ParagraphsB;
// The scratch slot has to hold the region of the larger program: 1024 + 16 * (80 + 65) = 3344
// bytes. Of the 65 paragraphs above the image, 64 are the 400h bytes of stack that the wait runs
// on.
constexpr uint32_t FileLength = ScratchSlot + 1024 + 16u * (ParagraphsB + 65);
constexpr uint32_t ForegroundBytes = 16u * (ParagraphsB + 65 + 32);  // the largest swap region and beyond

// Keys as interrupt 16h returns them, scan code in the high byte and character in the low one:
// 1E61h is scan code 1Eh with 'a'.
constexpr uint16_t KeyA = 0x1E61;
constexpr uint16_t KeyB = 0x3062;
constexpr uint16_t KeyEsc = 0x011B;

std::vector<uint8_t> Pattern(uint32_t length, uint8_t seed) {
    std::vector<uint8_t> bytes(length);
    for (uint32_t i = 0; i < length; ++i) {
        // i * 7 alone repeats every 256 bytes; adding i >> 8 raises each following block by one,
        // so data that lands 256 bytes off does not compare equal. With seed 11h, byte 0 is 11h
        // and byte 256 is 12h.
        bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    }
    return bytes;
}

// Each table and image has a seed of its own, so a mix-up of two of them shows at the first byte.
const std::vector<uint8_t> ForegroundVectors = Pattern(1024, 0x11);
const std::vector<uint8_t> InstallTable = Pattern(1024, 0x22);
const std::vector<uint8_t> VectorsA = Pattern(1024, 0x33);
const std::vector<uint8_t> VectorsB = Pattern(1024, 0x44);
const std::vector<uint8_t> ImageA = Pattern(16u * ParagraphsA, 0x55);
const std::vector<uint8_t> ImageB = Pattern(16u * ParagraphsB, 0x66);
const std::vector<uint8_t> Foreground = Pattern(ForegroundBytes, 0x77);

std::string Text(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

std::vector<uint8_t> LiveVectors() {
    return sim::ReadBytes(0, 0, 1024);
}

// A table with IgnoreBreak in 23h and FailCriticalError in 24h, as the loaded program's table is during the wait.
std::vector<uint8_t> WithOurErrorHandlers(std::vector<uint8_t> table) {
    // Four bytes a vector: 23h starts at byte 140, and the two pointers fill bytes 140 to 147,
    // which are 23h and 24h. The table comes in by value, so the shared constants stay as they
    // are.
    FarPointer handlers[2] = {BreakEntry(DataSegment()), CriticalErrorEntry(DataSegment())};
    memcpy(&table[0x23 * 4], handlers, sizeof handlers);
    return table;
}

class RunPopupTest : public ScreenTest {
protected:
    void SetUp() override {
        // The base has to go first: it sets the program count to 0, which would undo the two
        // programs entered below.
        ScreenTest::SetUp();
        ResetResidentDoubles();
        RestoreScreen = 0;
        strcpy(PagingFilePath, "c:\\pdck0000.dat");
        SetPrograms(2);
        SetEntry(0, SlotA, ParagraphsA);
        SetEntry(1, SlotB, ParagraphsB);
        NextSlotOffset = ScratchSlot;
        memcpy(&InstallVectors, InstallTable.data(), 1024);

        // Zeros for the screen area, the two captured slots, then zeros for the scratch slot. The
        // lengths add up to SlotA, SlotB and ScratchSlot only in this order.
        std::string file(ScreenAreaSize, '\0');
        file += Text(VectorsA) + Text(ImageA) + Text(VectorsB) + Text(ImageB);
        file += std::string(FileLength - file.size(), '\0');
        sim::WriteFile(PagingFilePath, file);
        PagingFileLength = FileLength;
        // Length and checksum are what the pop-up knows its file by; the checksum covers just the
        // first slot's vector table. A test that changes that table or the length makes the store
        // unacceptable.
        PagingFileCheck = ChecksumNear(0, VectorsA.data(), 1024);

        sim::WriteBytes(0, 0, ForegroundVectors);
        sim::WriteBytes(ImageSegment, 0, Foreground);
        for (uint16_t offset = 0; offset < 4000; ++offset) {
            PokeByte(ColourSegment, offset, static_cast<uint8_t>(offset * 13));
        }
        // Taken after the fill, as this copy is what the screen must equal once the pop-up has
        // ended.
        screenBefore_ = sim::ReadBytes(ColourSegment, 0, 4000);
    }

    void TearDown() override {
        RestoreScreen = 0;
        // The hooks that tests set capture their local variables by reference, so none may stay
        // behind after the test body has returned.
        sim::Pc().OnKeyRead = nullptr;
        ScreenTest::TearDown();
    }

    static void SetEntry(int index, uint32_t slotOffset, uint16_t paragraphs) {
        ProgramTable[index].ImageSegment = ImageSegment;
        // Both programs begin at the same segment and so replace each other in memory: A ends at
        // 2030h, B at 2050h.
        ProgramTable[index].EndSegment = static_cast<uint16_t>(ImageSegment + paragraphs);
        ProgramTable[index].SlotOffset = slotOffset;
        ProgramTable[index].Paragraphs = paragraphs;
    }

    void Run(std::vector<uint16_t> keys) {
        sim::Pc().Keys.assign(keys.begin(), keys.end());
        RunPopup();
        // A key left over means that the pop-up ended earlier than the test planned, so the key
        // list also fixes the number of steps.
        EXPECT_TRUE(sim::Pc().Keys.empty());
    }

    // The checks that hold after every pop-up that ended.
    void ExpectEndedWith(const std::vector<uint8_t>& vectors, bool foregroundWhole = true) {
        EXPECT_EQ(LiveVectors(), vectors);
        if (foregroundWhole) {
            // Compares 32 paragraphs more than the largest swap region, so a transfer that runs
            // past its region is caught too.
            EXPECT_EQ(sim::ReadBytes(ImageSegment, 0, ForegroundBytes), Foreground);
        }
        EXPECT_EQ(sim::ReadBytes(ColourSegment, 0, 4000), screenBefore_);
        // Files is keyed by open handle; empty means that the paging file was closed on the way
        // out.
        EXPECT_TRUE(sim::Pc().Files.empty());
    }

    // Bytes written to the scratch slot over the whole pop-up.
    static uint32_t ScratchBytesWritten() {
        uint32_t bytes = 0;
        for (const sim::Call& call : sim::DosCalls(0x40)) {
            // Only writes that start in the scratch slot count, so anything written to the screen
            // area or a program's slot is left out of the sum.
            bytes += call.FilePosition >= ScratchSlot ? call.CX : 0;
        }
        return bytes;
    }

    std::vector<uint8_t> screenBefore_;
};

TEST_F(RunPopupTest, LoadsTheChosenProgramAtItsPlaceAndPutsTheForegroundBack) {
    int waits = 0;
    ResidentDoubles.DuringWait = [&] {
        ++waits;
        EXPECT_EQ(sim::ReadBytes(ImageSegment, 0, ImageA.size()), ImageA);
        EXPECT_EQ(LiveVectors(), WithOurErrorHandlers(VectorsA));
        // The window starts at screen row 5, column 16, so this is window column 3 of row 5: ten
        // rows of 160 bytes, then 19 cells of two bytes, the character first.
        EXPECT_EQ(PeekByte(ColourSegment, 10 * 160 + 19 * 2), 'P');  // " Program loaded" at window row 5
    };
    // The first Esc ends the wait with the program loaded, the second leaves the menu that comes
    // back after it.
    Run({KeyA, KeyEsc, KeyEsc});
    EXPECT_EQ(waits, 1);
    ASSERT_EQ(ResidentDoubles.WaitStacks.size(), 1u);
    // The wait's stack lies right above the program's image, at 2030h with its top at 400h, inside
    // the memory that was swapped out. Were it any higher, it would overwrite foreground bytes
    // that no slot holds.
    EXPECT_EQ(ResidentDoubles.WaitStacks[0].Segment, ImageSegment + ParagraphsA);
    EXPECT_EQ(ResidentDoubles.WaitStacks[0].Offset, 0x0400);
    // For A this is 1024 + 16 * 113 = 2832 bytes: the size follows the chosen program, not the
    // largest one.
    EXPECT_EQ(ScratchBytesWritten(), 1024 + 16u * (ParagraphsA + 65));
    ExpectEndedWith(ForegroundVectors);
}

TEST_F(RunPopupTest, EscInTheFirstMenuMovesNothing) {
    Run({KeyEsc});
    EXPECT_TRUE(sim::DosCalls(0x40).empty());
    // The one read is the check of the file: the first slot's table, into our own data.
    auto reads = sim::DosCalls(0x3F);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].FilePosition, SlotA);
    EXPECT_EQ(reads[0].CX, 1024);
    EXPECT_EQ(reads[0].DS, DataSegment());
    EXPECT_EQ(sim::DosCalls(0x3E).size(), 1u);
    ExpectEndedWith(ForegroundVectors);
}

TEST_F(RunPopupTest, TheSameProgramTwiceStartsAgainFromItsCapturedImage) {
    int waits = 0;
    ResidentDoubles.DuringWait = [&] {
        ++waits;
        EXPECT_EQ(sim::ReadBytes(ImageSegment, 0, ImageA.size()), ImageA) << "load " << waits;
        // Offset 100h lies within A's 768 bytes. If the changed image were kept in memory or
        // written back to its slot, the check above would fail at the second load.
        sim::WriteBytes(ImageSegment, 0x100, {0xDE, 0xAD});  // the loaded program changes its data
    };
    Run({KeyA, KeyEsc, KeyA, KeyEsc, KeyEsc});
    EXPECT_EQ(waits, 2);
    ExpectEndedWith(ForegroundVectors);
}

TEST_F(RunPopupTest, ProgramAThenBEachSwapTheirOwnRegion) {
    ResidentDoubles.DuringWait = [&] {
        const std::vector<uint8_t>& image = ResidentDoubles.WaitStacks.size() == 1 ? ImageA : ImageB;
        EXPECT_EQ(sim::ReadBytes(ImageSegment, 0, image.size()), image);
    };
    Run({KeyA, KeyEsc, KeyB, KeyEsc, KeyEsc});
    ASSERT_EQ(ResidentDoubles.WaitStacks.size(), 2u);
    EXPECT_EQ(ResidentDoubles.WaitStacks[1].Segment, ImageSegment + ParagraphsB);
    // 2832 bytes for A and 3344 for B, 6176 together: the foreground goes out anew for each load.
    EXPECT_EQ(ScratchBytesWritten(), 1024 + 16u * (ParagraphsA + 65) + 1024 + 16u * (ParagraphsB + 65));
    ExpectEndedWith(ForegroundVectors);
}

TEST_F(RunPopupTest, RestoreScreenOptionTakesTheWindowOffDuringTheWait) {
    RestoreScreen = 1;
    ResidentDoubles.DuringWait = [&] { EXPECT_EQ(sim::ReadBytes(ColourSegment, 0, 4000), screenBefore_); };
    Run({KeyA, KeyEsc, KeyEsc});
    EXPECT_EQ(ResidentDoubles.WaitStacks.size(), 1u);
    ExpectEndedWith(ForegroundVectors);
}

TEST_F(RunPopupTest, MissingPagingFileShowsNothingAndTakesNoKey) {
    sim::RemoveFile(PagingFilePath);
    // Queued by hand instead of through Run, which expects every key to be taken; here the key
    // must still be there afterwards.
    sim::Pc().Keys.assign({KeyA});
    RunPopup();
    EXPECT_EQ(sim::Pc().Keys.size(), 1u);
    EXPECT_TRUE(sim::InterruptCalls(0x16).empty());
    ExpectEndedWith(ForegroundVectors);
}

TEST_F(RunPopupTest, FailedSwapOutPutsTheForegroundTableBackWithItsMemoryUntouched) {
    sim::Pc().WriteProtected = true;
    // One key is enough: after a failed swap-out the pop-up ends without going back to the menu.
    Run({KeyA});
    EXPECT_TRUE(ResidentDoubles.WaitStacks.empty());
    ExpectEndedWith(ForegroundVectors);
}

TEST_F(RunPopupTest, FailedSwapInReadsTheForegroundBackFromTheScratchSlot) {
    // Only A's image is unreadable. Its vector table, which the check of the store reads, and the
    // scratch slot stay readable, so the load gets as far as the swap-in and the way back still
    // works.
    sim::Pc().UnreadableFrom = SlotA + 1024;
    sim::Pc().UnreadableTo = SlotB;
    Run({KeyA});
    EXPECT_TRUE(ResidentDoubles.WaitStacks.empty());
    ExpectEndedWith(ForegroundVectors);
}

// Each way of a swap back that cannot be done: the window stays, says so, and each Esc tries again; the pop-up goes
// on to the menu only once the foreground's bytes are back as they were written.
struct SwapBackCase {
    const char* Name;
    bool FailSwapIn;                    // Break also keeps program A's image from being read in
    std::function<void()> Break, Mend;  // makes the swap back fail, and lets it work again
};

class FailedSwapBackTest : public RunPopupTest, public ::testing::WithParamInterface<SwapBackCase> {};

TEST_P(FailedSwapBackTest, KeepsTheWindowUntilAnEscFindsTheForegroundWhole) {
    const SwapBackCase& c = GetParam();
    std::vector<uint8_t> statusAtEsc;  // the first letter of window row 5 when each Esc is read
    // Mend runs while the second Esc is being read, so the attempt after the first Esc still fails
    // and the one after the second succeeds. The Esc that ends a wait does not come through here,
    // or the first letter recorded would be the P of the loaded program.
    sim::Pc().OnKeyRead = [&](uint16_t key) {
        if (key == KeyEsc) {
            statusAtEsc.push_back(PeekByte(ColourSegment, 10 * 160 + 19 * 2));
            if (statusAtEsc.size() == 2) {
                c.Mend();
            }
        }
    };
    if (c.FailSwapIn) {
        c.Break();
        // No program was loaded, so both Escs answer the failed swap back, and the pop-up then
        // ends without a menu.
        Run({KeyA, KeyEsc, KeyEsc});
        EXPECT_TRUE(ResidentDoubles.WaitStacks.empty());
    } else {
        // The scratch slot is written before program A comes in: the swap back can only break during the wait.
        ResidentDoubles.DuringWait = c.Break;
        // Four Escs: one ends the wait, two answer the failed swap back, and the last leaves the
        // menu.
        Run({KeyA, KeyEsc, KeyEsc, KeyEsc, KeyEsc});
    }
    // " Cannot swap back" was up at both Escs; after the second one the foreground came back.
    ASSERT_GE(statusAtEsc.size(), 2u);
    EXPECT_EQ(statusAtEsc[0], 'C');
    EXPECT_EQ(statusAtEsc[1], 'C');
    ExpectEndedWith(ForegroundVectors);
}

void MakeScratchUnreadable() {
    sim::Pc().UnreadableFrom = ScratchSlot;
    sim::Pc().UnreadableTo = FileLength;
}

void MakeScratchReadable() {
    // Equal bounds make an empty range, so every byte can be read again.
    sim::Pc().UnreadableFrom = sim::Pc().UnreadableTo = 0;
}

void MakeImageAAndScratchUnreadable() {
    // Starts behind A's vector table so that the store still passes its check. Writing is not
    // affected: the foreground goes out, then neither the image nor the scratch slot can be read.
    sim::Pc().UnreadableFrom = SlotA + 1024;
    sim::Pc().UnreadableTo = FileLength;
}

std::string ScratchBytes;

// Another medium with a file of the same name and length: what comes back is not what went out.
void ZeroTheScratchSlot() {
    std::string file = sim::ReadFile(PagingFilePath);
    // Runs during the wait, when the slot already holds the foreground; the copy lets the mending
    // step restore exactly those bytes. The file keeps its length, so only its content gives the
    // change away.
    ScratchBytes = file.substr(ScratchSlot);
    sim::WriteFile(PagingFilePath, file.substr(0, ScratchSlot) + std::string(FileLength - ScratchSlot, '\0'));
}

void PutTheScratchSlotBack() {
    std::string file = sim::ReadFile(PagingFilePath);
    sim::WriteFile(PagingFilePath, file.substr(0, ScratchSlot) + ScratchBytes);
}

void TakeTheDiskOut() {
    sim::Pc().DiskGone = true;
}

void PutTheDiskBack() {
    sim::Pc().DiskGone = false;
}

std::string CutFileBytes;

void CutTheFileInsideTheScratchSlot() {
    std::string file = sim::ReadFile(PagingFilePath);
    CutFileBytes = file;
    // Leaves the slot's vector table and 976 bytes of memory, fewer than the 1808 that program A's
    // region needs.
    sim::WriteFile(PagingFilePath, file.substr(0, ScratchSlot + 2000));
}

void PutTheWholeFileBack() {
    sim::WriteFile(PagingFilePath, CutFileBytes);
}

// The first four break the store during the wait, after a good load. The last sets FailSwapIn, so
// its Break runs before the pop-up starts and the load itself fails. The names become part of the
// test names and must be unique, of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FailedSwapBackTest,
    ::testing::Values(SwapBackCase{"UnreadableScratchSlot", false, MakeScratchUnreadable, MakeScratchReadable},
                      SwapBackCase{"ScratchSlotReadsBackOtherBytes", false, ZeroTheScratchSlot, PutTheScratchSlotBack},
                      SwapBackCase{"DiskTakenOut", false, TakeTheDiskOut, PutTheDiskBack},
                      SwapBackCase{"FileCutInsideTheScratchSlot", false, CutTheFileInsideTheScratchSlot,
                                   PutTheWholeFileBack},
                      SwapBackCase{"SwapInFailsWithTheScratchSlotUnreadable", true, MakeImageAAndScratchUnreadable,
                                   MakeScratchReadable}),
    [](const ::testing::TestParamInfo<SwapBackCase>& info) { return std::string(info.param.Name); });

TEST_F(RunPopupTest, EveryDiskErrorOfALoadMeetsOurCriticalErrorHandler) {
    TakeErrorVectors();  // as the pop-up entry does before anything else
    // Read after TakeErrorVectors, so the table expected at the end is the one with our handlers
    // in it, not ForegroundVectors.
    std::vector<uint8_t> foreground = LiveVectors();
    memcpy(&InstallVectors, WithOurErrorHandlers(InstallTable).data(), 1024);
    ResidentDoubles.DuringWait = [] {
        TakeTheDiskOut();
        // A disk error in a call of the loaded program's own, with its table in force.
        EXPECT_TRUE(DosReadFar(sim::Pc().Files.begin()->first, ImageSegment, 0, 16).Failed);
    };
    sim::Pc().OnKeyRead = [](uint16_t key) {
        // The disk stays out from the wait until an Esc answers the failed swap back. That gives
        // at least two critical errors: the program's own read and the swap back.
        if (key == KeyEsc && sim::Pc().DiskGone) {
            PutTheDiskBack();
        }
    };
    Run({KeyA, KeyEsc, KeyEsc, KeyEsc});
    ASSERT_GE(sim::Pc().CriticalErrorVectors.size(), 2u);
    FarPointer ours = CriticalErrorEntry(DataSegment());
    for (uint32_t vector : sim::Pc().CriticalErrorVectors) {
        // A vector as one 32-bit value, the way memory holds it: offset in the low word, segment
        // in the high word.
        EXPECT_EQ(vector, static_cast<uint32_t>(ours.Offset) | static_cast<uint32_t>(ours.Segment) << 16);
    }
    ExpectEndedWith(foreground);
}

// A paging file that is no longer the one the install wrote, found as the pop-up starts: nothing is written, nothing
// is read into memory, no window shows and no key is taken.
struct DamagedFileCase {
    const char* Name;
    std::function<std::string(const std::string&)> Damage;  // the file as it is now, from the file as written
};

class DamagedPagingFileTest : public RunPopupTest, public ::testing::WithParamInterface<DamagedFileCase> {};

TEST_P(DamagedPagingFileTest, IsNeitherWrittenNorReadIntoMemory) {
    std::string damaged = GetParam().Damage(sim::ReadFile(PagingFilePath));
    sim::WriteFile(PagingFilePath, damaged);
    // Enough keys for a whole load, so a pop-up that wrongly went ahead would take some of them.
    sim::Pc().Keys.assign({KeyA, KeyEsc, KeyEsc});
    RunPopup();
    EXPECT_EQ(sim::Pc().Keys.size(), 3u);
    EXPECT_TRUE(sim::InterruptCalls(0x16).empty());
    EXPECT_TRUE(sim::DosCalls(0x40).empty());
    for (const sim::Call& read : sim::DosCalls(0x3F)) {
        // The check of the store may read the file, but only into our own data segment; any other
        // segment would mean foreground memory.
        EXPECT_EQ(read.DS, DataSegment()) << "a read into far memory at file position " << read.FilePosition;
    }
    EXPECT_EQ(sim::ReadFile(PagingFilePath), damaged);
    ExpectEndedWith(ForegroundVectors);
}

std::string SameLengthDocument(const std::string& file) {
    std::string document(file.size(), ' ');
    for (size_t i = 0; i < document.size(); ++i) {
        // The sentence is 32 characters long with its last blank, so the index never reaches the
        // terminating zero. With the length unchanged, only the checksum can tell this file from
        // the real one.
        document[i] = static_cast<char>("Dear user, this is your letter. "[i % 32]);
    }
    return document;
}

// The cut and lengthened files leave the first slot's table whole or missing, and their length
// differs; the other two keep the length and fail on the checksum.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedPagingFileTest,
    ::testing::Values(
        DamagedFileCase{"CutToZero", [](const std::string&) { return std::string(); }},
        DamagedFileCase{"CutInsideASlot", [](const std::string& file) { return file.substr(0, SlotB + 100); }},
        DamagedFileCase{"CutInsideTheScratchSlot",
                        [](const std::string& file) { return file.substr(0, ScratchSlot + 1500); }},
        DamagedFileCase{"ReplacedByAnotherFileOfTheSameLength", SameLengthDocument},
        DamagedFileCase{"ReplacedByALongerOne", [](const std::string& file) { return file + std::string(4000, 'x'); }},
        DamagedFileCase{"FirstSlotsTableChanged",
                        [](const std::string& file) {
                            std::string changed = file;
                            // One bit in the low byte of vector 9, as 24h / 4 = 9.
                            changed[SlotA + 0x24] ^= 1;
                            return changed;
                        }}),
    [](const ::testing::TestParamInfo<DamagedFileCase>& info) { return std::string(info.param.Name); });

TEST_F(RunPopupTest, FileReplacedWhileTheMenuIsShownIsNotWrittenWhenAProgramIsChosen) {
    std::string document = SameLengthDocument(sim::ReadFile(PagingFilePath));
    sim::Pc().OnKeyRead = [&](uint16_t key) {
        // The check at the start has passed by now. The choice must therefore check the store
        // again before the swap-out, or the user's new file would be overwritten.
        if (key == KeyA) {
            sim::WriteFile(PagingFilePath, document);
        }
    };
    Run({KeyA});
    EXPECT_TRUE(ResidentDoubles.WaitStacks.empty());
    EXPECT_TRUE(sim::DosCalls(0x40).empty());
    EXPECT_EQ(sim::ReadFile(PagingFilePath), document);
    ExpectEndedWith(ForegroundVectors);
}

// The same store in an extended memory block: the file's bytes at the file's offsets.
class ExtendedPopupTest : public RunPopupTest {
protected:
    void SetUp() override {
        RunPopupTest::SetUp();
        sim::InstallXmsDriver(200);
        ASSERT_TRUE(FindXmsDriver());
        // Extended memory is given out in whole kilobytes, so the length is rounded up: 5000 bytes
        // would need (5000 + 1023) / 1024 = 5 KB. StoreBlockBytes keeps the exact length, which is
        // the limit for moves.
        DosResult block = XmsAllocate(static_cast<uint16_t>((FileLength + 1023) / 1024));
        ASSERT_FALSE(block.Failed);
        std::string file = sim::ReadFile(PagingFilePath);
        std::copy(file.begin(), file.end(), sim::Pc().XmsBlocks[block.Value].begin());
        sim::RemoveFile(PagingFilePath);
        StoreInExtendedMemory = 1;
        StoreBlockHandle = block.Value;
        StoreBlockBytes = FileLength;
    }

    static bool NoFileCalls() {
        // Open, close, read, write and seek.
        for (uint8_t function : {0x3D, 0x3E, 0x3F, 0x40, 0x42}) {
            if (!sim::DosCalls(function).empty()) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(ExtendedPopupTest, SwapsThroughTheBlockWithoutAFileCall) {
    int waits = 0;
    ResidentDoubles.DuringWait = [&] {
        ++waits;
        EXPECT_EQ(sim::ReadBytes(ImageSegment, 0, ImageB.size()), ImageB);
    };
    Run({KeyB, KeyEsc, KeyEsc});
    EXPECT_EQ(waits, 1);
    EXPECT_TRUE(NoFileCalls());
    ExpectEndedWith(ForegroundVectors);
    uint32_t moved = 0;
    for (const sim::Call& call : sim::Pc().Calls) {
        // Function 0Bh is the driver's block move. For B the sum is 3072 + 4640 + 1280 + 3072 =
        // 12064 bytes.
        moved += call.Kind == sim::CallKind::Xms && call.AH() == 0x0B ? call.CX : 0;
    }
    // The three slots, and the first slot's table read three times for the store's check: as the pop-up starts,
    // before the swap-out and before the swap back.
    EXPECT_EQ(moved, 3 * 1024 + 16u * (ParagraphsB + 65) * 2 + 16u * ParagraphsB + 3 * 1024);
}

TEST_F(ExtendedPopupTest, ABlockThatFailsItsCheckIsLeftWithoutADosCall) {
    // The block's handle is no DOS file handle: refusing the store must not close a file of that number.
    for (uint32_t length : {FileLength - 1, FileLength + 1}) {
        // One byte less and one byte more than StoreBlockBytes: the two lengths have to be equal,
        // not just large enough.
        PagingFileLength = length;
        sim::Pc().Calls.clear();
        Run({});
        EXPECT_TRUE(NoFileCalls()) << "recorded length " << length;
    }
}

TEST_F(ExtendedPopupTest, AMovePastTheBlocksEndIsRefusedWithoutTouchingAnything) {
    const std::vector<uint8_t> memory = Pattern(64, 0x99);
    sim::WriteBytes(0x3000, 0, memory);
    std::vector<uint8_t> block = sim::Pc().XmsBlocks[StoreBlockHandle];
    sim::Pc().Calls.clear();

    VectorSnapshot vectors;
    memset(&vectors, 0xAB, sizeof vectors);
    // The 1024-byte table alone would fit, but the two paragraphs after it end 16 bytes too far.
    // The whole slot has to be measured first, or the table would already be overwritten, which
    // the ABABh check below would show.
    EXPECT_EQ(ReadSlot(StoreBlockHandle, FileLength - 1024 - 16, vectors, 0x3000, 2), -1);
    EXPECT_EQ(SeekStore(StoreBlockHandle, FileLength - 16), 0);
    // 18 bytes where 16 are left. The count is even, as the driver's moves require, so the end of
    // the block is the only reason to refuse.
    EXPECT_EQ(ReadStore(StoreBlockHandle, 0x3000, 0, 18), -1);
    EXPECT_EQ(SeekStore(StoreBlockHandle, FileLength - 16), 0);
    EXPECT_EQ(WriteStore(StoreBlockHandle, 0x3000, 0, 18), -1);
    // Seeking past the end succeeds, as a seek only sets the position; the transfer after it is
    // what gets refused.
    EXPECT_EQ(SeekStore(StoreBlockHandle, FileLength + 2), 0);
    EXPECT_EQ(WriteStoreNear(StoreBlockHandle, &vectors, 2), -1);

    EXPECT_TRUE(sim::Pc().Calls.empty()) << "the driver is not even asked";
    EXPECT_EQ(vectors.Vectors[0].Offset, 0xABAB);
    EXPECT_EQ(sim::ReadBytes(0x3000, 0, 64), memory);
    EXPECT_EQ(sim::Pc().XmsBlocks[StoreBlockHandle], block);

    // The last 16 bytes fit exactly.
    EXPECT_EQ(SeekStore(StoreBlockHandle, FileLength - 16), 0);
    EXPECT_EQ(ReadStore(StoreBlockHandle, 0x3000, 0, 16), 0);
}

}  // namespace

namespace {

// SHARE, resident or not, its program block at Header (0x100 paragraphs), named or not; the program chosen.
struct ShareCase {
    const char* Name;
    bool Installed;
    uint16_t Header;
    uint16_t Owner;  // of SHARE's block: Header + 1 for its own program block, 0 for a freed block that kept the name
    bool Named;
    bool LoadedFirst;  // SHARE answered at the install
    uint16_t Key;
    bool Loads;
};

void PrintTo(const ShareCase& c, std::ostream* out) {
    *out << c.Name;
}

class ShareGuardTest : public RunPopupTest, public ::testing::WithParamInterface<ShareCase> {};

TEST_P(ShareGuardTest, AProgramWhoseSwapRegionHoldsShareIsNotLoaded) {
    const ShareCase& c = GetParam();
    constexpr uint16_t ChainStart = 0x1000;
    constexpr uint16_t ShareSize = 0x100;
    // A block is one header paragraph and its size: with the header at 2040h the next one is at
    // 2040h + 100h + 1 = 2141h. The first and last blocks are sized so that the chain has no gap
    // up to the end of conventional memory.
    const uint16_t afterShare = static_cast<uint16_t>(c.Header + ShareSize + 1);
    sim::LayOutChain(ChainStart, {{sim::DosOwner, static_cast<uint16_t>(c.Header - ChainStart - 1)},
                                  {c.Owner, ShareSize},
                                  {0, static_cast<uint16_t>(sim::ConventionalEnd - afterShare - 1)}});
    if (c.Named) {
        // The owner's name takes the eight bytes from offset 8 of a block header, filled up with
        // zeros.
        sim::WriteBytes(c.Header, 8, {'S', 'H', 'A', 'R', 'E', 0, 0, 0});
    }
    FirstBlockHeader = ChainStart;
    // Decides when no block in use carries the name: SHARE loaded before the install lets the
    // program load, SHARE loaded later refuses it.
    ShareLoadedFirst = c.LoadedFirst;
    sim::Pc().ShareInstalled = c.Installed;
    // Read after the chain is laid out, because block headers can lie inside this memory;
    // comparing with Foreground would then fail.
    std::vector<uint8_t> memory = sim::ReadBytes(ImageSegment, 0, ForegroundBytes);

    // A refused program costs just one more Esc, as there is no wait to end.
    Run(c.Loads ? std::vector<uint16_t>{c.Key, KeyEsc, KeyEsc} : std::vector<uint16_t>{c.Key, KeyEsc});

    EXPECT_EQ(ResidentDoubles.WaitStacks.size(), c.Loads ? 1u : 0u);
    if (!c.Loads) {
        EXPECT_TRUE(sim::DosCalls(0x40).empty()) << "nothing is swapped";
        for (const sim::Call& read : sim::DosCalls(0x3F)) {
            EXPECT_TRUE(read.DS < ImageSegment || read.DS >= ImageSegment + ForegroundBytes / 16)
                << "a read into the foreground's memory at " << read.DS;
        }
    }
    EXPECT_EQ(sim::ReadBytes(ImageSegment, 0, ForegroundBytes), memory);
    EXPECT_EQ(LiveVectors(), ForegroundVectors);
    EXPECT_TRUE(sim::Pc().Files.empty());
}

// Program a swaps 2000h up to 2071h (its 30h paragraphs and 65 more), program b up to 2091h.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShareGuardTest,
    ::testing::Values(ShareCase{"NoShare", false, 0x2040, 0x2041, true, false, KeyA, true},
                      ShareCase{"InsideTheRegion", true, 0x2040, 0x2041, true, false, KeyA, false},
                      ShareCase{"InsideTheRegionLoadedFirstToo", true, 0x2040, 0x2041, true, true, KeyA, false},
                      ShareCase{"RightAboveTheRegionOfA", true, 0x2071, 0x2072, true, false, KeyA, true},
                      ShareCase{"InsideTheLargerRegionOfB", true, 0x2071, 0x2072, true, false, KeyB, false},
                      ShareCase{"EndingInTheFirstParagraph", true, 0x1F00, 0x1F01, true, false, KeyA, false},
                      ShareCase{"EndingRightBelow", true, 0x1EFF, 0x1F00, true, false, KeyA, true},
                      ShareCase{"UnnamedLoadedFirst", true, 0x2040, 0x2041, false, true, KeyA, true},
                      ShareCase{"UnnamedLoadedAfter", true, 0x2040, 0x2041, false, false, KeyA, false},
                      ShareCase{"AFreedBlockThatKeptTheName", true, 0x2040, 0, true, true, KeyA, true}),
    [](const ::testing::TestParamInfo<ShareCase>& info) { return std::string(info.param.Name); });

}  // namespace
