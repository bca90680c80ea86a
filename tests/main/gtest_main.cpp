/*
 * Calls UseTemporaryHome before GoogleTest parses its flags and runs every registered test.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
    UseTemporaryHome();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
