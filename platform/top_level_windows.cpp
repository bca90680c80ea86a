/*
 * Reads top-level windows over one XCB connection. TopLevelWindows finds the screen the connection
 * names, gets window ids from ClientList, then reads each window's title and map state. Each
 * helper falls back to core requests when Ewmh failed or the property is missing.
 * AnyVisibleWindowTitled works only on the stored list.
 */
#include "platform/top_level_windows.h"

#include <xcb/xcb.h>
#include <xcb/xcb_ewmh.h>

#include <cstdlib>
#include <memory>

#include "util/text_case.h"

namespace {

constexpr std::size_t kTitleBufferCharacters = 260;

struct ConnectionCloser {
    void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionCloser>;

struct ReplyFree {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using Reply = std::unique_ptr<T, ReplyFree>;

class Ewmh {
public:
    // init_atoms sends the atom requests and init_atoms_replies waits for their answers. A zero
    // result leaves ok_ false, and every later use then takes the core fallback.
    explicit Ewmh(xcb_connection_t* c) {
        ok_ = xcb_ewmh_init_atoms_replies(&ewmh_, xcb_ewmh_init_atoms(c, &ewmh_), nullptr) != 0;
    }
    ~Ewmh() {
        if (ok_) xcb_ewmh_connection_wipe(&ewmh_);
    }
    Ewmh(const Ewmh&) = delete;
    Ewmh& operator=(const Ewmh&) = delete;
    bool Ok() const { return ok_; }
    xcb_ewmh_connection_t* Get() { return &ewmh_; }

private:
    xcb_ewmh_connection_t ewmh_{};
    bool ok_ = false;
};

// At most as many characters (not bytes) of UTF-8 text as the buffer holds before its
// terminating zero.
std::string TruncateToBuffer(std::string text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
        // Each byte that is not a continuation byte starts a character. When the 260th character
        // starts at byte i, cutting at i keeps 259 whole characters and never splits one.
        if (++characters == kTitleBufferCharacters) {
            text.resize(i);
            break;
        }
    }
    return text;
}

std::vector<xcb_window_t> ClientList(xcb_connection_t* c, Ewmh& ewmh, int screen, xcb_window_t root) {
    std::vector<xcb_window_t> windows;
    xcb_ewmh_get_windows_reply_t clients;
    if (ewmh.Ok() && xcb_ewmh_get_client_list_reply(ewmh.Get(), xcb_ewmh_get_client_list(ewmh.Get(), screen),
                                                    &clients, nullptr)) {
        windows.assign(clients.windows, clients.windows + clients.windows_len);
        xcb_ewmh_get_windows_reply_wipe(&clients);
        return windows;
    }
    // Without the EWMH list, the query tree gives the root's direct children, mapped or not.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    if (!tree) return windows;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    windows.assign(children, children + xcb_query_tree_children_length(tree.get()));
    return windows;
}

std::string Title(xcb_connection_t* c, Ewmh& ewmh, xcb_window_t window) {
    xcb_ewmh_get_utf8_strings_reply_t name;
    if (ewmh.Ok() &&
        xcb_ewmh_get_wm_name_reply(ewmh.Get(), xcb_ewmh_get_wm_name(ewmh.Get(), window), &name, nullptr)) {
        std::string title(name.strings, name.strings_len);
        xcb_ewmh_get_utf8_strings_reply_wipe(&name);
        return title;
    }
    Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr));
    if (!property) return {};
    const char* bytes = static_cast<const char*>(xcb_get_property_value(property.get()));
    return std::string(bytes, xcb_get_property_value_length(property.get()));
}

bool Viewable(xcb_connection_t* c, xcb_window_t window) {
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    // A failed request, such as one for a destroyed window, counts as not visible.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

}  // namespace

std::vector<TopLevelWindow> TopLevelWindows() {
    int screenNumber = 0;
    Connection c(xcb_connect(nullptr, &screenNumber));
    if (!c || xcb_connection_has_error(c.get())) return {};
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    // screenNumber is the screen the connection names. Stepping the roots iterator that many times
    // reaches that screen, and a number past the last screen gives an empty list.
    for (int i = 0; i < screenNumber && screens.rem; ++i) xcb_screen_next(&screens);
    if (!screens.rem) return {};
    Ewmh ewmh(c.get());
    std::vector<TopLevelWindow> result;
    for (xcb_window_t window : ClientList(c.get(), ewmh, screenNumber, screens.data->root))
        result.push_back({Title(c.get(), ewmh, window), Viewable(c.get(), window)});
    return result;
}

bool AnyVisibleWindowTitled(const std::vector<TopLevelWindow>& windows, const std::string& title) {
    for (const TopLevelWindow& window : windows) {
        if (!window.visible || window.title.empty()) continue;
        // Only the window's title is truncated; `title` is compared as given.
        if (EqualsIgnoringCase(TruncateToBuffer(window.title), title)) return true;
    }
    return false;
}
