/*
 * Tests CMovieItem and CSupportFile on files written to a temporary folder. SetFile measures a
 * movie's size and frame-based duration and takes its name from the file stem. On a missing file
 * it fails and leaves the item's path and name empty. Loading a project file measures each
 * extracted item by its extension but keeps the stored duration; items that cannot be measured
 * keep their stored values.
 */
#include <gtest/gtest.h>

#include "project/project_settings.h"
#include "tests/project/project_test_files.h"
#include "tests/support/project_fixtures.h"
#include "builders/swf_builder.h"
#include "util/work_folders.h"

namespace {

std::string Movie(double width, double height, double fps, int frames) {
    swfbuild::SwfBuilder swf(6, width, height, fps);
    for (int i = 0; i < frames; ++i) swf.ShowFrame();
    // The movies are zlib-compressed, so measuring has to read compressed headers.
    return swf.Bytes(swfbuild::Compression::Zlib);
}

}  // namespace

TEST(MovieItem, AFreshItemIsEmptyAndNotMeasured) {
    CMovieItem item(nullptr);
    EXPECT_EQ(item.Name(), "");
    EXPECT_EQ(item.FilePath(), "");
    EXPECT_EQ(item.Width(), 0);
    EXPECT_EQ(item.State(), static_cast<int>(ItemState::NotMeasured));
}

TEST(MovieItem, AMovieMeasuredWithResetDurationPlaysItsFrames) {
    TempDir dir;
    WriteFileBytes(dir / "show.swf", Movie(550, 400, 12, 60));
    CMovieItem item(nullptr);
    ASSERT_TRUE(item.SetFile(dir / "show.swf", true, true));
    EXPECT_EQ(item.Width(), 550);
    EXPECT_EQ(item.Height(), 400);
    // 60 frames at 12 fps give 5.0 s, reported by both Duration and StoredDuration here.
    EXPECT_FLOAT_EQ(item.Duration(), 5.0f);
    EXPECT_FLOAT_EQ(item.StoredDuration(), 5.0f);
    EXPECT_FALSE(item.IsPicture());
    EXPECT_EQ(item.Name(), "show");
    EXPECT_EQ(item.FilePath(), dir / "show.swf");
}

TEST(MovieItem, AVeryShortMovieLastsATenthOfASecond) {
    TempDir dir;
    WriteFileBytes(dir / "blink.swf", Movie(10, 10, 120, 1));
    CMovieItem item(nullptr);
    ASSERT_TRUE(item.SetFile(dir / "blink.swf", true, false));
    // One frame at 120 fps lasts about 0.0083 s, which is raised to 0.1 s.
    EXPECT_FLOAT_EQ(item.Duration(), 0.1f);
}

TEST(MovieItem, AnAbsentFileIsUnusableAndChangesNothingElse) {
    TempDir dir;
    CMovieItem item(nullptr);
    // A failed SetFile sets Unusable but keeps the empty path and name.
    EXPECT_FALSE(item.SetFile(dir / "absent.swf", true, true));
    EXPECT_EQ(item.State(), static_cast<int>(ItemState::Unusable));
    EXPECT_EQ(item.FilePath(), "");
    EXPECT_EQ(item.Name(), "");
}

// The stored path, bytes and advance mode go into the project; the remaining fields are what the
// loaded item must show.
struct LoadedItemCase {
    std::string storedPath;
    std::string bytes;
    int storedAdvanceMode;
    // After loading:
    int state;
    bool isPicture;
    int width, height, advanceMode;
};

TEST(MovieItem, LoadingMeasuresTheExtractedFileByItsExtension) {
    const std::string swf = Movie(550, 400, 12, 3);
    const std::string png = SmallPngBytes(31, 17);
    // Extensions match in either case. The SWF and PNG items are measured, and a picture stored
    // with advance mode 0 loads with 1 while 2 is kept. The AVI and the empty path end in state 2
    // with the stored 7 x 8 and picture flag.
    for (const LoadedItemCase& c :
         std::vector<LoadedItemCase>{{"C:\\show\\MOVIE.SWF", swf, 0, 1, false, 550, 400, 0},
                                     {"C:\\show\\still.png", png, 0, 1, true, 31, 17, 1},
                                     {"C:\\show\\still.PNG", png, 2, 1, true, 31, 17, 2},
                                     {"C:\\show\\clip.avi", "video", 0, 2, true, 7, 8, 0},
                                     {"", "", 0, 2, true, 7, 8, 0}}) {
        SCOPED_TRACE(c.storedPath);
        TempDir dir;
        ProjectFileContent content;
        // Stored sizes and picture flag that only an unmeasured item keeps.
        content.items = {{"item", c.storedPath, c.bytes, 1, 7, 8, c.storedAdvanceMode, 2.5f}};
        CProjectSettings settings;
        ASSERT_TRUE(settings.Load(WriteProjectFileTo(dir, content)));
        const CMovieItem* item = settings.MovieItemAt(0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->State(), c.state);
        EXPECT_EQ(item->IsPicture(), c.isPicture);
        EXPECT_EQ(item->Width(), c.width);
        EXPECT_EQ(item->Height(), c.height);
        EXPECT_EQ(item->AdvanceMode(), c.advanceMode);
        EXPECT_FLOAT_EQ(item->Duration(), 2.5f);  // a load keeps the stored duration
        EXPECT_EQ(item->Name(), "item");
        // A loaded item's owner is the settings object that loaded it.
        EXPECT_EQ(item->Owner(), &settings);
    }
}

TEST(SupportFile, SetFileTakesAnExistingFileAndItsName) {
    TempDir dir;
    WriteFileBytes(dir / "Read Me.txt", "text");
    CSupportFile support(nullptr);
    // An absent file sets the Absent state and leaves the path empty.
    EXPECT_FALSE(support.SetFile(dir / "absent.txt", true));
    EXPECT_EQ(support.State(), static_cast<int>(SupportFileState::Absent));
    EXPECT_EQ(support.FilePath(), "");
    ASSERT_TRUE(support.SetFile(dir / "Read Me.txt", true));
    // The name is the file stem with its spaces kept and its extension dropped.
    EXPECT_EQ(support.Name(), "Read Me");
    EXPECT_EQ(support.FilePath(), dir / "Read Me.txt");
}
