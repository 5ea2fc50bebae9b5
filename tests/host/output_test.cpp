// output_test.cpp — lines go to handle 1 as text plus CR LF, and the fatal exit adds the hint and ends with 1.
#include "install/output.h"

#include <gtest/gtest.h>

#include "run_program.h"
#include "sim_fixture.h"

namespace {

TEST_F(SimTest, PrintLineWritesTextThenLineEndWithFunction40OnHandle1) {
    EXPECT_EQ(PrintLine("hello"), 0);
    auto writes = sim::DosCalls(0x40);
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].BX, 1);
    EXPECT_EQ(writes[0].CX, 5);
    EXPECT_EQ(writes[1].BX, 1);
    EXPECT_EQ(writes[1].CX, 2);
    EXPECT_EQ(sim::Pc().StandardOutput, "hello\r\n");
}

TEST_F(SimTest, EmptyLineIsJustTheLineEnd) {
    PrintLine("");
    EXPECT_EQ(sim::Pc().StandardOutput, "\r\n");
}

TEST_F(SimTest, ErrorExitPrintsHintAndEndsWithReturnCode1) {
    auto exit = RunUntilExit([] { ErrorExit(); });
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->ReturnCode, 1);
    EXPECT_EQ(OutputLines(), std::vector<std::string>{"pagedock/? for help"});
    EXPECT_EQ(sim::DosCalls(0x4C).size(), 1u);
}

}  // namespace
