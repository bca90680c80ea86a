#pragma once
#include <string>

class ArchiveReader;
class CProjectSettings;

// When the player moves on from a playlist item.
enum class AdvanceMode : int { AtMovieEnd = 0, AfterDuration = 1, Never = 2 };

// Whether an item's file has been measured and found usable.
enum class ItemState : int { NotMeasured = 0, Usable = 1, Unusable = 2 };

// The kinds of playlist file, told by the extension without regard to case: "swf"
// movies, and "jpg", "gif", "bmp", "tif" and "png" pictures.
bool IsMovieFile(const std::string& path);
bool IsPictureFile(const std::string& path);

// Seconds a movie of `frameCount` frames at `frameRate` takes to play through once,
// to the hundredth and at least 0.1; a picture is shown for kPictureDuration.
float MovieDuration(double frameRate, int frameCount);
inline constexpr float kPictureDuration = 1.0f;

// One playlist entry: a Flash movie or a picture, with its pixel size and the rule
// for moving on to the next entry.
class CMovieItem {
public:
    explicit CMovieItem(CProjectSettings* owner) : owner_(owner) {}
    virtual ~CMovieItem() = default;

    // Reads the item's record of a project file (its file is extracted into the
    // Workspace folder) and measures the extracted file, keeping the stored name and
    // duration. False when the record is incomplete.
    bool ReadRecord(ArchiveReader& in);

    // Measures the file at `path` and takes it as the item's file. `resetDuration`
    // gives the item the duration of the movie (or 1 second for a picture);
    // `setName` names the item after the file. True when the file is usable.
    bool SetFile(const std::string& path, bool resetDuration, bool setName);

    const std::string& Name() const { return name_; }
    const std::string& FilePath() const { return filePath_; }
    float Duration() const { return duration_; }
    float StoredDuration() const { return storedDuration_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int AdvanceMode() const { return advanceMode_; }
    int State() const { return state_; }
    bool IsPicture() const { return isPicture_ != 0; }
    CProjectSettings* Owner() const { return owner_; }

private:
    std::string name_;
    std::string filePath_;
    float duration_ = 0.0f;
    float storedDuration_ = 0.0f;
    int width_ = 0;
    int height_ = 0;
    int advanceMode_ = 0;
    int state_ = 0;
    int isPicture_ = 0;
    CProjectSettings* owner_;
};
