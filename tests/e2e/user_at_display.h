#pragma once
// The user at the X display of an end-to-end run: finds top-level windows by title
// and moves the pointer, clicks and types through the XTEST extension, so that the
// program under test gets real input events.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct _XDisplay;

class UserAtDisplay {
public:
    enum class Key { Escape, Up, Return };
    enum class Button { Left, Right };

    // A shown top-level window's screen rectangle.
    struct Place {
        int x = 0, y = 0, width = 0, height = 0;
        unsigned long window = 0;
        int CentreX() const { return x + width / 2; }
        int CentreY() const { return y + height / 2; }
    };

    UserAtDisplay();
    ~UserAtDisplay();
    UserAtDisplay(const UserAtDisplay&) = delete;
    UserAtDisplay& operator=(const UserAtDisplay&) = delete;
    bool Ok() const { return display_ != nullptr; }

    // Waits until a viewable top-level window with that title (_NET_WM_NAME) exists.
    std::optional<Place> WaitForWindow(const std::string& title, std::chrono::milliseconds limit);
    // The same among the children of another window.
    std::optional<Place> WaitForWindowIn(unsigned long parent, const std::string& title,
                                         std::chrono::milliseconds limit);

    // The whole screen.
    Place Screen();
    // A plain top-level window of another program (such as xscreensaver's), shown at
    // that place; its id.
    unsigned long CreatePlainWindow(const Place& place);
    void DestroyPlainWindow(unsigned long window);
    // Takes the compositing-manager selection of the default screen, as a compositor
    // does when it starts (it composites nothing); returns the window that owns it, to
    // be destroyed with DestroyPlainWindow, which gives the selection up.
    unsigned long ClaimCompositorSelection();

    // The display's own screen saver: its idle time-out (0 switches it off) and
    // whether it is showing now.
    void SetScreenSaverTimeout(int seconds);
    bool ScreenSaverShowing();
    bool WaitForScreenSaver(bool showing, std::chrono::milliseconds limit);

    // Waits until a viewable top-level window of exactly that size exists.
    std::optional<Place> WaitForWindowSized(int width, int height, std::chrono::milliseconds limit);
    bool WindowShown(const std::string& title) { return FindWindow(title).has_value(); }

    // The colour (red, green, blue) shown at a point of the screen.
    struct Colour {
        int red = 0, green = 0, blue = 0;
    };
    Colour PixelAt(int x, int y);
    // The window's bounding shape as rectangles in its own coordinates: one rectangle
    // of the window's size when it has no shape of its own. The shape extension
    // answers the same as "xwininfo -shape".
    struct ShapeRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    std::vector<ShapeRect> BoundingShape(unsigned long window);
    static bool ShapeContains(const std::vector<ShapeRect>& shape, int x, int y);

    void MoveTo(int x, int y);
    void Click(Button button);
    void Press(Key key);

private:
    // The first viewable child of `within` that `wanted` accepts.
    template <typename Wanted>
    std::optional<Place> FindChild(unsigned long within, Wanted wanted);
    std::optional<Place> FindWindow(const std::string& title);
    std::optional<Place> FindWindow(unsigned long parent, const std::string& title);
    std::string Title(unsigned long window);

    _XDisplay* display_;
};
