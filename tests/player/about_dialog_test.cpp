/*
 * Tests the about dialog built from the loaded project's options, and the CLinkLabel used for its
 * links. AboutProject fills the about texts and, when asked, turns on a picture with embedded PNG
 * bytes. Each test keeps a PackedProject loaded while a CAboutDialog is built with a null parent,
 * then reads its controls through Control. Layout is checked in pixels converted from dialog-unit
 * rectangles.
 */
#include "player/about_dialog.h"

#include <QLabel>
#include <gtest/gtest.h>

#include "chrome/link_label.h"
#include "resources/template_builder.h"
#include "player/picture_wnd.h"
#include "tests/player/player_project_fixture.h"
#include "tests/support/project_fixtures.h"

namespace {

// Without a picture, showAboutPicture is 0 and neither a path nor bytes are set.
ProjectFileContent AboutProject(bool picture) {
    ProjectFileContent content;
    content.options.aboutTitle = "Harbour Tour";
    content.options.aboutCopyright = "(c) Harbour Ltd";
    content.options.aboutWebText = "harbour.example";
    content.options.aboutWebAddress = "http://harbour.example/";
    content.options.aboutMailText = "Write to us";
    content.options.aboutMailAddress = "tour@harbour.example";
    content.options.showAboutPicture = picture ? 1 : 0;
    if (picture) {
        content.options.aboutPicture = "C:\\show\\logo.png";
        content.embeddedBytes["aboutPicture"] = SmallPngBytes(60, 30);
    }
    return content;
}

std::string Text(const CAboutDialog& about, AboutControlId id) {
    // Casts without a check, so it suits only controls that are QLabel objects, such as Title and
    // Notice.
    return static_cast<QLabel*>(about.Control(id))->text().toStdString();
}

}  // namespace

TEST(AboutDialog, ShowsTheProjectsTextsAndLinks) {
    PackedProject project(AboutProject(true));
    ASSERT_TRUE(project.Loaded());
    CAboutDialog about(nullptr);
    // The window title is the about title with "About " placed before it.
    EXPECT_EQ(about.windowTitle().toStdString(), "About Harbour Tour");
    EXPECT_EQ(Text(about, AboutControlId::Title), "Harbour Tour");
    EXPECT_EQ(Text(about, AboutControlId::Notice), "(c) Harbour Ltd");
    auto* web = static_cast<CLinkLabel*>(about.Control(AboutControlId::WebLink));
    auto* mail = static_cast<CLinkLabel*>(about.Control(AboutControlId::MailLink));
    EXPECT_EQ(web->Text(), "harbour.example");
    EXPECT_EQ(web->Target(), "http://harbour.example/");
    EXPECT_EQ(mail->Text(), "Write to us");
    EXPECT_EQ(mail->Target(), "tour@harbour.example");
}

TEST(AboutDialog, WithoutAPictureTheLinesMoveUpAndTheBoxIsLower) {
    const QRect titlePlace = resources::DialogUnitsToPixels(7, 65, 278, 8);
    const QRect closePlace = resources::DialogUnitsToPixels(115, 123, 58, 19);
    const QRect mailPlace = resources::DialogUnitsToPixels(7, 105, 278, 8);
    for (bool picture : {true, false}) {
        PackedProject project(AboutProject(picture));
        ASSERT_TRUE(project.Loaded());
        CAboutDialog with(nullptr);
        // The 70 is in pixels and is applied after the dialog-unit conversion, to the controls and
        // to the dialog's height alike.
        const int shift = picture ? 0 : 70;
        EXPECT_EQ(with.Control(AboutControlId::Title)->geometry(), titlePlace.translated(0, -shift))
            << picture;
        EXPECT_EQ(with.Control(AboutControlId::Close)->geometry(), closePlace.translated(0, -shift))
            << picture;
        EXPECT_EQ(with.Control(AboutControlId::MailLink)->geometry(), mailPlace.translated(0, -shift))
            << picture;
        EXPECT_EQ(with.Control(AboutControlId::Picture)->isHidden(), !picture);
        // Without a picture the control is both hidden and left empty.
        EXPECT_EQ(static_cast<CPictureWnd*>(with.Control(AboutControlId::Picture))->IsEmpty(), !picture);
        EXPECT_EQ(with.height(), resources::DialogUnitsToPixels(0, 0, 294, 149).height() - shift) << picture;
    }
}

TEST(LinkLabel, TheHotAreaIsTheTextFromTheTopLeftCorner) {
    CLinkLabel label;
    // The label is 400 pixels wide, so the miss at x 399 shows the hot area follows the text, not
    // the widget.
    label.resize(400, 20);
    EXPECT_FALSE(label.InHotArea(QPoint(0, 0)));  // no text, no hot area
    label.SetText("a link");
    EXPECT_TRUE(label.InHotArea(QPoint(0, 0)));
    EXPECT_TRUE(label.InHotArea(QPoint(5, 3)));
    EXPECT_FALSE(label.InHotArea(QPoint(399, 3)));  // drawn centred, but hot at the left
    EXPECT_FALSE(label.InHotArea(QPoint(-1, 3)));
}
