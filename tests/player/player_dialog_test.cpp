/*
 * Drives CPlayerDialog through the PlayerWindowTest fixture, whose Open sets up project_ and
 * dialog_ from a ProjectFileContent and a template id. It checks the dialog's answers to FS
 * commands, timers, keys, mouse clicks and menu choices. Most tests start from ThreeMovies, change
 * one setting, open, and send commands with SendCommand. Its string answer is "1" for a handled
 * built-in command, "0" for a PlayItem name not found, and "-1" when nothing handles the command.
 * Case loops call TearDown between cases so that each case opens a new dialog. Tests of the modal
 * loop start timers before exec: one acts, and one rejects the dialog as a timeout, so that exec
 * always returns.
 */
#include "player/player_dialog.h"

#include <QApplication>

#include <functional>
#include <QMenu>
#include <QTimer>
#include <gtest/gtest.h>

#include "builders/action_assembler.h"
#include "builders/swf_builder.h"
#include "player/media_wnd.h"
#include "player/picture_wnd.h"
#include "resources/template_builder.h"
#include "player/shockwave_flash.h"
#include "tests/player/player_project_fixture.h"
#include "tests/support/project_fixtures.h"

namespace {

// Template id passed to Open; unlike 1925, a dialog built from it has no system menu.
constexpr int kBorderlessTemplate = 1917;

// The three items have different sizes, so the window size shows which item opened. The Stop end
// action keeps the last item when playing past it.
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

using PlayerDialogTest = PlayerWindowTest;

}  // namespace

TEST_F(PlayerDialogTest, OpensAtTheFirstMovieSizeShowingTheFirstItem) {
    Open(ThreeMovies());
    EXPECT_EQ(CurrentName(*dialog_), "intro");
    // The window takes the first movie's size, and the movie fills it from the origin.
    EXPECT_EQ(dialog_->size(), QSize(200, 150));
    EXPECT_EQ(dialog_->Flash()->geometry(), QRect(0, 0, 200, 150));
    EXPECT_TRUE(dialog_->Flash()->isVisible());
    EXPECT_FALSE(dialog_->PictureItemWindow()->isVisible());
    // Watching the current item starts as soon as the dialog opens.
    EXPECT_TRUE(dialog_->IsWatchTimerRunning());
    EXPECT_EQ(dialog_->windowTitle().toStdString(), project_->Settings().Options().windowTitle);
    // The movie address carries the "?test=" query with two numbers.
    EXPECT_NE(dialog_->Flash()->GetMovie().find(".swf?test="), std::string::npos);
}

TEST_F(PlayerDialogTest, MoviesMoveThroughThePlaylist) {
    Open(ThreeMovies());
    EXPECT_EQ(SendCommand(*dialog_, "PlayNextItem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "middle");
    // Command names match regardless of letter case; PlayItem also finds "last" from "LAST".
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
    // An unknown name answers "0" and leaves the current item in place.
    EXPECT_EQ(SendCommand(*dialog_, "PlayItem", "nothing"), "0");
    EXPECT_EQ(CurrentName(*dialog_), "last");
}

TEST_F(PlayerDialogTest, UnknownCommandWithoutPluginsAnswersMinusOne) {
    Open(ThreeMovies());
    EXPECT_EQ(dialog_->PluginCount(), 0);
    // With no plug-in loaded, an unknown command answers "-1" and changes nothing.
    EXPECT_EQ(SendCommand(*dialog_, "NoSuchCommand", "x"), "-1");
    EXPECT_EQ(CurrentName(*dialog_), "intro");
}

TEST_F(PlayerDialogTest, EndActionStopKeepsTheLastItemAndStopsWatching) {
    Open(ThreeMovies());
    EXPECT_EQ(SendCommand(*dialog_, "PlayItem", "last"), "1");
    // Next from the last item still answers "1", but under Stop the item stays and watching ends.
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
    // Under Restart, next from the last item goes to the first, and watching goes on.
    EXPECT_EQ(SendCommand(*dialog_, "PlayNextItem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), "intro");
    EXPECT_TRUE(dialog_->IsWatchTimerRunning());
}

TEST_F(PlayerDialogTest, PicturesGoToThePictureWindow) {
    ProjectFileContent content = ThreeMovies();
    // A fourth item, holding a 40 x 20 PNG from SmallPngBytes.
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
    // Item 0 advances after 0.3 s; WaitFor polls until the dialog has moved to "middle" with no
    // command sent.
    EXPECT_TRUE(WaitFor([&] { return CurrentName(*dialog_) == "middle"; }));
}

TEST_F(PlayerDialogTest, PluginAnswersItsOwnCommands) {
    ProjectFileContent content = ThreeMovies();
    // The bytes of the file at EXAMPLE_PLUGIN_PATH are embedded under the name example.so.
    content.plugins = {{"example.so", ReadFileBytes(EXAMPLE_PLUGIN_PATH)}};
    Open(content);
    EXPECT_EQ(dialog_->PluginCount(), 1);
    EXPECT_EQ(SendCommand(*dialog_, "Greet", "Ann"), "1");
    // The plug-in answers through movie variables. inits stays 1, and calls counts only the
    // commands the plug-in receives: Greet, then CountCalls twice, so 3.
    EXPECT_EQ(dialog_->Flash()->GetVariable("greeting"), "Hello, Ann!");
    EXPECT_EQ(SendCommand(*dialog_, "CountCalls"), "2");
    EXPECT_EQ(dialog_->Flash()->GetVariable("inits"), "1");
    EXPECT_EQ(dialog_->Flash()->GetVariable("calls"), "2");
    // Built-in commands never reach the plug-in.
    EXPECT_EQ(SendCommand(*dialog_, "PlayNextItem"), "1");
    EXPECT_EQ(SendCommand(*dialog_, "CountCalls"), "2");
    EXPECT_EQ(dialog_->Flash()->GetVariable("calls"), "3");
    // A command that neither the dialog nor the plug-in handles still answers "-1".
    EXPECT_EQ(SendCommand(*dialog_, "Unknown"), "-1");
}

TEST_F(PlayerDialogTest, EmptyPlaylistShowsNothingAndIgnoresRequests) {
    // Built directly instead of through Open, from an empty project, with template 1925 in player
    // mode.
    project_ = std::make_unique<PackedProject>(ProjectFileContent{});
    ASSERT_TRUE(project_->Loaded());
    dialog_ = std::make_unique<CPlayerDialog>(nullptr, 1925, RunType::Player);
    dialog_->show();
    EXPECT_EQ(dialog_->CurrentItem(), nullptr);
    // With no item to size it, the window comes up 200 x 100.
    EXPECT_EQ(dialog_->size(), QSize(200, 100));
    // Each navigation call must do nothing on an empty playlist: no item becomes current, and no
    // movie loads.
    dialog_->PlayNext();
    dialog_->PlayPrevious();
    dialog_->PlayFirst();
    EXPECT_EQ(dialog_->CurrentItem(), nullptr);
    EXPECT_FALSE(dialog_->Flash()->IsMovieLoaded());
}

TEST_F(PlayerDialogTest, MissingItemFileIsLoadedAllTheSame) {
    ProjectFileContent content = ThreeMovies();
    // The middle item keeps its place in the playlist but has no bytes.
    content.items[1].bytes.clear();
    Open(content);
    dialog_->DispatchFSCommand("PlayNextItem", "");
    EXPECT_EQ(CurrentName(*dialog_), "middle");
    // Nothing plays there, and the window goes on living.
    EXPECT_FALSE(dialog_->Flash()->IsMovieLoaded());
    // Runs the event loop for 300 ms with the empty item current, then checks that the next item
    // still loads.
    QTest::qWait(300);
    dialog_->DispatchFSCommand("PlayNextItem", "");
    EXPECT_EQ(CurrentName(*dialog_), "last");
    EXPECT_TRUE(dialog_->Flash()->IsMovieLoaded());
}

TEST_F(PlayerDialogTest, ShuffledOrderContinuesAfterTheItemPlayedByName) {
    ProjectFileContent content = ThreeMovies();
    content.items.push_back(ControlItem("fourth"));
    content.items.push_back(ControlItem("fifth"));
    // Shuffle is on, so the play order comes from PlayOrder().Entries(), read after Open. The
    // first item shown is the one at order[0].
    content.options.shuffle = 1;
    Open(content);
    const std::vector<int>& order = dialog_->PlayOrder().Entries();
    ASSERT_EQ(order.size(), 5u);
    EXPECT_EQ(CurrentName(*dialog_), project_->Settings().MovieItemAt(order[0])->Name());
    const std::string name = project_->Settings().MovieItemAt(order[2])->Name();
    EXPECT_EQ(SendCommand(*dialog_, "PlayItem", name), "1");
    EXPECT_EQ(CurrentName(*dialog_), name);
    // After a jump by name to order[2], next plays order[3], not the playlist's next index.
    EXPECT_EQ(SendCommand(*dialog_, "PlayNextItem"), "1");
    EXPECT_EQ(CurrentName(*dialog_), project_->Settings().MovieItemAt(order[3])->Name());
}

TEST_F(PlayerDialogTest, PlacementFollowsTheSettings) {
    ProjectFileContent content = ThreeMovies();
    // Fixed size mode makes the window 240 x 120 instead of the first movie's 200 x 150.
    content.options.sizeMode = static_cast<int>(SizeMode::Fixed);
    content.options.fixedWidth = 240;
    content.options.fixedHeight = 120;
    content.options.alwaysOnTop = 1;
    content.skin.size = {100, 50};
    // The first four values of a skin button are its left, top, right and bottom, so this one is
    // 20-4 = 16 wide and 16-4 = 12 high.
    content.skin.minButton = {4, 4, 20, 16, 1, 1};
    content.skin.exitButton = {80, 2, 96, 14, 2, 1};
    content.skin.maxButton = {7, 30, 17, 40, 3, 2};  // anchor 3 keeps the template's left
    Open(content, kBorderlessTemplate);
    EXPECT_EQ(dialog_->size(), QSize(240, 120));
    EXPECT_TRUE(dialog_->IsTopmost());
    EXPECT_TRUE(dialog_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The borderless template's own buttons are placed by the skin layout.
    EXPECT_EQ(resources::FindControl(dialog_.get(), 1923)->geometry(), QRect(4, 4, 16, 12));
    // Control 1925 gets the exitButton rectangle shifted right by the growth from the skin's width
    // of 100 to 240: x 80 becomes 220, size 16 x 12.
    EXPECT_EQ(resources::FindControl(dialog_.get(), 1925)->geometry(), QRect(240 - 100 + 80, 2, 16, 12));
    // Control 1924 gets maxButton's 10 x 10 size, moved down by the growth from the skin's height
    // of 50 to 120: y 30 becomes 100. Its left comes from the template's dialog-unit rectangle.
    EXPECT_EQ(resources::FindControl(dialog_.get(), 1924)->geometry(),
              QRect(resources::DialogUnitsToPixels(286, 2, 14, 12).left(), 120 - 50 + 30, 10, 10));
}

TEST_F(PlayerDialogTest, MusicCommandsStartAndStopTheMusicWindow) {
    Open(ThreeMovies());
    // The music window exists and is hidden before any music command arrives.
    ASSERT_NE(dialog_->MusicWindow(), nullptr);
    EXPECT_FALSE(dialog_->MusicWindow()->isVisible());
    EXPECT_FALSE(dialog_->MusicWindow()->IsMediaPlaying());
    // Without a music file the window opens an empty path and plays nothing.
    EXPECT_EQ(SendCommand(*dialog_, "PlayMusic"), "1");
    EXPECT_TRUE(dialog_->MusicWindow()->IsMediaPlaying());
    EXPECT_EQ(SendCommand(*dialog_, "StopMusic"), "1");
    EXPECT_FALSE(dialog_->MusicWindow()->IsMediaPlaying());
    // A second StopMusic, with nothing playing, still answers "1".
    EXPECT_EQ(SendCommand(*dialog_, "StopMusic"), "1");
    EXPECT_FALSE(dialog_->MusicWindow()->IsMediaPlaying());
}

TEST_F(PlayerDialogTest, ExitEndsTheModalLoop) {
    Open(ThreeMovies(), kBorderlessTemplate);
    bool timedOut = false;
    // The Exit request is made from the movie side, by setting its cmd and go variables while exec
    // runs.
    QTimer::singleShot(100, dialog_.get(), [&] {
        dialog_->Flash()->SetVariable("cmd", "Exit");
        dialog_->Flash()->SetVariable("go", "1");
    });
    // If Exit is never carried out, this rejects the dialog after 10 s and marks the test failed.
    QTimer::singleShot(10000, dialog_.get(), [&] {
        timedOut = true;
        dialog_->reject();
    });
    dialog_->exec();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(dialog_->isVisible());
}

// --- the end of a movie --------------------------------------------------------------

namespace {
// A movie of `frames` frames that stops on its last one.
std::string MovieStoppingAtItsEnd(int frames) {
    swfbuild::SwfBuilder swf(8, 200, 150, 30);
    // Shows frames-1 frames, then puts a Stop action on the last one, so a 4-frame movie halts on
    // frame 4.
    for (int i = 1; i < frames; ++i) swf.ShowFrame();
    ActionAssembler stop;
    stop.Action(ActionAssembler::Op::Stop);
    swf.DoAction(stop.Bytes());
    swf.ShowFrame();
    return swf.Bytes();
}
}  // namespace

TEST_F(PlayerDialogTest, AMovieStoppedOnItsLastFrameMovesOn) {
    ProjectFileContent content = ThreeMovies();
    content.items[0].bytes = MovieStoppingAtItsEnd(4);
    // With AtMovieEnd, the item should move on once the movie has halted on its last frame.
    content.items[0].advanceMode = static_cast<int>(AdvanceMode::AtMovieEnd);
    content.items[0].duration = 1.0f;
    Open(content);
    EXPECT_TRUE(WaitFor([&] { return CurrentName(*dialog_) == "middle"; }));
}

// --- keys and the mouse --------------------------------------------------------------

namespace {

// change edits the options before Open, and nullptr keeps the defaults. ends says whether clicking
// key with modifiers should end the modal run.
struct KeyCase {
    std::string what;
    void (*change)(ProjectOptions&);
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool ends;
};

}  // namespace

TEST_F(PlayerDialogTest, ExitKeysEndTheProgramAndOtherKeysDoNot) {
    const std::vector<KeyCase> cases = {
        {"defaults: Esc", nullptr, Qt::Key_Escape, Qt::NoModifier, true},
        {"Esc off: Esc", [](ProjectOptions& o) { o.exitOnEscape = 0; }, Qt::Key_Escape, Qt::NoModifier,
         false},
        {"defaults: a letter", nullptr, Qt::Key_A, Qt::NoModifier, false},
        {"any key: a letter", [](ProjectOptions& o) { o.exitOnAnyKey = 1; }, Qt::Key_A, Qt::NoModifier, true},
        {"hot key Ctrl+X",
         [](ProjectOptions& o) {
             o.exitOnHotKey = 1;
             o.exitHotKey = 0x158;
         },
         Qt::Key_X, Qt::ControlModifier, true},
        {"hot key: Ctrl+Shift+X",
         [](ProjectOptions& o) {
             // Same hot key as the case above, but the extra Shift must keep it from matching.
             o.exitOnHotKey = 1;
             o.exitHotKey = 0x158;
         },
         Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const KeyCase& c : cases) {
        ProjectFileContent content = ThreeMovies();
        if (c.change) c.change(content.options);
        Open(content);
        // Starts true, and only the 600 ms timeout sets it to false, so a key that ends the run
        // first leaves it true.
        bool ended = true;
        QTimer::singleShot(100, dialog_.get(),
                           [&] { QTest::keyClick(dialog_->windowHandle(), c.key, c.modifiers); });
        // A run that is still going half a second later did not end.
        QTimer::singleShot(600, dialog_.get(), [&] {
            ended = false;
            dialog_->reject();
        });
        dialog_->exec();
        EXPECT_EQ(ended, c.ends) << c.what;
        // Clears the dialog before the next case opens its own.
        TearDown();
    }
}

TEST_F(PlayerDialogTest, RightButtonOnTheMovieOpensThePlayersMenuOnlyInPlayerMode) {
    // Only rightMouseMode 1 should start the ContextMenu timer and open the menu.
    for (int mode : {0, 1, 2}) {
        ProjectFileContent content = ThreeMovies();
        content.options.rightMouseMode = mode;
        Open(content);
        // A menu that opens is closed again at once, so that the test goes on.
        QTimer closer;
        bool menuOpened = false;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuOpened = true;
                popup->close();
            }
        });
        // Polls every 20 ms, so an open popup is seen and closed.
        closer.start(20);
        QTest::mouseClick(dialog_->Flash(), Qt::RightButton, Qt::NoModifier, QPoint(30, 40));
        EXPECT_EQ(dialog_->IsTimerRunning(player::TimerId::ContextMenu), mode == 1) << mode;
        // Waits long enough for the ContextMenu timer to fire and open the menu.
        QTest::qWait(400);
        EXPECT_EQ(menuOpened, mode == 1) << mode;
        TearDown();
    }
}

TEST_F(PlayerDialogTest, ExitFromTheContextMenuEndsTheProgram) {
    ProjectFileContent content = ThreeMovies();
    content.options.rightMouseMode = 1;
    Open(content);
    bool timedOut = false;
    QTimer chooser;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            // Stopped before the keys are sent, so only one choice is made.
            chooser.stop();
            // Up from nothing selects the last item, Exit.
            QTest::keyClick(popup, Qt::Key_Up);
            QTest::keyClick(popup, Qt::Key_Return);
        }
    });
    chooser.start(20);
    // The click comes 50 ms into exec, so the menu opens inside the modal loop.
    QTimer::singleShot(50, dialog_.get(), [&] { QTest::mouseClick(dialog_->Flash(), Qt::RightButton); });
    QTimer::singleShot(5000, dialog_.get(), [&] {
        timedOut = true;
        dialog_->reject();
    });
    dialog_->exec();
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(dialog_->isVisible());
}

// --- the context menu ----------------------------------------------------------------

namespace {

// The menu's items as one line: "-" for a separator, "*" after a checked item,
// "(greyed)" after a disabled one, submenus in brackets with their items.
std::string Describe(const QMenu& menu) {
    std::string text;
    for (QAction* action : menu.actions()) {
        if (!text.empty()) text += " | ";
        if (action->isSeparator()) {
            text += "-";
            continue;
        }
        text += action->text().toStdString();
        if (action->isChecked()) text += "*";
        if (!action->isEnabled()) text += "(greyed)";
        // Submenus are described recursively, inside the brackets.
        if (action->menu()) text += " [" + Describe(*action->menu()) + "]";
    }
    return text;
}

}  // namespace

TEST_F(PlayerDialogTest, ContextMenuEntriesFollowTheSettingsAndTheState) {
    // Unlike KeyCase, change edits the whole content, so a case can shrink the playlist.
    struct Case {
        std::string what;
        void (*change)(ProjectFileContent&);
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"defaults", nullptr,
         "Zoom In | Zoom Out | 100% | Show All | - | Quality [Low | Medium | High*] | - | Play | Loop* | - | "
         "Rewind | Forward | Back | - | Play Next | Play Previous(greyed) | - | Maximize | Minimize | "
         "Restore | - | Always on top | - | Exit"},
        {"no movie controls: the playlist group comes first, after its separator",
         [](ProjectFileContent& c) { c.options.menuMovieControls = 0; },
         "- | Play Next | Play Previous(greyed) | - | Maximize | Minimize | Restore | - | Always on top | - "
         "| "
         "Exit"},
        {"one item: next and previous greyed",
         [](ProjectFileContent& c) {
             c.options.menuMovieControls = 0;
             c.options.menuMaximize = c.options.menuMinimize = c.options.menuRestore = 0;
             // With one item, both playlist moves are greyed. With three items, only Previous is
             // greyed at the first item.
             c.items.resize(1);
         },
         "- | Play Next(greyed) | Play Previous(greyed) | - | Always on top | - | Exit"},
        {"always on top set: checked; about; help with a location",
         [](ProjectFileContent& c) {
             c.options.menuAbout = 1;
             c.options.menuMovieControls = 0;
             c.options.menuPlayNext = c.options.menuPlayPrevious = 0;
             c.options.menuMaximize = c.options.menuMinimize = c.options.menuRestore = 0;
             c.options.alwaysOnTop = 1;
             c.options.menuHelp = 1;
             c.options.helpShortcut = 1;
             c.options.helpIsFile = 0;
             c.options.helpLocation = "http://example.invalid/help";
         },
         "- | Always on top* | About | Help | - | Exit"},
        {"help from a file that does not exist: no help item",
         [](ProjectFileContent& c) {
             c.options.menuMovieControls = 0;
             c.options.menuPlayNext = c.options.menuPlayPrevious = 0;
             c.options.menuMaximize = c.options.menuMinimize = c.options.menuRestore = 0;
             c.options.menuHelp = 1;
             c.options.helpShortcut = 1;
             // Help from a file is left out when the file does not exist.
             c.options.helpIsFile = 1;
             c.options.helpFile = "/nonexistent/help.html";
         },
         "- | Always on top | - | Exit"},
    };
    for (const Case& c : cases) {
        ProjectFileContent content = ThreeMovies();
        if (c.change) c.change(content);
        Open(content);
        // The menu is built and read but never opened.
        EXPECT_EQ(Describe(*dialog_->CreateContextMenu()), c.expected) << c.what;
        TearDown();
    }
}

TEST_F(PlayerDialogTest, ContextMenuCommandsAreCarriedOut) {
    Open(ThreeMovies());
    CShockwaveFlash& flash = *dialog_->Flash();
    using player::MenuCommand;

    // Loop is a toggle, so the test compares against whatever state it started from.
    const bool loop = flash.GetLoop();
    dialog_->RunMenuCommand(MenuCommand::Loop);
    EXPECT_EQ(flash.GetLoop(), !loop);
    dialog_->RunMenuCommand(MenuCommand::QualityLow);
    // QualityLow sets quality 0, and the next menu built moves the check mark to Low.
    EXPECT_EQ(flash.GetQuality(), 0);
    EXPECT_NE(Describe(*dialog_->CreateContextMenu()).find("Quality [Low* | Medium | High]"),
              std::string::npos);
    dialog_->RunMenuCommand(MenuCommand::QualityMedium);
    EXPECT_EQ(flash.GetQuality(), 1);

    // Always on top twice returns the window to its former stacking, in place.
    const QRect place = dialog_->geometry();
    dialog_->RunMenuCommand(MenuCommand::AlwaysOnTop);
    EXPECT_TRUE(dialog_->IsTopmost());
    EXPECT_TRUE(dialog_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog_->geometry(), place);
    EXPECT_TRUE(dialog_->isVisible());
    dialog_->RunMenuCommand(MenuCommand::AlwaysOnTop);
    EXPECT_FALSE(dialog_->IsTopmost());
    EXPECT_FALSE(dialog_->windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    dialog_->RunMenuCommand(MenuCommand::PlayNext);
    EXPECT_EQ(CurrentName(*dialog_), "middle");
    dialog_->RunMenuCommand(MenuCommand::PlayPrevious);
    EXPECT_EQ(CurrentName(*dialog_), "intro");

    // After Rewind, Forward lands on frame 2, so the rewound movie is on frame 1.
    flash.Rewind();
    dialog_->RunMenuCommand(MenuCommand::Forward);
    EXPECT_EQ(flash.FrameNum(), 2);
    dialog_->RunMenuCommand(MenuCommand::Back);
    EXPECT_EQ(flash.FrameNum(), 1);

    // A dismissed menu changes nothing.
    dialog_->RunMenuCommand(MenuCommand::None);
    EXPECT_EQ(CurrentName(*dialog_), "intro");
    EXPECT_TRUE(dialog_->isVisible());
}

TEST_F(PlayerDialogTest, TemplatesWithASystemMenuOfferAbout) {
    // The menu from 1925 holds a separator and About; the borderless template gives no system
    // menu.
    Open(ThreeMovies(), 1925);
    ASSERT_NE(dialog_->SystemMenu(), nullptr);
    EXPECT_EQ(Describe(*dialog_->SystemMenu()), "- | &About...");
    TearDown();
    Open(ThreeMovies(), kBorderlessTemplate);
    EXPECT_EQ(dialog_->SystemMenu(), nullptr);
}

TEST_F(PlayerDialogTest, FixedFrameTemplatesHoldTheirSize) {
    ProjectFileContent content = ThreeMovies();
    content.options.resizable = 0;
    // Template 102 with resizable 0 pins the minimum and maximum sizes to the movie's 200 x 150.
    // Template 1925 takes the same size but leaves the maximum free.
    Open(content, 102);
    EXPECT_EQ(dialog_->minimumSize(), QSize(200, 150));
    EXPECT_EQ(dialog_->maximumSize(), QSize(200, 150));
    TearDown();
    Open(ThreeMovies(), 1925);
    EXPECT_EQ(dialog_->size(), QSize(200, 150));
    EXPECT_NE(dialog_->maximumSize(), QSize(200, 150));
}

TEST_F(PlayerDialogTest, AboutFromTheMenuAndTheSystemMenuOpensTheAboutBox) {
    ProjectFileContent content = ThreeMovies();
    content.options.aboutTitle = "Harbour Tour";
    Open(content);
    // About through the menu command, the About system command, and an id three above it must all
    // open the box.
    for (auto open : std::vector<std::function<void()>>{
             [&] { dialog_->RunMenuCommand(player::MenuCommand::About); },
             [&] { dialog_->OnSysCommand(static_cast<int>(SysCommand::About)); },
             [&] { dialog_->OnSysCommand(static_cast<int>(SysCommand::About) + 3); }}) {
        std::string caption;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            // Any modal widget other than the dialog is the box. Its title is recorded, and it is
            // closed so that open() returns.
            if (QWidget* box = QApplication::activeModalWidget(); box && box != dialog_.get()) {
                caption = box->windowTitle().toStdString();
                box->close();
            }
        });
        closer.start(20);
        open();
        // The box title is "About " followed by aboutTitle.
        EXPECT_EQ(caption, "About Harbour Tour");
    }
}

TEST_F(PlayerDialogTest, StandalonePlayerCommandsChangeTheWindowAndItsMenu) {
    Open(ThreeMovies());
    const std::string withControls = Describe(*dialog_->CreateContextMenu());
    dialog_->DispatchFSCommand("showmenu", "false");
    const std::string without = Describe(*dialog_->CreateContextMenu());
    // rfind with position 0 is a starts-with test: without movie controls, the menu begins at the
    // playlist group.
    EXPECT_EQ(without.rfind("- | Play Next", 0), 0u) << without;
    dialog_->DispatchFSCommand("showmenu", "true");
    EXPECT_EQ(Describe(*dialog_->CreateContextMenu()), withControls);

    // allowscale false switches the movie to NoScale, and true switches it back to ShowAll.
    dialog_->DispatchFSCommand("allowscale", "false");
    EXPECT_EQ(dialog_->Flash()->GetScaleMode(), flash::ScaleMode::NoScale);
    dialog_->DispatchFSCommand("allowscale", "true");
    EXPECT_EQ(dialog_->Flash()->GetScaleMode(), flash::ScaleMode::ShowAll);

    // fullscreen sets and clears the full-screen window state.
    dialog_->DispatchFSCommand("fullscreen", "true");
    EXPECT_TRUE(dialog_->windowState() & Qt::WindowFullScreen);
    dialog_->DispatchFSCommand("fullscreen", "false");
    EXPECT_FALSE(dialog_->windowState() & Qt::WindowFullScreen);
}
