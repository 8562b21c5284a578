// The alarm box on a real X server (a private Xvfb), driven by events the test sends.
// gtest first: Xlib's headers define macros (None, Bool) that gtest's would trip over.
#include <gtest/gtest.h>

#include "alarm_box.h"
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

class AlarmBox : public X11Test {
  protected:
    // Each box as the first of a session: a session shows only one.
    void show(const char* text, const char* caption) {
        platform::posix::forget_shown_box();
        done_ = std::async(std::launch::async, [=] { platform::show_alarm_box(text, caption); });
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
    // The centre of the OK button, in the box's coordinates.
    static std::pair<int, int> ok_button(const XWindowAttributes& box) {
        return {box.width / 2, box.height - ALARM_BUTTON_BOTTOM_GAP - ALARM_BUTTON_HEIGHT / 2};
    }

    std::future<void> done_;
};

TEST_F(AlarmBox, IsACentredDialogWithTheCaptionTheTextAndAnOkButton) {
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
    std::this_thread::sleep_for(200ms);
    XImage* image = XGetImage(g_x, box, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long face = XGetPixel(image, 2, 2);
    int text_ink = 0;
    int button_ink = 0;
    const int button_top = a.height - ALARM_BUTTON_BOTTOM_GAP - ALARM_BUTTON_HEIGHT;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (XGetPixel(image, x, y) != face) {
                (y < button_top ? text_ink : button_ink) += 1;
            }
        }
    }
    XDestroyImage(image);
    EXPECT_GT(text_ink, 50);
    EXPECT_GT(button_ink, 2 * (ALARM_BUTTON_WIDTH + ALARM_BUTTON_HEIGHT));

    EXPECT_FALSE(returned_within(0ms));
    key(box, XK_Return);
    EXPECT_TRUE(returned_within(5s));
}

TEST_F(AlarmBox, OnlyADismissalEndsIt) {
    show("No Registry- Pathes", "Menusystem-Alarm");
    const Window box = wait_for_window("Menusystem-Alarm");
    ASSERT_NE(box, 0u);
    const auto [ok_x, ok_y] = ok_button(attributes_of(box));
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
    for (const std::string way : ways) {
        SCOPED_TRACE(way);
        show("No Registry- Pathes", "Menusystem-Alarm");
        const Window box = wait_for_window("Menusystem-Alarm");
        ASSERT_NE(box, 0u);
        if (way == "click on OK") {
            const auto [x, y] = ok_button(attributes_of(box));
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

TEST_F(AlarmBox, OddTextsAndCaptionsStillMakeAUsableBox) {
    const std::string many_lines(5000, '\n');
    const std::string wide(200000, 'W');
    struct Case {
        const char* text;
        const char* caption;
        const char* title;
    };
    const Case cases[] = {{nullptr, nullptr, "Error"},
                          {"", "", ""},
                          {many_lines.c_str(), "many lines", "many lines"},
                          {wide.c_str(), "wide", "wide"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        show(c.text, c.caption);
        const Window box = wait_for_window(c.title);
        ASSERT_NE(box, 0u);
        const XWindowAttributes a = attributes_of(box);
        EXPECT_LE(a.width, screen_w());
        EXPECT_LE(a.height, screen_h());
        close_request(box);
        ASSERT_TRUE(returned_within(5s));
    }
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
