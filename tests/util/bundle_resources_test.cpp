/*
 * Checks the embedded resources: bundle 7001 is written out and matches its source file byte for
 * byte, bytes registered at run time are found by id, and an unknown id or a missing target folder
 * makes writing fail.
 */
#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"
#include "util/bundle_resources.h"

// This test program carries its own CMakeLists.txt as bundle 7001 (see CMakeLists.txt).
TEST(BundleResources, EmbeddedFileIsWrittenOutByteForByte) {
    TempDir dir;
    ASSERT_TRUE(WriteResourceToFile(7001, dir / "out.txt"));
    std::string expected = ReadFileBytes(PJ_EMBEDDED_SAMPLE);
    // An empty source would let the comparison pass without proving anything.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(ReadFileBytes(dir / "out.txt"), expected);
}

TEST(BundleResources, RegisteredBytesAreFoundById) {
    static const std::uint8_t bytes[] = {1, 2, 3};
    RegisterBundle(7002, bytes);
    EXPECT_TRUE(HasBundle(7002));
    EXPECT_EQ(FindBundle(7002).size(), 3u);
}

TEST(BundleResources, MissingIdOrUnwritablePathFails) {
    TempDir dir;
    EXPECT_FALSE(WriteResourceToFile(6999, dir / "x"));
    EXPECT_FALSE(HasBundle(6999));
    EXPECT_FALSE(WriteResourceToFile(7001, dir / "missing/x"));
}
