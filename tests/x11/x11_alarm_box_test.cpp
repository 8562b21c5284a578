// The alarm box on a real X server (a private Xvfb), driven by events the test sends.
// gtest first: Xlib's headers define macros (None, Bool) that gtest's would trip over.
#include <gtest/gtest.h>

#include "alarm_box.h"
#include "alarm_box_look.h"
#include "platform.h"
#include "player_box.h"
#include "x11_queries.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace inspect;
using namespace platform::posix::x11;
using namespace std::chrono_literals;

// The root window's RESOURCE_MANAGER, as xrdb sets it, while it lives.
class Resources {
  public:
    explicit Resources(const std::string& text) {
        XChangeProperty(g_x, DefaultRootWindow(g_x), XA_RESOURCE_MANAGER, XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
        XSync(g_x, False);
    }
    Resources(const Resources&) = delete;
    Resources& operator=(const Resources&) = delete;
    ~Resources() {
        XDeleteProperty(g_x, DefaultRootWindow(g_x), XA_RESOURCE_MANAGER);
        XSync(g_x, False);
    }
};

class AlarmBox : public X11Test {
  protected:
    // Each box as the first of a session: a session shows only one.
    void show(const char* text, const char* caption) {
        platform::posix::forget_shown_box();
        done_ = std::async(std::launch::async, [=] { platform::show_alarm_box(text, caption); });
    }
    // The X11 box alone, with `text` as it is, without the lines that the registry alarm adds.
    void show_alone(const char* text, const char* caption) {
        done_ = std::async(std::launch::async, [=] { show_alarm_box(text, caption); });
    }
    bool returned_within(std::chrono::milliseconds time) {
        return done_.wait_for(time) == std::future_status::ready;
    }
    void TearDown() override {
        if (done_.valid() && !returned_within(0ms)) {
            ADD_FAILURE() << "the box was left open";
            std::fflush(stdout);
            std::abort(); // a box no one dismisses would hang the test run
        }
    }

    void send(Window box, XEvent event, long mask) {
        event.xany.window = box;
        XSendEvent(g_x, box, False, mask, &event);
        XFlush(g_x);
    }
    void key(Window box, KeySym symbol) {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.root = DefaultRootWindow(g_x);
        event.xkey.same_screen = True;
        event.xkey.keycode = XKeysymToKeycode(g_x, symbol);
        send(box, event, KeyPressMask);
    }
    void click(Window box, int press_x, int press_y, int release_x, int release_y) {
        XEvent event{};
        event.xbutton.type = ButtonPress;
        event.xbutton.root = DefaultRootWindow(g_x);
        event.xbutton.same_screen = True;
        event.xbutton.button = Button1;
        event.xbutton.x = press_x;
        event.xbutton.y = press_y;
        send(box, event, ButtonPressMask);
        event.xbutton.type = ButtonRelease;
        event.xbutton.x = release_x;
        event.xbutton.y = release_y;
        send(box, event, ButtonReleaseMask);
    }
    void close_request(Window box) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.message_type = atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
        send(box, event, NoEventMask);
    }
    // The box for `text` as the layout makes it now, through a connection of its own. Called
    // while no box is up: Xft serves one thread at a time.
    static platform::posix::BoxLayout layout_of(std::string_view text) {
        const std::unique_ptr<Connection> connection = open_connection();
        EXPECT_NE(connection, nullptr);
        if (!connection) {
            return {};
        }
        return look_of_alarm_box(*connection, text, desktop_font_sources()).layout;
    }
    static std::pair<int, int> centre(const platform::posix::BoxRect& b) {
        return {b.x + b.width / 2, b.y + b.height / 2};
    }
    // The OK button of a box of any text, in its coordinates: the button's size and its gap to
    // the box's bottom edge depend only on the dpi, as `empty` (the layout of no text) shows.
    static platform::posix::BoxRect ok_button(const XWindowAttributes& box,
                                              const platform::posix::BoxLayout& empty) {
        platform::posix::BoxRect b = empty.button;
        b.x = (box.width - b.width) / 2;
        b.y = box.height - (empty.box.height - empty.button.y);
        return b;
    }

    std::future<void> done_;
};

TEST_F(AlarmBox, IsACentredDialogWithTheCaptionTheTextAndAnOkButton) {
    const platform::posix::BoxLayout empty = layout_of("");
    show("No Registry- Pathes", "Menusystem-Alarm");
    const Window box = wait_for_window("Menusystem-Alarm");
    ASSERT_NE(box, 0u);
    const XWindowAttributes a = attributes_of(box);
    EXPECT_EQ(a.x, (screen_w() - a.width) / 2);
    EXPECT_EQ(a.y, (screen_h() - a.height) / 2);
    EXPECT_EQ(longs(box, "_NET_WM_WINDOW_TYPE"),
              std::vector<long>{long(atom("_NET_WM_WINDOW_TYPE_DIALOG"))});
    EXPECT_EQ(longs(box, "WM_PROTOCOLS"), std::vector<long>{long(atom("WM_DELETE_WINDOW"))});
    // Unlike the backdrop, the box wants the keyboard: Return or Escape dismiss it.
    XWMHints* wm_hints = XGetWMHints(g_x, box);
    ASSERT_NE(wm_hints, nullptr);
    EXPECT_TRUE(wm_hints->input);
    XFree(wm_hints);
    EXPECT_TRUE(longs(box, "_NET_WM_STATE").empty());
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(g_x, box, &hints, &supplied));
    EXPECT_EQ(hints.min_width, hints.max_width) << "not resizable";
    EXPECT_EQ(hints.min_height, hints.max_height);

    // Ink on the face: the text in the upper part, the button's frame and label below it.
    const platform::posix::BoxRect button = ok_button(a, empty);
    std::this_thread::sleep_for(200ms);
    XImage* image = XGetImage(g_x, box, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long face = XGetPixel(image, 2, 2);
    int text_ink = 0;
    int button_ink = 0;
    const int button_top = button.y;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (XGetPixel(image, x, y) != face) {
                (y < button_top ? text_ink : button_ink) += 1;
            }
        }
    }
    XDestroyImage(image);
    EXPECT_GT(text_ink, 50);
    EXPECT_GT(button_ink, 2 * (button.width + button.height));

    EXPECT_FALSE(returned_within(0ms));
    key(box, XK_Return);
    EXPECT_TRUE(returned_within(5s));
}

TEST_F(AlarmBox, OnlyADismissalEndsIt) {
    const platform::posix::BoxLayout empty = layout_of("");
    show("No Registry- Pathes", "Menusystem-Alarm");
    const Window box = wait_for_window("Menusystem-Alarm");
    ASSERT_NE(box, 0u);
    const auto [ok_x, ok_y] = centre(ok_button(attributes_of(box), empty));
    key(box, XK_a);
    key(box, XK_Tab);
    click(box, 5, 5, 5, 5);       // on the text
    click(box, ok_x, ok_y, 2, 2); // pressed on OK, released elsewhere
    click(box, 2, 2, ok_x, ok_y); // pressed elsewhere, released on OK
    EXPECT_FALSE(returned_within(500ms));
    EXPECT_NE(wait_for_window("Menusystem-Alarm"), 0u);
    close_request(box);
    EXPECT_TRUE(returned_within(5s));
}

TEST_F(AlarmBox, EachDismissalEndsItAndTakesTheBoxAway) {
    const char* const ways[] = {"Return", "KP_Enter",    "Escape",
                                "space",  "click on OK", "close request"};
    const platform::posix::BoxLayout empty = layout_of("");
    for (const std::string way : ways) {
        SCOPED_TRACE(way);
        show("No Registry- Pathes", "Menusystem-Alarm");
        const Window box = wait_for_window("Menusystem-Alarm");
        ASSERT_NE(box, 0u);
        if (way == "click on OK") {
            const auto [x, y] = centre(ok_button(attributes_of(box), empty));
            click(box, x, y, x, y);
        } else if (way == "close request") {
            close_request(box);
        } else {
            key(box, XStringToKeysym(way.c_str()));
        }
        ASSERT_TRUE(returned_within(5s));
        XSync(g_x, False);
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        XQueryTree(g_x, DefaultRootWindow(g_x), &root, &parent, &children, &count);
        for (unsigned i = 0; i < count; ++i) {
            EXPECT_NE(children[i], box) << "the box is still there";
        }
        XFree(children);
    }
}

// Whatever the text, the box is on the screen with its OK button, and a click on it answers.
TEST_F(AlarmBox, OddTextsAndCaptionsStillMakeAUsableBox) {
    const std::string many_lines(10000, '\n');
    const std::string wide(100 * 1024, 'W');
    std::string long_path = "The game's folder \"/home";
    while (long_path.size() < 4000) {
        long_path += "/T\xC3\xA9l\xC3\xA9"
                     "chargements/\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B";
    }
    long_path += "\" can't be opened.";
    struct Case {
        const char* text;
        const char* caption;
        const char* title;
    };
    const Case cases[] = {{nullptr, nullptr, "Error"},
                          {"", "", ""},
                          {many_lines.c_str(), "many lines", "many lines"},
                          {wide.c_str(), "wide", "wide"},
                          {long_path.c_str(), "long path", "long path"},
                          {"Jeux/\xC9t\xE9 \xFF\xFE\xC3", "invalid bytes", "invalid bytes"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const platform::posix::BoxLayout layout = layout_of(c.text ? c.text : "");
        show_alone(c.text, c.caption);
        const Window box = wait_for_window(c.title);
        ASSERT_NE(box, 0u);
        const XWindowAttributes a = attributes_of(box);
        EXPECT_EQ(a.width, layout.box.width);
        EXPECT_EQ(a.height, layout.box.height);
        EXPECT_GE(a.x, 0);
        EXPECT_GE(a.y, 0);
        EXPECT_LE(a.x + a.width, screen_w());
        EXPECT_LE(a.y + a.height, screen_h());
        const auto [x, y] = centre(layout.button);
        click(box, x, y, x, y);
        ASSERT_TRUE(returned_within(5s));
    }
}

// The box's size follows the desktop's text size: Xft.dpi where the desktop sets it.
TEST_F(AlarmBox, IsTwiceAsLargeAtAnXftDpiOf192AsAt96) {
    // Wider than the smallest box at 96 dpi, and on one line at 192 on the 800-pixel screen.
    const char* text = "Le dossier \"/Jeux/\xC3\x89t\xC3\xA9/"
                       "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B\" manque.\n"
                       "\xD0\x98\xD0\xB3\xD1\x80\xD1\x8B";
    std::vector<XWindowAttributes> seen;
    for (const char* dpi : {"96", "192"}) {
        SCOPED_TRACE(dpi);
        const Resources resources(std::string("Xft.dpi:\t") + dpi + "\n");
        const platform::posix::BoxLayout layout = layout_of(text);
        EXPECT_EQ(layout.dpi, std::stod(dpi));
        EXPECT_EQ(layout.lines.size(), 2u);
        show_alone(text, "sized");
        const Window box = wait_for_window("sized");
        ASSERT_NE(box, 0u);
        seen.push_back(attributes_of(box));
        EXPECT_EQ(seen.back().width, layout.box.width);
        EXPECT_EQ(seen.back().height, layout.box.height);
        const auto [x, y] = centre(layout.button);
        click(box, x, y, x, y);
        ASSERT_TRUE(returned_within(5s));
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[1].width, 2.0 * seen[0].width, 0.2 * seen[0].width);
    EXPECT_NEAR(seen[1].height, 2.0 * seen[0].height, 0.2 * seen[0].height);
}

TEST_F(AlarmBox, LosingTheDisplayCountsAsDismissal) {
    show("No Registry- Pathes", "Menusystem-Alarm");
    const Window box = wait_for_window("Menusystem-Alarm");
    ASSERT_NE(box, 0u);
    // What a window manager's "kill" does: the server drops the box's connection.
    XKillClient(g_x, box);
    XFlush(g_x);
    EXPECT_TRUE(returned_within(5s));
}

} // namespace
