/*
 * Looks templates up by numeric id and checks that they hold the expected controls and visibility.
 * It checks the Qt window flags that WindowFlagsFor derives from each template's style. It also
 * checks that BuildFromTemplate creates a widget per control, unless a callback supplies one, and
 * places it by converting dialog units to pixels.
 */
#include "resources/template_builder.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

#include <vector>

using resources::FindControl;
using resources::FindDialogTemplate;

TEST(DialogTemplates, EveryPlayerTemplateHoldsThePlayerControls) {
    for (int id : {102, 1916, 1917, 1918, 1919, 1920, 1921, 1922, 1923, 1924, 1925}) {
        const resources::DialogTemplate* t = FindDialogTemplate(id);
        ASSERT_NE(t, nullptr) << id;
        // Each of these five controls must exist in every listed template.
        for (int control : {1006, 1934, 1929, 1930, 1928}) EXPECT_NE(t->Control(control), nullptr) << id;
        const bool chromeButtons = t->Control(1923) && t->Control(1924) && t->Control(1925);
        // Only template 1917 has all of 1923, 1924 and 1925.
        EXPECT_EQ(chromeButtons, id == 1917) << id;
        EXPECT_TRUE(t->Control(1006)->visible);
        EXPECT_FALSE(t->Control(1934)->visible);
        EXPECT_FALSE(t->Control(1928)->visible);
    }
    // An id with no template gives nullptr rather than throwing.
    EXPECT_EQ(FindDialogTemplate(4711), nullptr);
}

TEST(DialogTemplates, StylesGiveTheWindowItsFrame) {
    struct Case {
        int id;
        bool frameless, minimize, maximize, systemMenu;
    };
    for (const Case& c : std::vector<Case>{
             {1917, true, false, false, false},
             {1925, false, true, true, true},
             {1924, false, true, false, true},
             {1923, false, false, true, true},
             {1922, false, false, false, false},
             {102, false, false, false, true},
         }) {
        // The flags come only from the template's style field.
        Qt::WindowFlags flags = resources::WindowFlagsFor(FindDialogTemplate(c.id)->style);
        EXPECT_EQ(flags.testFlag(Qt::FramelessWindowHint), c.frameless) << c.id;
        EXPECT_EQ(flags.testFlag(Qt::WindowMinimizeButtonHint), c.minimize) << c.id;
        EXPECT_EQ(flags.testFlag(Qt::WindowMaximizeButtonHint), c.maximize) << c.id;
        EXPECT_EQ(flags.testFlag(Qt::WindowSystemMenuHint), c.systemMenu) << c.id;
    }
}

TEST(TemplateBuilder, MakesEveryControlAndLetsTheDialogBindItsOwn) {
    QDialog dialog;
    QWidget* bound = nullptr;
    resources::BuildFromTemplate(&dialog, *FindDialogTemplate(1917),
                                 [&](const resources::ControlTemplate& c, QWidget* parent) -> QWidget* {
                                     // Returning nullptr leaves the control to the builder's
                                     // default widget; returning a widget makes it the one
                                     // registered under that id.
                                     if (c.id != 1934) return nullptr;
                                     bound = new QWidget(parent);
                                     return bound;
                                 });
    // FindControl finds the callback's widget, so a bound widget is registered like a built one.
    EXPECT_EQ(FindControl(&dialog, 1934), bound);
    auto* close = qobject_cast<QPushButton*>(FindControl(&dialog, 1925));
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->text(), "X");
    EXPECT_NE(qobject_cast<QLabel*>(FindControl(&dialog, 1930)), nullptr);
    // The template's hidden flag is applied to the bound widget too.
    EXPECT_TRUE(FindControl(&dialog, 1934)->isHidden());
    EXPECT_FALSE(FindControl(&dialog, 1006)->isHidden());
    EXPECT_EQ(FindControl(&dialog, 9999), nullptr);
    // Geometry is the template rectangle converted by DialogUnitsToPixels.
    EXPECT_EQ(FindControl(&dialog, 1006)->geometry(), resources::DialogUnitsToPixels(0, 0, 320, 240));
}
