// Window services, the alarm box and the notice in a build without the Xlib headers: classes
// register, no window appears, and the alarm falls back to standard error.
#include "alarm_box.h"
#include "child_window_watch.h"
#include "notice_window.h"
#include "platform.h"

namespace platform::posix::x11 {

std::optional<BoxAnswer> show_alarm_box(const AlarmBoxText&, const std::function<void()>&) {
    return std::nullopt;
}

std::optional<BoxAnswer> show_alarm_box(const char*, const char*, const std::function<void()>&) {
    return std::nullopt;
}

// No backdrop, so nothing to watch for.
struct ChildWindowWatch::State {};
ChildWindowWatch::ChildWindowWatch() = default;
ChildWindowWatch::~ChildWindowWatch() = default;
int ChildWindowWatch::descriptor() const {
    return -1;
}
void ChildWindowWatch::on_readable() {}

// No display, so no notice.
struct NoticeWindow::State {};
NoticeWindow::NoticeWindow(const std::string&, const std::vector<std::string>&,
                           const std::vector<std::string>&) {}
NoticeWindow::~NoticeWindow() = default;
void NoticeWindow::show(const std::vector<std::string>&) {}
int NoticeWindow::descriptor() const {
    return -1;
}
void NoticeWindow::on_readable() {}

} // namespace platform::posix::x11

namespace platform {

IconHandle load_icon(InstanceHandle, const char*) {
    return nullptr;
}
CursorHandle load_arrow_cursor() {
    return nullptr;
}
BrushHandle get_black_brush() {
    return nullptr;
}
unsigned short register_window_class(const WindowClass&) {
    return 0xC000;
}
int screen_width() {
    return 0;
}
int screen_height() {
    return 0;
}
WindowHandle create_window(const WindowCreation&) {
    return nullptr;
}
bool show_window(WindowHandle, int) {
    return false;
}
bool update_window(WindowHandle) {
    return false;
}
std::intptr_t default_window_proc(WindowHandle, unsigned, std::uintptr_t, std::intptr_t) {
    return 0;
}

} // namespace platform
