#pragma once
#include <string>

// An advisory lock (flock) on a folder. Each running instance holds one on its own
// work folder for as long as it lives; the kernel drops it when the process ends in
// any way, which is how a later start-up tells abandoned folders from live ones.
// The descriptor is closed on exec, so started programs never inherit the lock.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;

    // Takes the exclusive lock without waiting; false when another holder has it or
    // the folder cannot be opened.
    bool TryLock(const std::string& folder);
    // Takes the exclusive lock, waiting for the current holder to let go.
    bool Lock(const std::string& folder);
    void Release();
    bool Held() const { return fd_ >= 0; }

private:
    bool Take(const std::string& folder, bool wait);

    int fd_ = -1;
};
