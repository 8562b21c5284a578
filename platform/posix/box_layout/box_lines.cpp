#include "box_lines.h"

#include "utf8_text.h"

#include <algorithm>

namespace platform::posix {

namespace {

std::string drawable_line(std::string_view line) {
    std::string kept;
    kept.reserve(line.size());
    for (const char c : line) {
        if (c != '\r') {
            kept += c;
        }
    }
    return drawable_utf8(kept);
}

// The lines of a text laid out in order, up to the first that went past a limit.
class Laid {
  public:
    Laid(int width, const TextWidth& measure) : width_(width), measure_(measure) {}

    // Lays out `sources` from the first until more than `max_lines` lines are laid; true
    // when they all fit.
    bool fill(const std::vector<std::string_view>& sources, std::size_t max_lines) {
        for (const std::string_view source : sources) {
            add(source, max_lines + 1 - count_);
            if (!wrapped_.back().whole || count_ > max_lines) {
                return false;
            }
        }
        return true;
    }

    void add(std::string_view source, std::size_t limit) {
        wrapped_.push_back(wrap_line(drawable_line(source), width_, measure_, limit));
        count_ += wrapped_.back().lines.size();
    }

    struct Taken {
        std::size_t whole = 0;     // sources shown whole
        bool ended_inside = false; // the last line taken is not its source's last
    };

    // The first `count` lines, or all.
    Taken take(std::size_t count, BoxLines& out) const {
        Taken taken;
        for (const WrappedLine& wrapped : wrapped_) {
            for (const std::string& line : wrapped.lines) {
                if (count == 0) {
                    taken.ended_inside = &line != &wrapped.lines.front();
                    return taken;
                }
                out.lines.push_back(line);
                --count;
            }
            out.shortened = out.shortened || wrapped.path_shortened || !wrapped.whole;
            taken.whole += wrapped.whole ? 1 : 0;
        }
        return taken;
    }

    std::size_t count() const { return count_; }
    std::size_t sources() const { return wrapped_.size(); }
    const WrappedLine& operator[](std::size_t i) const { return wrapped_[i]; }

  private:
    int width_;
    const TextWidth& measure_;
    std::vector<WrappedLine> wrapped_;
    std::size_t count_ = 0;
};

void mark_cut(std::string& line, int width, const TextWidth& measure) {
    if (!line.ends_with(CUT_MARK)) {
        line = cut_to_width(line, width, measure);
    }
}

// True when the sources before the last are all laid out whole in at most `room` lines; then
// `before` is how many lines they take.
bool all_before_last_fit(const Laid& laid, std::size_t last, std::size_t room,
                         std::size_t& before) {
    before = 0;
    if (laid.sources() < last) {
        return false;
    }
    for (std::size_t i = 0; i < last; ++i) {
        if (!laid[i].whole) {
            return false;
        }
        before += laid[i].lines.size();
    }
    return before <= room;
}

} // namespace

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    for (;;) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) {
            return lines;
        }
        text.remove_prefix(end + 1);
    }
}

std::string left_out_line(std::size_t count) {
    return "(" + std::to_string(count) + (count == 1 ? " more line" : " more lines") +
           " not shown)";
}

BoxLines box_lines(std::string_view text, int width, const TextWidth& measure,
                   std::size_t max_lines, const std::function<std::string(std::size_t)>& left_out) {
    max_lines = std::max<std::size_t>(max_lines, 1);
    const std::vector<std::string_view> sources = split_lines(text);
    Laid laid(width, measure);
    BoxLines out;
    if (laid.fill(sources, max_lines)) {
        laid.take(laid.count(), out);
        return out;
    }
    // Whatever the branch below, lines are left out or cut.
    out.shortened = true;
    const std::size_t last = sources.size() - 1;
    if (last == 0 || max_lines < 3) {
        laid.take(max_lines, out);
        mark_cut(out.lines.back(), width, measure);
        return out;
    }
    // The last line says where the rest is, or what to do: it stays.
    Laid tail(width, measure);
    tail.add(sources[last], max_lines / 3);
    std::size_t before = 0;
    if (all_before_last_fit(laid, last, max_lines - tail.count(), before)) {
        laid.take(before, out);
        Laid longer_tail(width, measure);
        longer_tail.add(sources[last], max_lines - before);
        longer_tail.take(longer_tail.count(), out);
        return out;
    }
    const Laid::Taken head = laid.take(max_lines - tail.count() - 1, out);
    if (head.ended_inside) {
        mark_cut(out.lines.back(), width, measure);
    }
    out.lines.push_back(drawable_utf8(left_out(last - head.whole)));
    if (measure(out.lines.back()) > width) {
        out.lines.back() = cut_to_width(out.lines.back(), width, measure);
    }
    tail.take(tail.count(), out);
    return out;
}

} // namespace platform::posix
