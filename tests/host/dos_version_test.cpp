// dos_version_test.cpp — a DOS older than 3.1 ends the program with one line before anything else is done.
#include "install/dos_version.h"

#include <gtest/gtest.h>

#include "run_program.h"
#include "sim_fixture.h"

namespace {

class DosVersionTest : public SimTest, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(DosVersionTest, OlderThan3Point1EndsWithOneLineAndReturnCode1) {
    sim::Pc().Version = GetParam();
    auto exit = RunUntilExit([] { RequireDosVersion(); });
    if (GetParam() >= 0x030A) {
        EXPECT_FALSE(exit.has_value());
        EXPECT_TRUE(OutputLines().empty());
        return;
    }
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->ReturnCode, 1);
    EXPECT_FALSE(exit->StayedResident);
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"PAGEDOCK : error C0015: DOS 3.1 or later required"});
    EXPECT_EQ(sim::Pc().Calls.size(), 4u) << "the version call, the line in two writes and the exit: nothing else";
}

// 0309h lies just below the limit and 030Ah on it.
INSTANTIATE_TEST_SUITE_P(Versions, DosVersionTest,
                         ::testing::Values(0x0200, 0x0300, 0x0309, 0x030A, 0x031E, 0x0400, 0x0500, 0x0A00),
                         [](const ::testing::TestParamInfo<uint16_t>& info) {
                             char name[16];
                             // Test names may hold only letters, digits and underscores, so 030Ah
                             // becomes Dos3_0A.
                             snprintf(name, sizeof name, "Dos%X_%02X", info.param >> 8, info.param & 0xFF);
                             return std::string(name);
                         });

}  // namespace
