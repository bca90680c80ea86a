/*
 * Defines the eleven player window templates and the lookups over them. Every template is the same
 * 320 by 240 dialog around the movie player and differs only in its frame style bits. The
 * borderless one also gets its own chrome buttons. FindDialogTemplate and DialogTemplate::Control
 * search these tables linearly.
 */
#include "resources/dialog_template.h"

#include <array>

namespace resources {

namespace {

// Child controls every player template holds; the borderless one adds its own
// minimise, maximise and close buttons.
std::vector<ControlTemplate> PlayerControls(bool withChromeButtons) {
    // The movie player fills the whole 320 by 240 area; the four statics after it start hidden.
    std::vector<ControlTemplate> controls{
        {1006, ControlKind::FlashControl, "", 0, 0, 320, 240, true},
        {1934, ControlKind::Static, "", 0, 0, 320, 240, false},
        {1929, ControlKind::Static, "", 0, 0, 40, 20, false},
        {1930, ControlKind::Static, "", 0, 0, 120, 12, false},
        {1928, ControlKind::Static, "", 0, 0, 1, 1, false},
    };
    if (withChromeButtons) {
        // The buttons are 14 units wide with 2-unit gaps, spanning 270 to 284, 286 to 300 and 302
        // to 316, which leaves 4 units before the right edge at 320.
        controls.push_back({1923, ControlKind::OwnerDrawButton, "-", 270, 2, 14, 12, true});
        controls.push_back({1924, ControlKind::OwnerDrawButton, "+", 286, 2, 14, 12, true});
        controls.push_back({1925, ControlKind::OwnerDrawButton, "X", 302, 2, 14, 12, true});
    }
    return controls;
}

DialogTemplate PlayerTemplate(TemplateId id, unsigned style) {
    // Only the borderless id gets the chrome buttons; every template gets the popup, visible and
    // app-window bits on top of its own style.
    const bool borderless = id == TemplateId::PlayerBorderless;
    return DialogTemplate{static_cast<int>(id),      kPopup | kVisible | kAppWindow | style, 320, 240, "",
                          PlayerControls(borderless)};
}

const std::vector<DialogTemplate>& AllTemplates() {
    // Built once on first use; FindDialogTemplate hands out pointers into this vector, which is
    // never changed afterwards.
    static const std::vector<DialogTemplate> templates{
        PlayerTemplate(TemplateId::Player, kCaption | kSystemMenu | kModalFrame),
        PlayerTemplate(TemplateId::PlayerSizingSystemMenu, kCaption | kSystemMenu | kSizingBorder),
        PlayerTemplate(TemplateId::PlayerBorderless, 0),
        PlayerTemplate(TemplateId::PlayerFixedBothBoxes,
                       kCaption | kSystemMenu | kModalFrame | kMinimizeBox | kMaximizeBox),
        PlayerTemplate(TemplateId::PlayerFixedMaximizeBox,
                       kCaption | kSystemMenu | kModalFrame | kMaximizeBox),
        PlayerTemplate(TemplateId::PlayerFixedMinimizeBox,
                       kCaption | kSystemMenu | kModalFrame | kMinimizeBox),
        PlayerTemplate(TemplateId::PlayerFixedNoSystemMenu, kCaption | kModalFrame),
        PlayerTemplate(TemplateId::PlayerSizingNoSystemMenu, kCaption | kSizingBorder),
        PlayerTemplate(TemplateId::PlayerSizingMaximizeBox,
                       kCaption | kSystemMenu | kSizingBorder | kMaximizeBox),
        PlayerTemplate(TemplateId::PlayerSizingMinimizeBox,
                       kCaption | kSystemMenu | kSizingBorder | kMinimizeBox),
        PlayerTemplate(TemplateId::PlayerSizingBothBoxes,
                       kCaption | kSystemMenu | kSizingBorder | kMinimizeBox | kMaximizeBox),
    };
    return templates;
}

}  // namespace

const ControlTemplate* DialogTemplate::Control(int controlId) const {
    // The first control with that id wins.
    for (const ControlTemplate& c : controls)
        if (c.id == controlId) return &c;
    return nullptr;
}

const DialogTemplate* FindDialogTemplate(int id) {
    // Only the player templates are searched, so id 735 gives null.
    for (const DialogTemplate& t : AllTemplates())
        if (t.id == id) return &t;
    return nullptr;
}

}  // namespace resources
