// status_unload_test.cpp — /s and /u against a resident copy laid out in the simulated PC's memory.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/program_table.h"
#include "core/settings.h"
#include "install/setup.h"
#include "platform/sim/memory_arena.h"
#include "resident/hook_table.h"
#include "resident/resident_state.h"
#include "resident_doubles.h"
#include "run_program.h"
#include "sim_fixture.h"
#include "swap/store.h"

namespace {

// Lays a second set of the resident variables into simulated memory, at the near offsets the
// program's own have, and runs the program's SetUp with /s or /u against it. The tests compare the
// printed lines, the exit code, the interrupt table, the paging file and the memory block with
// what they held before. Order matters: the program's variables are set first, since LayOutCopy
// copies their values at that moment, and UseExtendedMemory comes before it for the same reason.
// Whatever needs segment_, such as PointDriverAtCopy, comes after it.
constexpr char HintLine[] = "pagedock/? for help";
constexpr char HookedSinceLine[] = "PAGEDOCK : error C0013: can't unload, a program has hooked in since";
// 2A0h is 672 paragraphs, or 10752 bytes. The status counts one paragraph more, for the block's
// arena header.
constexpr uint16_t CopyParagraphs = 0x2A0;
// A short jump over three NOPs, the five bytes an XMS driver offers at its entry so that a client
// can overwrite them with a far jump (EAh, offset, segment).
const std::vector<uint8_t> HookableEntry = {0xEB, 0x03, 0x90, 0x90, 0x90};

// Vector n lies at 0000:n*4 with its offset word first: vector 9 has its offset at 36 and its
// segment at 38.
FarPointer Vector(uint8_t number) {
    return FarPointer{PeekWord(0, static_cast<uint16_t>(number * 4)),
                      PeekWord(0, static_cast<uint16_t>(number * 4 + 2))};
}

void SetVector(uint8_t number, FarPointer vector) {
    PokeWord(0, static_cast<uint16_t>(number * 4), vector.Offset);
    PokeWord(0, static_cast<uint16_t>(number * 4 + 2), vector.Segment);
}

// A resident copy: its variables at the offsets this program's own have, in its own memory block.
class ResidentCopyTest : public SimTest {
protected:
    // Prepares the program's own variables, which LayOutCopy then copies into the resident block.
    // A test that wants other values must change them before it calls LayOutCopy.
    void SetUp() override {
        SimTest::SetUp();
        ResetResidentDoubles();
        sim::LayOutDosChain();
        strcpy(PagingFilePath, "c:\\pdck0000.dat");
        HotkeyScanCode = 0x1D;
        ProgramCount = 2;
        SetEntry(0, "asciitab.com", 0x30);
        SetEntry(1, "notepad.com", 0x51);
        for (int k = 0; k < 4; ++k) {
            // Every row gets a different old vector (0300:0100, 0301:0101 and so on), so an unload
            // that mixed up two rows would be noticed.
            HookTable[k].Previous = FarPointer{static_cast<uint16_t>(0x100 + k), static_cast<uint16_t>(0x0300 + k)};
        }
        // The file must exist, or the checks that an unload deletes it and a refusal keeps it
        // would prove nothing.
        sim::WriteFile(PagingFilePath, "slots");
    }

    // Clears the whole entry before filling it, so nothing is left from an earlier test. The name
    // is copied without a length check and must fit the field with its terminating zero.
    static void SetEntry(int k, const char* name, uint16_t paragraphs) {
        ProgramTable[k] = ProgramEntry{};
        strcpy(ProgramTable[k].Name, name);
        ProgramTable[k].Paragraphs = paragraphs;
    }

    // Copies a variable to its own near offset in the copy's segment, where code that knows the
    // offsets will look for it. A failed assertion leaves this function but not the calling test.
    template <typename T>
    void Place(const T& variable, uint16_t size = sizeof(T)) {
        uint16_t offset = NearOffset(&variable);
        for (const auto& range : placed_) {
            // Both differences wrap at 16 bits, so one of them is large whichever range comes
            // first. With 10h bytes placed at 100h, 8 bytes at F8h pass (FFF8h >= 10h and 8 >= 8),
            // while 9 bytes there overlap and fail.
            bool apart = static_cast<uint16_t>(offset - range.first) >= range.second &&
                         static_cast<uint16_t>(range.first - offset) >= size;
            ASSERT_TRUE(apart) << "two resident variables share an offset in the test build";
        }
        placed_.emplace_back(offset, size);
        CopyToFar(segment_, offset, &variable, size);
    }

    // Lays the copy out at segment (in a block of its own below A000h, else as an upper memory block would hold it),
    // points the four vectors at its handlers and lets it answer the status query.
    void LayOutCopy(uint16_t segment) {
        segment_ = segment;
        // Below A000h the argument just selects conventional memory: the segment used is the one
        // the allocation returns.
        if (segment < sim::ConventionalEnd) {
            segment_ = sim::AllocateBlock(0xFFFF, CopyParagraphs);
            // The arena header lies one paragraph below the block and has its owner word at offset
            // 1. Naming the block itself as owner marks it as in use by the copy.
            PokeWord(static_cast<uint16_t>(segment_ - 1), 1, segment_);
        }
        // Segment 0 would put the copy on top of the interrupt table.
        ASSERT_NE(segment_, 0);
        placed_.clear();
        Place(ProgramTable);
        Place(ProgramCount);
        Place(PagingFilePath);
        Place(HotkeyScanCode);
        Place(StoreInExtendedMemory);
        Place(StoreBlockHandle);
        Place(StoreBlockBytes);
        Place(Busy);
        Place(OldXmsEntry);
        // The argument is one row, so sizeof(T) would copy just the first; the size is passed to
        // cover the whole table.
        Place(HookTable[0], static_cast<uint16_t>(sizeof(HookRow) * CountHookRows()));
        uint16_t stub = NearOffset(reinterpret_cast<const void*>(&XmsHook));
        // The stub is code, not a variable, so Place can't be used. The copy gets the five entry
        // bytes in their unhooked form, meaning that no later client has chained itself in.
        sim::WriteBytes(segment_, stub, HookableEntry);
        for (uint16_t k = 0; k < CountHookRows(); ++k) {
            // A handler has the same offset in the copy as in this program; the segment alone
            // tells them apart.
            SetVector(HookTable[k].Vector, FarPointer{HookTable[k].Handler, segment_});
        }
        sim::Pc().InstalledCopy = true;
        sim::Pc().InstalledSegment = segment_;
        sim::Pc().InstalledLayout = TestLayoutVersion;
    }

    // The store in an extended memory block, and our stub chained into the driver's entry.
    void UseExtendedMemory() {
        sim::InstallXmsDriver(100);
        ASSERT_TRUE(FindXmsDriver());
        DosResult block = XmsAllocate(30);
        ASSERT_FALSE(block.Failed);
        StoreInExtendedMemory = 1;
        StoreBlockHandle = block.Value;
        // A hundred bytes short of the full block, 30620 in all, for which the status is still
        // expected to say 30 KB and not 29.
        StoreBlockBytes = 30 * 1024 - 100;
        // The old entry starts behind the five bytes that the far jump takes up.
        OldXmsEntry = FarPointer{static_cast<uint16_t>(sim::XmsDriverOffset + 5), sim::XmsDriverSegment};
        uint16_t stub = NearOffset(reinterpret_cast<const void*>(&XmsHook));
        // A far jump to the stub. Its segment stays 0 here because the copy has no segment yet;
        // PointDriverAtCopy fills it in.
        sim::WriteBytes(sim::XmsDriverSegment, sim::XmsDriverOffset,
                        {0xEA, static_cast<uint8_t>(stub), static_cast<uint8_t>(stub >> 8), 0, 0});
        sim::RemoveFile(PagingFilePath);
    }

    // Bytes 3 and 4 of the far jump hold its segment. Call this after LayOutCopy, which sets
    // segment_.
    void PointDriverAtCopy() {
        PokeWord(sim::XmsDriverSegment, static_cast<uint16_t>(sim::XmsDriverOffset + 3), segment_);
    }

    // Runs the program's SetUp, not the fixture's, hence the leading colons. The words live in a
    // member so that the pointers handed over stay valid after the lambda returns. A run that
    // doesn't exit fails the test and yields return code FFh.
    sim::ProgramExit Run(std::vector<std::string> words) {
        words_.emplace(std::move(words));
        auto exit = RunUntilExit([this] { ::SetUp(words_->Count(), words_->Pointers()); });
        EXPECT_TRUE(exit.has_value());
        return exit.value_or(sim::ProgramExit{0xFF, false, 0});
    }

    std::vector<uint8_t> LiveVectors() { return sim::ReadBytes(0, 0, 1024); }

    uint16_t segment_ = 0;
    std::vector<std::pair<uint16_t, uint16_t>> placed_;
    std::optional<Words> words_;
};

TEST_F(ResidentCopyTest, StatusOfACopyInConventionalMemoryWithThePagingFile) {
    LayOutCopy(0x4000);
    sim::ProgramExit exit = Run({"/s"});
    EXPECT_EQ(exit.ReturnCode, 0);
    // 673 * 16 = 10768 bytes kept against 129 * 16 = 2064 needed. The unsigned difference wraps,
    // and the cast turns it into the -8704 that the last line must show.
    uint32_t kept = (CopyParagraphs + 1) * 16;
    uint32_t needed = (0x30 + 0x51) * 16;
    EXPECT_EQ(OutputLines(), (std::vector<std::string>{
                                 "store:   paging file c:\\pdck0000.dat",
                                 "hotkey:  Alt and scan code 29",
                                 "a  asciitab.com  768 bytes",
                                 "b  notepad.com   1296 bytes",
                                 "the programs need " + std::to_string(needed) + " bytes",
                                 "Pagedock keeps    " + std::to_string(kept) + " bytes",
                                 "memory saved      " + std::to_string(static_cast<int32_t>(needed - kept)) + " bytes",
                             }));
}

TEST_F(ResidentCopyTest, StatusOfACopyInUpperMemoryWithExtendedMemoryKeepsNothingLow) {
    UseExtendedMemory();
    HotkeyScanCode = 0x2A;
    // D000h lies above conventional memory, so the copy gets no block and counts as keeping 0
    // bytes; all 2064 bytes are saved.
    LayOutCopy(0xD000);
    EXPECT_EQ(Run({"/S"}).ReturnCode, 0);
    std::vector<std::string> lines = OutputLines();
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "store:   extended memory, 30 KB");
    EXPECT_EQ(lines[1], "hotkey:  Alt and scan code 42");
    EXPECT_EQ(lines[5], "Pagedock keeps    0 bytes");
    EXPECT_EQ(lines[6], "memory saved      2064 bytes");
}

TEST_F(ResidentCopyTest, ACopyOfAnotherLayoutIsReportedAndNeverRead) {
    LayOutCopy(0x4000);
    sim::Pc().InstalledLayout = TestLayoutVersion + 1;
    for (const char* option : {"/s", "/u"}) {
        // Emptied for each option, or the second run's lines would follow the first's.
        sim::Pc().StandardOutput.clear();
        std::vector<uint8_t> before = LiveVectors();
        sim::ProgramExit exit = Run({option});
        EXPECT_EQ(exit.ReturnCode, 1) << option;
        EXPECT_EQ(OutputLines(),
                  (std::vector<std::string>{"PAGEDOCK : error C0012: resident copy is of another version", HintLine}))
            << option;
        EXPECT_EQ(LiveVectors(), before) << option;
        EXPECT_TRUE(sim::FileExists(PagingFilePath)) << option;
    }
}

TEST_F(ResidentCopyTest, UnloadPutsTheVectorsBackDeletesTheFileAndFreesTheBlock) {
    LayOutCopy(0x4000);
    sim::ProgramExit exit = Run({"/u"});
    EXPECT_EQ(exit.ReturnCode, 0);
    EXPECT_FALSE(exit.StayedResident);
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"Pagedock removed from memory"});
    // The program's own table still holds the values the copy was given, so it serves as the
    // expectation.
    for (uint16_t k = 0; k < CountHookRows(); ++k) {
        const HookRow& row = HookTable[k];
        // A copy: in the packed row the pointer's words lie at odd addresses, where a check's reference would not.
        FarPointer previous = row.Previous;
        EXPECT_EQ(Vector(row.Vector).Offset, previous.Offset) << int(row.Vector);
        EXPECT_EQ(Vector(row.Vector).Segment, previous.Segment) << int(row.Vector);
    }
    EXPECT_FALSE(sim::FileExists(PagingFilePath));
    // Owner 0 marks a free block in the DOS arena.
    EXPECT_EQ(sim::BlockAt(static_cast<uint16_t>(segment_ - 1)).Owner, 0);
    EXPECT_EQ(PeekByte(segment_, NearOffset(&Busy)), 1) << "no pop-up may start in memory that is free";
}

TEST_F(ResidentCopyTest, UnloadOfAnExtendedMemoryCopyFreesTheBlockAndTakesTheStubOut) {
    UseExtendedMemory();
    LayOutCopy(0x4000);
    // Without this the driver's jump would still have segment 0 and not lead to the copy's stub.
    PointDriverAtCopy();
    EXPECT_EQ(Run({"/u"}).ReturnCode, 0);
    EXPECT_TRUE(sim::Pc().XmsBlocks.empty());
    // The 30 KB block is back beside the 70 KB that were left.
    EXPECT_EQ(sim::Pc().XmsFreeKilobytes, 100);
    EXPECT_EQ(sim::ReadBytes(sim::XmsDriverSegment, sim::XmsDriverOffset, 5), HookableEntry);
}

TEST_F(ResidentCopyTest, UnloadIsRefusedWhenAnotherClientHookedTheDriverAfterUs) {
    UseExtendedMemory();
    LayOutCopy(0x4000);
    PointDriverAtCopy();
    // A later client overwrites the stub's entry with its own far jump, here to 7000:0100. Taking
    // our stub out would cut that client off.
    sim::WriteBytes(segment_, NearOffset(reinterpret_cast<const void*>(&XmsHook)), {0xEA, 0x00, 0x01, 0x00, 0x70});
    std::vector<uint8_t> before = LiveVectors();
    EXPECT_EQ(Run({"/u"}).ReturnCode, 1);
    EXPECT_EQ(OutputLines(), (std::vector<std::string>{HookedSinceLine, HintLine}));
    EXPECT_EQ(LiveVectors(), before);
    EXPECT_EQ(sim::Pc().XmsBlocks.size(), 1u);
}

TEST_F(ResidentCopyTest, UnloadIsRefusedDuringAPopup) {
    // Set before LayOutCopy, so that the copy's own flag is 1.
    Busy = 1;
    LayOutCopy(0x4000);
    std::vector<uint8_t> before = LiveVectors();
    EXPECT_EQ(Run({"/u"}).ReturnCode, 1);
    EXPECT_EQ(OutputLines(),
              (std::vector<std::string>{"PAGEDOCK : error C0014: can't unload during a pop-up", HintLine}));
    EXPECT_EQ(LiveVectors(), before);
    EXPECT_EQ(sim::BlockAt(static_cast<uint16_t>(segment_ - 1)).Owner, segment_);
}

// The parameter is a row of HookTable, so each run has another vector taken over.
class TakenVectorTest : public ResidentCopyTest, public ::testing::WithParamInterface<int> {};

TEST_P(TakenVectorTest, UnloadIsRefusedAndNothingChanges) {
    LayOutCopy(0x4000);
    // Another program has hooked in after the copy, at 7000:0123. One such vector is enough to
    // refuse, and the other three must not have been put back by then.
    SetVector(HookTable[GetParam()].Vector, FarPointer{0x0123, 0x7000});
    std::vector<uint8_t> before = LiveVectors();
    sim::ProgramExit exit = Run({"/u"});
    EXPECT_EQ(exit.ReturnCode, 1);
    EXPECT_EQ(OutputLines(), (std::vector<std::string>{HookedSinceLine, HintLine}));
    EXPECT_EQ(LiveVectors(), before);
    EXPECT_TRUE(sim::FileExists(PagingFilePath));
    EXPECT_EQ(sim::BlockAt(static_cast<uint16_t>(segment_ - 1)).Owner, segment_);
    EXPECT_EQ(PeekByte(segment_, NearOffset(&Busy)), 0) << "the copy goes on working";
}

// Names each run after the interrupt number in decimal rather than the row.
INSTANTIATE_TEST_SUITE_P(EachHookedVector, TakenVectorTest, ::testing::Range(0, 4),
                         [](const auto& info) { return "Vector" + std::to_string(HookedVectors[info.param]); });

}  // namespace
