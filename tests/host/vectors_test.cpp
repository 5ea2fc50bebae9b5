// vectors_test.cpp — vector snapshots: the table's byte layout, a byte-exact round trip, interrupts held off.
#include "swap/vectors.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim_fixture.h"

namespace {

// Fills the simulated interrupt table with a pattern, runs SaveVectors and LoadVectors over it and
// compares all 1024 bytes. The last test reads the simulator's call log instead, to see that
// interrupts are off during both copies.
std::vector<uint8_t> TablePattern(uint8_t seed) {
    std::vector<uint8_t> table(1024);
    for (size_t k = 0; k < table.size(); ++k) {
        // The product alone repeats every 256 bytes; the shifted term adds 2 per 256, so a copy
        // displaced by that much shows up.
        table[k] = static_cast<uint8_t>(seed + k * 11 + (k >> 7));
    }
    return table;
}

std::vector<sim::CallKind> InterruptFlagCalls() {
    std::vector<sim::CallKind> kinds;
    for (const sim::Call& call : sim::Pc().Calls) {
        if (call.Kind == sim::CallKind::DisableInterrupts || call.Kind == sim::CallKind::EnableInterrupts) {
            kinds.push_back(call.Kind);
        }
    }
    return kinds;
}

TEST_F(SimTest, SaveVectorsCopiesTheTableAsItLiesAtZero) {
    sim::WriteBytes(0, 0, TablePattern(5));
    // Written over the pattern: vector 9 starts at byte 36, low bytes first, giving 5678:1234.
    sim::WriteBytes(0, 9 * 4, {0x34, 0x12, 0x78, 0x56});
    VectorSnapshot snapshot{};
    SaveVectors(snapshot);
    EXPECT_EQ(snapshot.Vectors[9].Offset, 0x1234);
    EXPECT_EQ(snapshot.Vectors[9].Segment, 0x5678);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&snapshot);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 1024), sim::ReadBytes(0, 0, 1024));
}

TEST_F(SimTest, LoadVectorsPutsASavedTableBackByteForByte) {
    const std::vector<uint8_t> original = TablePattern(1);
    sim::WriteBytes(0, 0, original);
    // Two marker bytes behind the table reveal a copy that runs too far.
    sim::WriteBytes(0, 1024, {0xAA, 0xBB});
    VectorSnapshot snapshot;
    SaveVectors(snapshot);
    // The other seed changes every byte, so a LoadVectors that skipped one would fail.
    sim::WriteBytes(0, 0, TablePattern(99));
    LoadVectors(snapshot);
    EXPECT_EQ(sim::ReadBytes(0, 0, 1024), original);
    EXPECT_EQ(sim::ReadBytes(0, 1024, 2), (std::vector<uint8_t>{0xAA, 0xBB})) << "nothing beyond the table";
}

TEST_F(SimTest, EachCopyRunsWithInterruptsDisabledAndEnablesThemAfter) {
    VectorSnapshot snapshot;
    SaveVectors(snapshot);
    EXPECT_TRUE(sim::Pc().InterruptsEnabled);
    LoadVectors(snapshot);
    EXPECT_TRUE(sim::Pc().InterruptsEnabled);
    using sim::CallKind;
    // One pair per copy, in this order.
    EXPECT_EQ(InterruptFlagCalls(), (std::vector<CallKind>{CallKind::DisableInterrupts, CallKind::EnableInterrupts,
                                                           CallKind::DisableInterrupts, CallKind::EnableInterrupts}));
}

}  // namespace
