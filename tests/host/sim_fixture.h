// sim_fixture.h — a GoogleTest fixture that gives every test a fresh simulated PC.
#pragma once

#include <gtest/gtest.h>

#include "platform/sim/sim.h"
#include "swap/store.h"

// The store is resident state that an install with /x leaves set: every test starts with the paging file.
class SimTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        StoreInExtendedMemory = 0;
        StorePosition = 0;
    }
    void TearDown() override {
        sim::Reset();
        StoreInExtendedMemory = 0;
    }
};
