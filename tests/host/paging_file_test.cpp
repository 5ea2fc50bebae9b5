// paging_file_test.cpp — slot layout in the paging file, 4095-paragraph chunks, the length test and short counts.
#include "swap/paging_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "sim_fixture.h"

namespace {

constexpr char PagingPath[] = "c:\\pdck0000.dat";
constexpr uint16_t ImageSegment = 0x1000;

uint32_t SlotLength(uint16_t paragraphs) {
    return 1024 + 16u * paragraphs;
}

VectorSnapshot PatternVectors(uint8_t seed) {
    VectorSnapshot vectors;
    auto* bytes = reinterpret_cast<uint8_t*>(&vectors);
    for (size_t k = 0; k < sizeof vectors; ++k) {
        bytes[k] = static_cast<uint8_t>(seed + k * 13);
    }
    return vectors;
}

std::vector<uint8_t> PatternImage(uint32_t length, uint8_t seed) {
    std::vector<uint8_t> image(length);
    for (uint32_t k = 0; k < length; ++k) {
        image[k] = static_cast<uint8_t>(seed + k * 5 + (k >> 8));
    }
    return image;
}

std::vector<uint8_t> BytesOf(const VectorSnapshot& vectors) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(&vectors);
    return std::vector<uint8_t>(bytes, bytes + sizeof vectors);
}

class PagingFileTest : public SimTest {
protected:
    void SetUp() override {
        SimTest::SetUp();
        sim::WriteFile(PagingPath, "");
        DosResult created = DosCreate(PagingPath, 0);
        ASSERT_FALSE(created.Failed);
        handle_ = created.Value;
    }

    std::string Contents() { return sim::ReadFile(PagingPath); }
    std::vector<uint8_t> FileBytes(uint32_t offset, uint32_t length) {
        std::string contents = Contents();
        EXPECT_LE(offset + length, contents.size());
        return std::vector<uint8_t>(contents.begin() + offset, contents.begin() + offset + length);
    }
    void ClearCalls() { sim::Pc().Calls.clear(); }

    uint16_t handle_ = 0;
};

// The byte counts and segments of the transfers that move an image of a given size.
struct ChunkCase {
    uint16_t Paragraphs;
    std::vector<uint16_t> ChunkBytes;
};

void PrintTo(const ChunkCase& chunkCase, std::ostream* out) {
    *out << chunkCase.Paragraphs << " paragraphs";
}

class ChunkTest : public PagingFileTest, public ::testing::WithParamInterface<ChunkCase> {
protected:
    // Checks the vector transfer from our own data, then one transfer per chunk from its own segment.
    void ExpectTransfers(const std::vector<sim::Call>& calls, const VectorSnapshot& vectors, uint32_t offset) {
        const std::vector<uint16_t>& chunks = GetParam().ChunkBytes;
        ASSERT_EQ(calls.size(), chunks.size() + 1);
        EXPECT_EQ(calls[0].CX, 1024);
        EXPECT_EQ(calls[0].DS, DataSegment());
        EXPECT_EQ(calls[0].DX, NearOffset(&vectors));
        EXPECT_EQ(calls[0].FilePosition, offset);
        uint16_t segment = ImageSegment;
        uint32_t position = offset + 1024;
        for (size_t k = 0; k < chunks.size(); ++k) {
            const sim::Call& call = calls[k + 1];
            EXPECT_EQ(call.CX, chunks[k]) << "chunk " << k;
            EXPECT_EQ(call.DS, segment) << "chunk " << k;
            EXPECT_EQ(call.DX, 0) << "chunk " << k;
            EXPECT_EQ(call.FilePosition, position) << "chunk " << k;
            segment = static_cast<uint16_t>(segment + chunks[k] / 16);
            position += chunks[k];
        }
    }
};

TEST_P(ChunkTest, WriteAndReadMoveTheImageIn4095ParagraphChunks) {
    const uint16_t paragraphs = GetParam().Paragraphs;
    const uint32_t offset = ScreenAreaSize;
    const VectorSnapshot vectors = PatternVectors(1);
    const std::vector<uint8_t> image = PatternImage(16u * paragraphs, 2);
    sim::WriteBytes(ImageSegment, 0, image);

    ClearCalls();
    ASSERT_EQ(WriteSlot(handle_, offset, vectors, ImageSegment, paragraphs), 0);
    auto seeks = sim::DosCalls(0x42);
    ASSERT_EQ(seeks.size(), 1u);
    EXPECT_EQ(seeks[0].AL(), 0);
    EXPECT_EQ((static_cast<uint32_t>(seeks[0].CX) << 16) | seeks[0].DX, offset);
    ExpectTransfers(sim::DosCalls(0x40), vectors, offset);
    ASSERT_EQ(Contents().size(), offset + SlotLength(paragraphs));
    EXPECT_EQ(FileBytes(offset, 1024), BytesOf(vectors));
    EXPECT_EQ(FileBytes(offset + 1024, image.size()), image);

    sim::WriteBytes(ImageSegment, 0, std::vector<uint8_t>(image.size(), 0));
    VectorSnapshot readBack{};
    ClearCalls();
    ASSERT_EQ(ReadSlot(handle_, offset, readBack, ImageSegment, paragraphs), 0);
    ExpectTransfers(sim::DosCalls(0x3F), readBack, offset);
    EXPECT_EQ(BytesOf(readBack), BytesOf(vectors));
    EXPECT_EQ(sim::ReadBytes(ImageSegment, 0, static_cast<uint32_t>(image.size())), image);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ChunkTest,
                         ::testing::Values(ChunkCase{0, {}}, ChunkCase{1, {16}}, ChunkCase{4095, {65520}},
                                           ChunkCase{4096, {65520, 16}}, ChunkCase{8190, {65520, 65520}},
                                           ChunkCase{8191, {65520, 65520, 16}},
                                           ChunkCase{10000, {65520, 65520, 28960}}),
                         [](const ::testing::TestParamInfo<ChunkCase>& info) {
                             return std::to_string(info.param.Paragraphs) + "Paragraphs";
                         });

TEST_F(PagingFileTest, SlotsFollowEachOtherFromTheEndOfTheScreenAreaAndTheScratchSlotEndsTheFile) {
    const uint16_t paragraphs[] = {3, 40, 7};
    const uint16_t largest = 40;
    uint32_t offsets[3];
    uint32_t next = ScreenAreaSize;
    for (int k = 0; k < 3; ++k) {
        offsets[k] = next;
        sim::WriteBytes(ImageSegment, 0, PatternImage(16u * paragraphs[k], static_cast<uint8_t>(k)));
        ASSERT_EQ(WriteSlot(handle_, next, PatternVectors(static_cast<uint8_t>(k)), ImageSegment, paragraphs[k]), 0);
        next += SlotLength(paragraphs[k]);
        EXPECT_EQ(Contents().size(), next) << "after slot " << k;
    }
    EXPECT_EQ(offsets[1], 20480u + 1024 + 16 * 3);
    EXPECT_EQ(offsets[2], 20480u + 1024 + 16 * 3 + 1024 + 16 * 40);

    const uint16_t scratch = largest + 65;
    ASSERT_EQ(WriteSlot(handle_, next, PatternVectors(9), ImageSegment, scratch), 0);
    EXPECT_EQ(Contents().size(), next + 1024 + 16u * scratch);

    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(FileBytes(offsets[k], 1024), BytesOf(PatternVectors(static_cast<uint8_t>(k)))) << "slot " << k;
        EXPECT_EQ(FileBytes(offsets[k] + 1024, 16u * paragraphs[k]),
                  PatternImage(16u * paragraphs[k], static_cast<uint8_t>(k)))
            << "slot " << k;
    }
    VectorSnapshot vectors{};
    EXPECT_EQ(ReadSlot(handle_, next, vectors, ImageSegment, scratch), 0) << "the scratch slot ends with the file";
    EXPECT_EQ(ReadSlot(handle_, next, vectors, ImageSegment, scratch + 1), -1);
}

TEST_F(PagingFileTest, ReadSlotRefusesAFileOneByteShortWithoutTouchingItsTargets) {
    const uint16_t paragraphs = 5000;
    const uint32_t offset = ScreenAreaSize + 100;
    ASSERT_EQ(WriteSlot(handle_, offset, PatternVectors(3), ImageSegment, paragraphs), 0);
    std::string contents = Contents();
    contents.pop_back();
    sim::WriteFile(PagingPath, contents);

    const std::vector<uint8_t> target = PatternImage(16u * paragraphs, 7);
    sim::WriteBytes(ImageSegment, 0, target);
    VectorSnapshot vectors = PatternVectors(8);
    ClearCalls();
    EXPECT_EQ(ReadSlot(handle_, offset, vectors, ImageSegment, paragraphs), -1);
    EXPECT_TRUE(sim::DosCalls(0x3F).empty());
    EXPECT_EQ(BytesOf(vectors), BytesOf(PatternVectors(8)));
    EXPECT_EQ(sim::ReadBytes(ImageSegment, 0, 16u * paragraphs), target);
}

TEST_F(PagingFileTest, ShortWriteOnAFullDiskFails) {
    const uint16_t paragraphs = 4200;
    struct Case {
        int64_t DiskFree;
        size_t Writes;  // transfers issued before the short one ended the slot, the short one included
    };
    for (Case c : {Case{ScreenAreaSize + 1023, 1}, Case{ScreenAreaSize + 1024 + 65519, 2},
                   Case{ScreenAreaSize + SlotLength(paragraphs) - 1, 3}}) {
        sim::WriteFile(PagingPath, "");
        sim::Pc().DiskFree = c.DiskFree;
        ClearCalls();
        EXPECT_EQ(WriteSlot(handle_, ScreenAreaSize, PatternVectors(0), ImageSegment, paragraphs), -1) << c.DiskFree;
        EXPECT_EQ(sim::DosCalls(0x40).size(), c.Writes) << c.DiskFree;
    }
    sim::WriteFile(PagingPath, "");
    sim::Pc().DiskFree = ScreenAreaSize + SlotLength(paragraphs);
    EXPECT_EQ(WriteSlot(handle_, ScreenAreaSize, PatternVectors(0), ImageSegment, paragraphs), 0);
}

TEST_F(PagingFileTest, ShortReadFails) {
    sim::WriteFile(PagingPath, std::string(40, 'x'));
    ASSERT_FALSE(DosSeek(handle_, SeekFromStart, 0).Failed);
    EXPECT_EQ(ReadFar(handle_, ImageSegment, 0, 32), 0);
    EXPECT_EQ(ReadFar(handle_, ImageSegment, 0, 32), -1) << "only 8 bytes were left";
    char buffer[16];
    EXPECT_EQ(ReadNear(handle_, buffer, sizeof buffer), -1) << "nothing was left";
}

TEST_F(PagingFileTest, FailedSeekEndsTheSlotBeforeAnyTransfer) {
    const uint16_t closed = static_cast<uint16_t>(handle_ + 1);
    VectorSnapshot vectors = PatternVectors(4);
    EXPECT_EQ(WriteSlot(closed, ScreenAreaSize, vectors, ImageSegment, 10), -1);
    EXPECT_EQ(ReadSlot(closed, ScreenAreaSize, vectors, ImageSegment, 10), -1);
    EXPECT_TRUE(sim::DosCalls(0x40).empty());
    EXPECT_TRUE(sim::DosCalls(0x3F).empty());
}

}  // namespace
