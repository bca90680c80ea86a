#include "player/player_dialog.h"

#include <QTimer>
#include <gtest/gtest.h>

#include "player/media_wnd.h"
#include "player/picture_wnd.h"
#include "resources/template_builder.h"
#include "player/shockwave_flash.h"
#include "tests/player/player_project_fixture.h"
#include "tests/support/project_fixtures.h"

namespace {

constexpr int kBorderlessTemplate = 1917;

ProjectFileContent ThreeMovies() {
    ProjectFileContent content;
    content.items = {ControlItem("intro", 200, 150), ControlItem("middle", 320, 240),
                     ControlItem("last", 100, 80)};
    content.options.endAction = static_cast<int>(EndAction::Stop);
    return content;
}

std::string CurrentName(const CPlayerDialog& dialog) {
    return dialog.CurrentItem() ? dialog.CurrentItem()->Name() : "<none>";
}

class PlayerDialogTest : public testing::Test {
protected:
    void Open(const ProjectFileContent& content, int templateId = 1925) {
        project_ = std::make_unique<PackedProject>(content);
        ASSERT_TRUE(project_->Loaded());
        dialog_ = std::make_unique<CPlayerDialog>(nullptr, templateId, RunType::Player);
        dialog_->show();
        ASSERT_NE(dialog_->Flash(), nullptr);
        ASSERT_TRUE(WaitFor([&] { return dialog_->Flash()->IsMovieLoaded(); }));
    }
    void TearDown() override {
        dialog_.reset();
        project_.reset();
    }

    std::unique_ptr<PackedProject> project_;
    std::unique_ptr<CPlayerDialog> dialog_;
};

}  // namespace

TEST_F(PlayerDialogTest, OpensAtTheFirstMovieSizeShowingTheFirstItem) {
    Open(ThreeMovies());
    EXPECT_EQ(CurrentName(*dialog_), "intro");
    EXPECT_EQ(dialog_->size(), QSize(200, 150));
    EXPECT_EQ(dialog_->Flash()->geometry(), QRect(0, 0, 200, 150));
    EXPECT_TRUE(dialog_->Flash()->isVisible());
    EXPECT_FALSE(dialog_->PictureItemWindow()->isVisible());
    EXPECT_TRUE(dialog_->IsWatchTimerRunning());
    EXPECT_EQ(dialog_->windowTitle().toStdString(), project_->Settings().Options().windowTitle);
    // The movie address carries the "?test=" query with two numbers.
    EXPECT_NE(dialog_->Flash()->GetMovie().find(".swf?test="), std::string::npos);
}

TEST_F(PlayerDialogTest, MoviesMoveThroughThePlaylist) {
    Open(ThreeMovies());
    EXPECT_EQ(SendCommand(*dialog_, "PlayNextItem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "middle");
    EXPECT_EQ(SendCommand(*dialog_, "playpreviousitem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "intro");
    // From the first item, previous wraps to the last one.
    EXPECT_EQ(SendCommand(*dialog_, "PlayPreviousItem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "last");
    EXPECT_EQ(SendCommand(*dialog_, "PlayFirstItem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "intro");
}

TEST_F(PlayerDialogTest, PlayItemAnswersWhetherTheNameWasFound) {
    Open(ThreeMovies());
    EXPECT_EQ(SendCommand(*dialog_, "PlayItem", "LAST"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "last");
    EXPECT_EQ(SendCommand(*dialog_, "PlayItem", "nothing"), "0");
    EXPECT_EQ(CurrentName(*dialog_), "last");
}

TEST_F(PlayerDialogTest, UnknownCommandWithoutPluginsAnswersMinusOne) {
    Open(ThreeMovies());
    EXPECT_EQ(dialog_->PluginCount(), 0);
    EXPECT_EQ(SendCommand(*dialog_, "NoSuchCommand", "x"), "-1");
    EXPECT_EQ(CurrentName(*dialog_), "intro");
}

TEST_F(PlayerDialogTest, EndActionStopKeepsTheLastItemAndStopsWatching) {
    Open(ThreeMovies());
    EXPECT_EQ(SendCommand(*dialog_, "PlayItem", "last"), "1");
    EXPECT_EQ(SendCommand(*dialog_, "PlayNextItem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "last");
    EXPECT_FALSE(dialog_->IsWatchTimerRunning());
    // Requests still work afterwards.
    EXPECT_EQ(SendCommand(*dialog_, "PlayFirstItem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "intro");
    EXPECT_FALSE(dialog_->IsWatchTimerRunning());
}

TEST_F(PlayerDialogTest, EndActionRestartGoesBackToTheFirstItem) {
    ProjectFileContent content = ThreeMovies();
    content.options.endAction = static_cast<int>(EndAction::Restart);
    Open(content);
    EXPECT_EQ(SendCommand(*dialog_, "PlayItem", "last"), "1");
    EXPECT_EQ(SendCommand(*dialog_, "PlayNextItem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "intro");
    EXPECT_TRUE(dialog_->IsWatchTimerRunning());
}

TEST_F(PlayerDialogTest, PicturesGoToThePictureWindow) {
    ProjectFileContent content = ThreeMovies();
    content.items.push_back({"still", "C:\\show\\still.PNG", SmallPngBytes(40, 20), 1, 40, 20,
                             static_cast<int>(AdvanceMode::Never), 1.0f});
    Open(content);
    EXPECT_EQ(SendCommand(*dialog_, "PlayItem", "still"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "still");
    EXPECT_TRUE(dialog_->PictureItemWindow()->isVisible());
    EXPECT_FALSE(dialog_->Flash()->isVisible());
    EXPECT_FALSE(dialog_->PictureItemWindow()->IsEmpty());
    // Fitted to the 200 x 150 window: 40 x 20 is enlarged to 200 x 100 on a 200 x 150 canvas.
    EXPECT_EQ(dialog_->PictureItemWindow()->ShownPicture().Width(), 200);
    EXPECT_EQ(dialog_->PictureItemWindow()->ShownPicture().Height(), 150);
}

TEST_F(PlayerDialogTest, AnItemAfterItsDurationMovesOnByItself) {
    ProjectFileContent content = ThreeMovies();
    content.items[0].advanceMode = static_cast<int>(AdvanceMode::AfterDuration);
    content.items[0].duration = 0.3f;
    Open(content);
    EXPECT_TRUE(WaitFor([&] { return CurrentName(*dialog_) == "middle"; }));
}

TEST_F(PlayerDialogTest, PluginAnswersItsOwnCommands) {
    ProjectFileContent content = ThreeMovies();
    content.plugins = {{"example.so", ReadFileBytes(EXAMPLE_PLUGIN_PATH)}};
    Open(content);
    EXPECT_EQ(dialog_->PluginCount(), 1);
    EXPECT_EQ(SendCommand(*dialog_, "Greet", "Ann"), "1");
    EXPECT_EQ(dialog_->Flash()->GetVariable("greeting"), "Hello, Ann!");
    EXPECT_EQ(SendCommand(*dialog_, "CountCalls"), "2");
    EXPECT_EQ(dialog_->Flash()->GetVariable("inits"), "1");
    EXPECT_EQ(dialog_->Flash()->GetVariable("calls"), "2");
    // Built-in commands never reach the plug-in.
    EXPECT_EQ(SendCommand(*dialog_, "PlayNextItem"), "1");
    EXPECT_EQ(SendCommand(*dialog_, "CountCalls"), "2");
    EXPECT_EQ(dialog_->Flash()->GetVariable("calls"), "3");
    EXPECT_EQ(SendCommand(*dialog_, "Unknown"), "-1");
}

TEST_F(PlayerDialogTest, EmptyPlaylistShowsNothingAndIgnoresRequests) {
    project_ = std::make_unique<PackedProject>(ProjectFileContent{});
    ASSERT_TRUE(project_->Loaded());
    dialog_ = std::make_unique<CPlayerDialog>(nullptr, 1925, RunType::Player);
    dialog_->show();
    EXPECT_EQ(dialog_->CurrentItem(), nullptr);
    EXPECT_EQ(dialog_->size(), QSize(200, 100));
    dialog_->PlayNext();
    dialog_->PlayPrevious();
    dialog_->PlayFirst();
    EXPECT_EQ(dialog_->CurrentItem(), nullptr);
    EXPECT_FALSE(dialog_->Flash()->IsMovieLoaded());
}

TEST_F(PlayerDialogTest, MissingItemFileIsLoadedAllTheSame) {
    ProjectFileContent content = ThreeMovies();
    content.items[1].bytes.clear();
    Open(content);
    dialog_->DispatchFSCommand("PlayNextItem", "");
    EXPECT_EQ(CurrentName(*dialog_), "middle");
    // Nothing plays there, and the window goes on living.
    EXPECT_FALSE(dialog_->Flash()->IsMovieLoaded());
    QTest::qWait(300);
    dialog_->DispatchFSCommand("PlayNextItem", "");
    EXPECT_EQ(CurrentName(*dialog_), "last");
    EXPECT_TRUE(dialog_->Flash()->IsMovieLoaded());
}

TEST_F(PlayerDialogTest, ShuffledOrderContinuesAfterTheItemPlayedByName) {
    ProjectFileContent content = ThreeMovies();
    content.items.push_back(ControlItem("fourth"));
    content.items.push_back(ControlItem("fifth"));
    content.options.shuffle = 1;
    Open(content);
    const std::vector<int>& order = dialog_->PlayOrder().Entries();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(CurrentName(*dialog_), project_->Settings().MovieItemAt(order[0])->Name());
    const std::string name = project_->Settings().MovieItemAt(order[2])->Name();
    EXPECT_EQ(SendCommand(*dialog_, "PlayItem", name), "1");
    EXPECT_EQ(CurrentName(*dialog_), name);
    EXPECT_EQ(SendCommand(*dialog_, "PlayNextItem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), project_->Settings().MovieItemAt(order[3])->Name());
}

TEST_F(PlayerDialogTest, PlacementFollowsTheSettings) {
    ProjectFileContent content = ThreeMovies();
    content.options.sizeMode = static_cast<int>(SizeMode::Fixed);
    content.options.fixedWidth = 240;
    content.options.fixedHeight = 120;
    content.options.alwaysOnTop = 1;
    content.skin.size = {100, 50};
    content.skin.minButton = {4, 4, 20, 16, 1, 1};
    content.skin.exitButton = {80, 2, 96, 14, 2, 1};
    content.skin.maxButton = {7, 30, 17, 40, 3, 2};  // anchor 3 keeps the template's left
    Open(content, kBorderlessTemplate);
    EXPECT_EQ(dialog_->size(), QSize(240, 120));
    EXPECT_TRUE(dialog_->IsTopmost());
    EXPECT_TRUE(dialog_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The borderless template's own buttons are placed by the skin layout.
    EXPECT_EQ(resources::FindControl(dialog_.get(), 1923)->geometry(), QRect(4, 4, 16, 12));
    EXPECT_EQ(resources::FindControl(dialog_.get(), 1925)->geometry(), QRect(240 - 100 + 80, 2, 16, 12));
    EXPECT_EQ(resources::FindControl(dialog_.get(), 1924)->geometry(),
              QRect(resources::DialogUnitsToPixels(286, 2, 14, 12).left(), 120 - 50 + 30, 10, 10));
}

TEST_F(PlayerDialogTest, MusicCommandsStartAndStopTheMusicWindow) {
    Open(ThreeMovies());
    ASSERT_NE(dialog_->MusicWindow(), nullptr);
    EXPECT_FALSE(dialog_->MusicWindow()->isVisible());
    EXPECT_FALSE(dialog_->MusicWindow()->IsMediaPlaying());
    // Without a music file the window opens an empty path and plays nothing.
    EXPECT_EQ(SendCommand(*dialog_, "PlayMusic"), "1");
    EXPECT_TRUE(dialog_->MusicWindow()->IsMediaPlaying());
    EXPECT_EQ(SendCommand(*dialog_, "StopMusic"), "1");
    EXPECT_FALSE(dialog_->MusicWindow()->IsMediaPlaying());
    EXPECT_EQ(SendCommand(*dialog_, "StopMusic"), "1");
    EXPECT_FALSE(dialog_->MusicWindow()->IsMediaPlaying());
}

TEST_F(PlayerDialogTest, ExitEndsTheModalLoop) {
    Open(ThreeMovies(), kBorderlessTemplate);
    bool timedOut = false;
    QTimer::singleShot(100, [&] {
        dialog_->Flash()->SetVariable("cmd", "Exit");
        dialog_->Flash()->SetVariable("go", "1");
    });
    QTimer::singleShot(10000, [&] {
        timedOut = true;
        dialog_->reject();
    });
    dialog_->exec();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(dialog_->isVisible());
}
