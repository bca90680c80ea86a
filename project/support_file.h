#pragma once
#include <string>

class ArchiveReader;
class CProjectSettings;

// Whether a support file's copy was found.
enum class SupportFileState : int { NotLookedAt = 0, Present = 1, Absent = 2 };

// A file extracted with the project that movies (and the end-of-playlist action)
// address by name.
class CSupportFile {
public:
    explicit CSupportFile(CProjectSettings* owner) : owner_(owner) {}
    virtual ~CSupportFile() = default;

    // Reads the support file's record of a project file (its file is extracted into
    // the Workspace folder) and looks at the extracted copy, keeping the stored
    // name. False when the record is incomplete.
    bool ReadRecord(ArchiveReader& in);

    // Takes the file at `path` when it exists; `setName` names the support file
    // after it. True when the file is present.
    bool SetFile(const std::string& path, bool setName);

    const std::string& Name() const { return name_; }
    const std::string& FilePath() const { return filePath_; }
    int State() const { return state_; }
    CProjectSettings* Owner() const { return owner_; }

private:
    std::string filePath_;
    std::string name_;
    int state_ = 0;
    CProjectSettings* owner_;
};
