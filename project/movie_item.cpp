/*
 * Recognises playlist files by extension and measures them for a playlist item. ReadRecord reads
 * an item's stored fields and extracts its embedded file into the Workspace folder. It then passes
 * the extracted path to SetFile, which reads the movie header or picture size and marks the item
 * usable or unusable.
 */
#include "project/movie_item.h"

#include <algorithm>
#include <array>

#include "images/picture.h"
#include "payload/archive_reader.h"
#include "project/embedded_file.h"
#include "util/file_tests.h"
#include "util/flash_movie_file.h"
#include "util/number_format.h"
#include "util/path_text.h"
#include "util/work_folders.h"

namespace {

constexpr std::array<const char*, 5> kPictureExtensions = {"jpg", "gif", "bmp", "tif", "png"};
constexpr const char* kMovieExtension = "swf";
constexpr float kShortestMovieDuration = 0.1f;

}  // namespace

bool IsMovieFile(const std::string& path) { return ExtensionOf(path) == kMovieExtension; }

bool IsPictureFile(const std::string& path) {
    std::string extension = ExtensionOf(path);
    return std::find(kPictureExtensions.begin(), kPictureExtensions.end(), extension) !=
           kPictureExtensions.end();
}

// A movie with no frame rate counts as the shortest.
float MovieDuration(double frameRate, int frameCount) {
    if (frameRate <= 0.0) return kShortestMovieDuration;
    // 100 frames at 12 frames per second give 8.333 seconds, rounded to 8.33; zero frames give 0,
    // which is raised to 0.1.
    float seconds = static_cast<float>(RoundTo(frameCount / frameRate, 2));
    return std::max(seconds, kShortestMovieDuration);
}

bool CMovieItem::ReadRecord(ArchiveReader& in) {
    in.Int32();  // record version, not interpreted
    name_ = in.String();
    filePath_ = in.String();
    // The embedded block follows the path, so the stream must still be good before it is
    // extracted.
    if (!in) return false;
    // The block is always there; it names a file only when the path is not empty.
    filePath_ = ExtractEmbeddedFile(in, filePath_);
    isPicture_ = in.Int32();
    width_ = in.Int32();
    height_ = in.Int32();
    advanceMode_ = in.Int32();
    duration_ = in.Real32();
    if (!in) return false;
    // Keeps the stored name and duration; an unusable file still returns true, and State() reports
    // it.
    SetFile(filePath_, false, false);
    return true;
}

bool CMovieItem::SetFile(const std::string& path, bool resetDuration, bool setName) {
    // Set first so that a missing, unrecognised or unreadable file leaves the item unusable.
    state_ = static_cast<int>(ItemState::Unusable);
    if (!FileExists(path)) return false;

    if (IsMovieFile(path)) {
        double frameRate = 0.0;
        int frameCount = 0;
        if (ReadFlashMovieHeader(path, ScratchFolder(), frameRate, frameCount, width_, height_)) {
            if (resetDuration) duration_ = MovieDuration(frameRate, frameCount);
            // Records the duration in effect at measurement, whether it was reset or kept.
            storedDuration_ = duration_;
            state_ = static_cast<int>(ItemState::Usable);
            filePath_ = path;
            isPicture_ = 0;
        }
    } else if (IsPictureFile(path)) {
        if (CPicture::QueryImageSize(path, width_, height_)) {
            if (resetDuration) duration_ = kPictureDuration;
            storedDuration_ = duration_;
            state_ = static_cast<int>(ItemState::Usable);
            filePath_ = path;
            isPicture_ = 1;
            // A picture never ends by itself.
            if (advanceMode_ == static_cast<int>(AdvanceMode::AtMovieEnd))
                advanceMode_ = static_cast<int>(AdvanceMode::AfterDuration);
        }
    }
    if (setName) name_ = WithoutExtension(FileNameOf(filePath_));
    return state_ == static_cast<int>(ItemState::Usable);
}
