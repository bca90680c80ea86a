#include <gtest/gtest.h>

#include "app/player_template.h"

namespace {

struct Row {
    const char* why;
    RunType runType;
    WindowFrameOptions options;
    int expected;
};

// Options from the defaults with the frame flags given: resizable, system menu,
// minimise box, maximise box.
WindowFrameOptions Frame(bool resizable, bool systemMenu, bool minBox, bool maxBox) {
    WindowFrameOptions o;
    o.resizable = resizable;
    o.systemMenu = systemMenu;
    o.minimizeBox = minBox;
    o.maximizeBox = maxBox;
    return o;
}

WindowFrameOptions WithWindowMode(int mode) {
    WindowFrameOptions o;
    o.windowMode = mode;
    return o;
}

WindowFrameOptions WithSizeMode(int mode) {
    WindowFrameOptions o;
    o.sizeMode = mode;
    return o;
}

WindowFrameOptions WithoutTitleBar() {
    WindowFrameOptions o;
    o.titleBar = false;
    return o;
}

}  // namespace

TEST(ChoosePlayerTemplate, EveryRowOfTheTable) {
    const RunType P = RunType::Player;
    const std::vector<Row> rows = {
        {"screen saver, even with a standard sizing frame", RunType::ScreenSaver,
         Frame(true, true, true, true), 1917},
        {"drawn frame", P, WithWindowMode(1), 1917},
        {"transparent", P, WithWindowMode(2), 1917},
        {"shaped", P, WithWindowMode(3), 1917},
        {"skinned", P, WithWindowMode(4), 1917},
        {"full screen", P, WithSizeMode(2), 1917},
        {"no title bar", P, WithoutTitleBar(), 1917},
        {"sizing, no system menu (boxes do not matter)", P, Frame(true, false, true, true), 1922},
        {"sizing, no system menu, no boxes", P, Frame(true, false, false, false), 1922},
        {"sizing, both boxes", P, Frame(true, true, true, true), 1925},
        {"sizing, minimise only", P, Frame(true, true, true, false), 1924},
        {"sizing, maximise only", P, Frame(true, true, false, true), 1923},
        {"sizing, no boxes", P, Frame(true, true, false, false), 1916},
        {"fixed, no system menu", P, Frame(false, false, true, true), 1921},
        {"fixed, both boxes", P, Frame(false, true, true, true), 1918},
        {"fixed, minimise only", P, Frame(false, true, true, false), 1920},
        {"fixed, maximise only", P, Frame(false, true, false, true), 1919},
        {"fixed, no boxes", P, Frame(false, true, false, false), 102},
        {"other size modes keep the platform frame", P, WithSizeMode(3), 1925},
        {"installer run types choose like Player", RunType::InstallApplication,
         Frame(false, true, false, false), 102},
    };
    for (const auto& row : rows)
        EXPECT_EQ(static_cast<int>(ChoosePlayerTemplate(row.runType, row.options)), row.expected) << row.why;
}

TEST(ChoosePlayerTemplate, DefaultsGiveTheSizingFrameWithBothBoxes) {
    EXPECT_EQ(ChoosePlayerTemplate(RunType::Player, WindowFrameOptions{}), PlayerTemplate::SizingMinMax);
    EXPECT_EQ(static_cast<int>(PlayerTemplate::SizingMinMax), 1925);
}

TEST(ChoosePlayerTemplate, EarlierRowsWin) {
    // Full screen without a title bar and a sizing frame still is the borderless one;
    // a fixed frame without system menu ignores the boxes.
    WindowFrameOptions o = Frame(true, false, false, false);
    o.sizeMode = 2;
    o.titleBar = false;
    EXPECT_EQ(ChoosePlayerTemplate(RunType::Player, o), PlayerTemplate::Borderless);
    EXPECT_EQ(ChoosePlayerTemplate(RunType::Player, Frame(false, false, true, false)),
              PlayerTemplate::FixedNoSystemMenu);
}
