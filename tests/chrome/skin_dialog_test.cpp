#include "chrome/skin_dialog.h"

#include <gtest/gtest.h>

#include <QTimer>

#include "project/skin_description.h"

namespace {

// The grip arithmetic against the default skin layout (no settings object).
class GripDialog : public CSkinDialog {
public:
    GripDialog() : CSkinDialog(1917, nullptr, 0xFFFFFE) {}
};

}  // namespace

TEST(SkinDialog, GripIsTheBottomRightSquare) {
    EXPECT_EQ(CSkinDialog::GripRect(300, 200), QRect(260, 160, 40, 40));
}

TEST(SkinDialog, GripDragStopsAtTheMinimumSize) {
    GripDialog dialog;
    EXPECT_EQ(dialog.GripSize(-50, 10), QSize(40, 40));
    EXPECT_EQ(dialog.GripSize(500, 300), QSize(500, 300));
}

TEST(SkinDialog, AspectLockMakesTheHeightFollowTheWidth) {
    GripDialog dialog;
    const SkinDescription skin;
    dialog.SetAspectLock(true, 400, 300);
    const int x = 800;
    const int movieWidth = x - skin.size.width + skin.view.right - skin.view.left;
    const int expected = 300 * movieWidth / 400 - skin.view.bottom + skin.size.height + skin.view.top;
    EXPECT_EQ(dialog.GripSize(x, 5), QSize(800, std::max(expected, 40)));
    EXPECT_EQ(dialog.GripSize(-100, 5000).width(), 40);
    EXPECT_GE(dialog.GripSize(-100, 5000).height(), 40);
}

// A window hidden to the tray keeps its modal run: the run ends only when the dialog
// is ended, after it was shown again.
TEST(SkinDialog, HidingToTheTrayKeepsTheModalRun) {
    GripDialog dialog;
    bool hiddenWhileRunning = false;
    bool shownAgain = false;
    QTimer::singleShot(50, &dialog, [&] { dialog.HideKeepingLoop(); });
    QTimer::singleShot(150, &dialog, [&] {
        hiddenWhileRunning = !dialog.isVisible();
        dialog.ShowFromTray();
        shownAgain = dialog.isVisible();
        dialog.accept();
    });
    dialog.exec();
    EXPECT_TRUE(hiddenWhileRunning);
    EXPECT_TRUE(shownAgain);
}
