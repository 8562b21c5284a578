// A notice of the launcher's own on the X display while the launcher waits for something that
// takes a while (Wine making its prefix): a title and a few lines that can change, no button,
// not modal. The header holds no X type, so that the process service includes it in every
// build; without a display or Xlib the notice is none and costs nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::posix::x11 {

class NoticeWindow {
  public:
    // Shows the notice titled `title` with `lines`, its window large enough for `widest` too
    // (the lines as long as they will get), where the player sees it: above the backdrop and
    // above the middle of the primary output, where Wine centres its own dialogs; on the
    // desktops that hide everything behind a full-screen window the backdrop steps aside
    // while it is up. Every wait of its on the X server is bounded (x_answer_bound.h).
    NoticeWindow(const std::string& title, const std::vector<std::string>& lines,
                 const std::vector<std::string>& widest);
    NoticeWindow(const NoticeWindow&) = delete;
    NoticeWindow& operator=(const NoticeWindow&) = delete;
    // Gone from the screen, the backdrop back where it stepped aside.
    ~NoticeWindow();

    // Draws `lines` in place of the ones shown.
    void show(const std::vector<std::string>& lines);

    // The descriptor to wait on for the notice's events; negative while there is no notice
    // (no display, a lost one, or a notice the player closed).
    int descriptor() const;

    // Reads the events that have come (a redraw, a close request) and acts on them; never
    // blocks but for the X server's answers.
    void on_readable();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace platform::posix::x11
