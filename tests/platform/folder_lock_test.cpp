/*
 * Tests FolderLock, which takes an exclusive lock on an existing real folder. A second holder is
 * refused until the first releases it or is destroyed, the lock is seen from another process, and
 * moving a lock keeps it held.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "platform/folder_lock.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

TEST(FolderLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    FolderLock first, second;
    ASSERT_TRUE(first.TryLock(dir.Path().string()));
    EXPECT_FALSE(second.TryLock(dir.Path().string()));
    // A refused attempt leaves the object holding nothing.
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_TRUE(second.TryLock(dir.Path().string()));
}

TEST(FolderLock, DyingOwnerReleasesTheLock) {
    TempDir dir;
    {
        // Leaving this scope destroys owner, which must let the lock go.
        FolderLock owner;
        ASSERT_TRUE(owner.TryLock(dir.Path().string()));
    }
    FolderLock next;
    EXPECT_TRUE(next.TryLock(dir.Path().string()));
}

TEST(FolderLock, AnotherProcessSeesTheLock) {
    TempDir dir;
    FolderLock owner;
    ASSERT_TRUE(owner.TryLock(dir.Path().string()));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A fresh open in another process must not get the lock.
        FolderLock other;
        // The child reports through its exit status, 1 if it wrongly got the lock; _exit skips the
        // test framework's exit handlers in the forked copy.
        _exit(other.TryLock(dir.Path().string()) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(FolderLock, RefusesWhatIsNotAFolder) {
    TempDir dir;
    WriteFileBytes(dir / "file", "x");
    fs::create_directory(dir.Path() / "real");
    fs::create_directory_symlink(dir.Path() / "real", dir.Path() / "link");
    FolderLock lock;
    EXPECT_FALSE(lock.TryLock(dir / "missing"));
    EXPECT_FALSE(lock.TryLock(dir / "file"));
    // A symlink to a real folder is refused just like a missing path or a plain file.
    EXPECT_FALSE(lock.TryLock(dir / "link"));
    EXPECT_FALSE(lock.Held());
}

TEST(FolderLock, MovedLockStaysHeld) {
    TempDir dir;
    FolderLock first;
    ASSERT_TRUE(first.TryLock(dir.Path().string()));
    FolderLock moved = std::move(first);
    EXPECT_FALSE(first.Held());
    EXPECT_TRUE(moved.Held());
    FolderLock probe;
    EXPECT_FALSE(probe.TryLock(dir.Path().string()));
}
