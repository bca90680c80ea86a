#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_dir.h"

// GoogleTest main for widget tests: a real QApplication on the offscreen platform
// (unless the caller chose a platform, e.g. xcb under Xvfb).
int main(int argc, char** argv) {
    UseTemporaryHome();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
