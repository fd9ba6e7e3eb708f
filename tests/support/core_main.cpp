/*
 * Runs all tests after gtest strips its flags and PrepareTestProcess isolates the environment.
 */
#include <gtest/gtest.h>
#include "support/TestSupport.h"

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    PrepareTestProcess(argc, argv);
    return RUN_ALL_TESTS();
}
