// sim_fixture.h — a GoogleTest fixture that gives every test a fresh simulated PC.
#pragma once

#include <gtest/gtest.h>

#include "platform/sim/sim.h"

class SimTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
    void TearDown() override { sim::Reset(); }
};
