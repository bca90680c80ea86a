#pragma once
// Dialog templates as data: a window style, a size in dialog units and the child
// controls with their ids, kinds, texts and places. The ids are the identity of the
// child widgets the builder makes (template_builder.h).
#include <string>
#include <vector>

namespace resources {

enum class TemplateId : int {
    Player = 102,
    PlayerSizingSystemMenu = 1916,
    PlayerBorderless = 1917,
    PlayerFixedBothBoxes = 1918,
    PlayerFixedMaximizeBox = 1919,
    PlayerFixedMinimizeBox = 1920,
    PlayerFixedNoSystemMenu = 1921,
    PlayerSizingNoSystemMenu = 1922,
    PlayerSizingMaximizeBox = 1923,
    PlayerSizingMinimizeBox = 1924,
    PlayerSizingBothBoxes = 1925,
};

// Window style bits, named after what they give the window.
enum WindowStyle : unsigned {
    kPopup = 1u << 0,
    kVisible = 1u << 1,
    kCaption = 1u << 2,
    kSystemMenu = 1u << 3,
    kSizingBorder = 1u << 4,
    kModalFrame = 1u << 5,
    kMinimizeBox = 1u << 6,
    kMaximizeBox = 1u << 7,
    kAppWindow = 1u << 8,  // has its own entry in the task bar
};

enum class ControlKind {
    FlashControl,     // the movie player
    Static,           // a static control, later bound to a window class of the dialog
    OwnerDrawButton,  // a push button the dialog draws itself
    Edit,             // a text field
    PushButton,       // a push button of the window system
};

struct ControlTemplate {
    int id = 0;
    ControlKind kind = ControlKind::Static;
    std::string text;
    int x = 0, y = 0, width = 0, height = 0;  // dialog units
    bool visible = true;
};

struct DialogTemplate {
    int id = 0;
    unsigned style = 0;
    int width = 0, height = 0;  // dialog units
    std::string caption;
    std::vector<ControlTemplate> controls;

    const ControlTemplate* Control(int controlId) const;
};

// The template with that id; null when the program has none.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace resources
