// The player window's looks in its own process: the window shape chosen from the
// settings, the overlay picture and caption with their timers, and the tray icon's
// hiding and showing.
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QSystemTrayIcon>
#include <QTimer>
#include <gtest/gtest.h>

#include "chrome/layered_view.h"
#include "chrome/text_label.h"
#include "player/picture_wnd.h"
#include "player/player_dialog.h"
#include "player/shockwave_flash.h"
#include "tests/player/player_project_fixture.h"
#include "tests/support/project_fixtures.h"

namespace {

constexpr int kBorderlessTemplate = 1917;

ProjectFileContent OneMovie() {
    ProjectFileContent content;
    content.items = {ControlItem("only", 320, 240)};
    return content;
}

class PlayerLooksTest : public PlayerWindowTest {
protected:
    void Open(const ProjectFileContent& content, const std::function<void(CPlayerDialog&)>& beforeShow = {}) {
        PlayerWindowTest::Open(content, kBorderlessTemplate, beforeShow);
    }
};

// The opacity of what the widget paints in its middle over a transparent canvas.
int CentreAlpha(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return qAlpha(image.pixel(image.width() / 2, image.height() / 2));
}

}  // namespace

TEST_F(PlayerLooksTest, DrawnFrameStylesGiveTheirOutlinesAndOtherStylesNone) {
    for (auto [style, kind] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {2, 2}, {3, 4}, {7, 5}}) {
        ProjectFileContent content = OneMovie();
        content.options.windowMode = static_cast<int>(WindowMode::DrawnFrame);
        content.options.frameStyle = style;
        Open(content);
        EXPECT_EQ(dialog_->shapeKind, kind) << style;
        EXPECT_EQ(dialog_->ShapeFor(320, 240).has_value(), kind != 5) << style;
        // The mask follows every size change.
        dialog_->resize(400, 300);
        if (kind != 5) EXPECT_EQ(dialog_->mask(), *dialog_->ShapeFor(400, 300)) << style;
    }
}

// A 60 x 30 picture with a caption at place 8 that appears after 0.3 s and goes 0.4 s
// later.
TEST_F(PlayerLooksTest, OverlayAppearsAfterItsDelayAndHidesAfterItsDuration) {
    ProjectFileContent content = OneMovie();
    ProjectOptions& o = content.options;
    o.showOverlayPicture = 1;
    o.overlayPicture = "C:\\show\\logo.png";
    content.embeddedBytes["overlayPicture"] = SmallPngBytes(60, 30);
    o.showCaption = 1;
    o.captionText = "Harbour";
    o.overlayPosition = 8;
    o.overlayAppearMode = 1;
    o.overlayDelay = 0.3f;
    o.overlayHideMode = 1;
    o.overlayDuration = 0.4f;
    o.overlayHidden = 0;
    Open(content);
    CPictureWnd* picture = dialog_->OverlayPictureWindow();
    CTextLabel* caption = dialog_->CaptionWindow();
    ASSERT_TRUE(picture && caption);
    EXPECT_FALSE(picture->isVisible());
    EXPECT_TRUE(dialog_->IsTimerRunning(player::TimerId::OverlayShow));
    EXPECT_EQ(picture->geometry(), QRect(320 - 60, 240 - 30, 60, 30));
    EXPECT_EQ(caption->geometry().right(), 320 - 60 - 5 - 1);
    EXPECT_EQ(caption->Text(), "Harbour");
    // The picture is shown at its own size, unscaled.
    EXPECT_EQ(picture->ShownPicture().Width(), 60);
    EXPECT_EQ(picture->ShownPicture().Height(), 30);
    ASSERT_TRUE(WaitFor([&] { return picture->isVisible(); }, 3000));
    EXPECT_TRUE(caption->isVisible());
    EXPECT_TRUE(dialog_->IsTimerRunning(player::TimerId::OverlayHide));
    ASSERT_TRUE(WaitFor([&] { return !picture->isVisible(); }, 3000));
    EXPECT_FALSE(caption->isVisible());
}

TEST_F(PlayerLooksTest, HiddenOverlayNeverShows) {
    ProjectFileContent content = OneMovie();
    content.options.showOverlayPicture = 1;
    content.options.overlayPicture = "C:\\show\\logo.png";
    content.embeddedBytes["overlayPicture"] = SmallPngBytes(60, 30);
    content.options.showCaption = 1;
    content.options.overlayAppearMode = 0;
    content.options.overlayHidden = 1;
    Open(content);
    EXPECT_FALSE(dialog_->OverlayPictureWindow()->isVisible());
    EXPECT_FALSE(dialog_->CaptionWindow()->isVisible());
    EXPECT_FALSE(dialog_->IsTimerRunning(player::TimerId::OverlayShow));
    EXPECT_FALSE(dialog_->IsTimerRunning(player::TimerId::OverlayHide));
}

// The window hides 100 ms after start; the modal run goes on while it is hidden.
TEST_F(PlayerLooksTest, TrayModeHidesTheWindowAndTheTipFollows) {
    ProjectFileContent content = OneMovie();
    content.options.trayMode = 1;
    Open(content);
    ASSERT_NE(dialog_->TrayIcon(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return !dialog_->IsShown(); }, 3000));
    EXPECT_FALSE(dialog_->isVisible());
    EXPECT_EQ(dialog_->TrayIcon()->toolTip().toStdString(), "Click to activate the application!");
    emit dialog_->TrayIcon()->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(dialog_->IsShown());
    EXPECT_TRUE(dialog_->isVisible());
    EXPECT_EQ(dialog_->TrayIcon()->toolTip().toStdString(), "Click to hide the application!");
    emit dialog_->TrayIcon()->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(dialog_->IsTimerRunning(player::TimerId::TrayMenu));
}

// Without a compositor, the transparent mode's popup lies over the movie area and paints
// itself black; the movie stays hidden.
TEST_F(PlayerLooksTest, TransparentModeShowsTheLayeredViewOverTheMovieArea) {
    ProjectFileContent content = OneMovie();
    content.options.windowMode = static_cast<int>(WindowMode::Transparent);
    Open(content, [](CPlayerDialog& dialog) { dialog.SetDesktopCompositesProbe([] { return false; }); });
    CLayeredView* view = dialog_->LayeredView();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->geometry(), QRect(dialog_->mapToGlobal(QPoint(0, 0)), dialog_->size()));
    EXPECT_EQ(view->cursor().shape(), Qt::SizeAllCursor);
    QImage image(view->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    view->render(&image);
    EXPECT_EQ(image.pixelColor(view->width() / 2, view->height() / 2), QColor(Qt::black));
    EXPECT_FALSE(dialog_->Flash()->isVisible());
}

// With a compositor, the popup is see-through and carries the movie, which leaves its
// stage transparent; the window beneath lets the desktop through too. Another movie of
// the playlist arrives in the same popup.
TEST_F(PlayerLooksTest, TransparentModeWithACompositorCarriesTheMovieSeeThrough) {
    ProjectFileContent content;
    content.items = {ControlItem("first", 320, 240), ControlItem("second", 320, 240)};
    content.options.windowMode = static_cast<int>(WindowMode::Transparent);
    Open(content, [](CPlayerDialog& dialog) { dialog.SetDesktopCompositesProbe([] { return true; }); });
    CLayeredView* view = dialog_->LayeredView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Look(), LayeredLook::SeeThrough);
    EXPECT_TRUE(view->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(dialog_->testAttribute(Qt::WA_TranslucentBackground));
    CShockwaveFlash* flash = dialog_->Flash();
    EXPECT_EQ(flash->parentWidget(), view);
    EXPECT_TRUE(flash->isVisible());
    EXPECT_EQ(flash->geometry(), view->rect());
    EXPECT_EQ(CentreAlpha(*flash), 0);

    ASSERT_EQ(SendCommand(*dialog_, "PlayNextItem"), "1");
    ASSERT_TRUE(WaitFor([&] { return dialog_->Flash()->IsMovieLoaded(); }));
    EXPECT_EQ(flash->parentWidget(), view);
    EXPECT_TRUE(flash->isVisible());
    EXPECT_EQ(CentreAlpha(*flash), 0);
    dialog_->resize(400, 300);
    EXPECT_EQ(view->size(), QSize(400, 300));
    EXPECT_EQ(flash->geometry(), view->rect());
}

// The tray menu offers "Activate" while the window is hidden; choosing it shows the
// window, and "Exit" from the next menu ends the program.
TEST_F(PlayerLooksTest, TrayMenuActivatesAndExits) {
    ProjectFileContent content = OneMovie();
    content.options.trayMode = 1;
    Open(content);
    ASSERT_TRUE(WaitFor([&] { return !dialog_->IsShown(); }, 3000));
    std::vector<std::string> offered;
    auto choose = [&](const std::string& wanted) {
        QTimer::singleShot(200, [&offered, wanted] {
            QMenu* menu = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* open = qobject_cast<QMenu*>(widget); open && open->isVisible()) menu = open;
            if (!menu) return;
            offered.clear();
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) offered.push_back(action->text().toStdString());
            for (QAction* action : menu->actions())
                if (action->text().toStdString() == wanted) menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        emit dialog_->TrayIcon()->activated(QSystemTrayIcon::Context);
    };
    choose("Activate");
    ASSERT_TRUE(WaitFor([&] { return dialog_->IsShown(); }, 3000));
    EXPECT_EQ(offered, (std::vector<std::string>{"Activate", "Exit"}));
    EXPECT_TRUE(dialog_->isVisible());

    // A run that the menu does not end stops after a while and fails below.
    QObject guard;
    QTimer::singleShot(0, &guard, [&] { choose("Exit"); });
    QTimer::singleShot(5000, &guard, [] { QCoreApplication::exit(1); });
    const bool ended = QCoreApplication::exec() == 0;
    EXPECT_EQ(offered, (std::vector<std::string>{"Hide", "Exit"}));
    EXPECT_TRUE(ended);
}
