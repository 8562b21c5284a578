#include "line_wrap.h"

#include "utf8_text.h"

#include <algorithm>
#include <utility>

namespace platform::posix {

namespace {

// The offset `count` characters after `from`, or the text's end.
std::size_t advance(std::string_view text, std::size_t from, std::size_t count) {
    for (; count > 0 && from < text.size(); --count) {
        from += code_point_length(text.substr(from));
    }
    return from;
}

// The offset `count` characters before `from`, or the text's start.
std::size_t retreat(std::string_view text, std::size_t from, std::size_t count) {
    for (; count > 0 && from > 0; --count) {
        from = previous_code_point(text, from);
    }
    return from;
}

// The length of the longest start of `text` at most `width` wide. The steps gallop, doubling
// after each fit and halving after each miss, so that a word of a megabyte costs a few
// measures of about what fits, not a measure for each character.
std::size_t fitting_start(std::string_view text, int width, const TextWidth& measure) {
    std::size_t fit = 0;
    std::size_t step = 1;
    while (fit < text.size()) {
        const std::size_t end = advance(text, fit, step);
        if (measure(text.substr(0, end)) <= width) {
            fit = end;
            step *= 2;
        } else if (step == 1) {
            break;
        } else {
            step /= 2;
        }
    }
    return fit;
}

// Where the longest end of `text` at most `width` wide begins; the same gallop from the end.
std::size_t fitting_end(std::string_view text, int width, const TextWidth& measure) {
    std::size_t start = text.size();
    std::size_t step = 1;
    while (start > 0) {
        const std::size_t begin = retreat(text, start, step);
        if (measure(text.substr(begin)) <= width) {
            start = begin;
            step *= 2;
        } else if (step == 1) {
            break;
        } else {
            step /= 2;
        }
    }
    return start;
}

// Lays out the words of one line, line by line, until the limit.
class Wrapper {
  public:
    Wrapper(int width, const TextWidth& measure, std::size_t limit, std::string indent)
        : width_(width), measure_(measure), limit_(limit), indent_(std::move(indent)),
          current_(indent_) {}

    // Adds one word (no spaces in it); false once the limit is reached with the word not
    // placed whole.
    bool add(std::string_view word) {
        std::string placed(word);
        const int room = width_ - measure_(indent_);
        if (is_path_word(placed) && measure_(placed) > room) {
            placed = middle_shortened(placed, room, measure_);
            wrapped_.path_shortened = true;
        }
        if (has_word_) {
            std::string candidate = current_ + ' ' + placed;
            if (measure_(candidate) <= width_) {
                current_ = std::move(candidate);
                return true;
            }
            if (!break_line()) {
                return false;
            }
        }
        return add_at_line_start(placed);
    }

    WrappedLine finish() {
        if (wrapped_.whole) {
            wrapped_.lines.push_back(std::move(current_));
        }
        return std::move(wrapped_);
    }

  private:
    // A word too wide for a line of its own goes on in the next, broken between characters;
    // each line takes at least one, however narrow the box.
    bool add_at_line_start(std::string_view word) {
        for (;;) {
            std::size_t fit = fitting_start(word, width_ - measure_(current_), measure_);
            if (fit == word.size()) {
                break;
            }
            fit = std::max(fit, code_point_length(word));
            current_ += word.substr(0, fit);
            word.remove_prefix(fit);
            if (!break_line()) {
                return false;
            }
        }
        current_ += word;
        has_word_ = true;
        return true;
    }

    // Ends the current line, with more of the text to come; false when that was the last line
    // the limit allows, which then ends with the cut's mark.
    bool break_line() {
        wrapped_.lines.push_back(std::exchange(current_, indent_));
        has_word_ = false;
        if (wrapped_.lines.size() < limit_) {
            return true;
        }
        wrapped_.lines.back() = cut_to_width(wrapped_.lines.back(), width_, measure_);
        wrapped_.whole = false;
        return false;
    }

    int width_;
    const TextWidth& measure_;
    std::size_t limit_;
    std::string indent_;
    std::string current_;
    bool has_word_ = false;
    WrappedLine wrapped_;
};

} // namespace

bool is_path_word(std::string_view word) {
    // The opening quotes of the boxes' languages ("„", "“", "«", "‚", "‘", "‹") and the
    // no-break spaces that French sets inside its guillemets, besides ASCII's.
    constexpr std::string_view OPENINGS[] = {"\xE2\x80\x9E", "\xE2\x80\x9C", "\xC2\xAB",
                                             "\xE2\x80\x9A", "\xE2\x80\x98", "\xE2\x80\xB9",
                                             "\xC2\xA0",     "\xE2\x80\xAF"};
    for (bool skipped = true; skipped;) {
        skipped = false;
        const std::size_t start = word.find_first_not_of("\"'([{<");
        word.remove_prefix(start == std::string_view::npos ? word.size() : start);
        for (const std::string_view opening : OPENINGS) {
            if (word.starts_with(opening)) {
                word.remove_prefix(opening.size());
                skipped = true;
            }
        }
    }
    return word.starts_with('/') || word.starts_with("~/");
}

std::string middle_shortened(std::string_view word, int width, const TextWidth& measure) {
    if (measure(word) <= width) {
        return std::string(word);
    }
    const int room = width - measure(CUT_MARK);
    if (room <= 0) {
        return cut_to_width(word, width, measure);
    }
    const std::string_view end = word.substr(fitting_end(word, room / 2, measure));
    const std::string_view rest = word.substr(0, word.size() - end.size());
    std::size_t start = fitting_start(rest, room - measure(end), measure);
    std::string shortened;
    for (;;) {
        shortened = std::string(rest.substr(0, start)).append(CUT_MARK).append(end);
        // Kerning across the joins may add a pixel or two.
        if (start == 0 || measure(shortened) <= width) {
            return shortened;
        }
        start = previous_code_point(rest, start);
    }
}

std::string cut_to_width(std::string_view line, int width, const TextWidth& measure) {
    const int room = width - measure(CUT_MARK);
    if (room < 0) {
        return std::string(CUT_MARK.substr(0, fitting_start(CUT_MARK, width, measure)));
    }
    std::size_t keep = fitting_start(line, room, measure);
    for (;;) {
        std::string_view kept = line.substr(0, keep);
        kept = kept.substr(0, kept.find_last_not_of(' ') + 1);
        std::string cut = std::string(kept).append(CUT_MARK);
        if (keep == 0 || measure(cut) <= width) {
            return cut;
        }
        keep = previous_code_point(line, keep);
    }
}

WrappedLine wrap_line(std::string_view line, int width, const TextWidth& measure,
                      std::size_t limit) {
    width = std::max(width, 1);
    const std::size_t words_start = std::min(line.find_first_not_of(' '), line.size());
    std::string indent(line.substr(0, words_start));
    if (measure(indent) * 2 > width) {
        indent.clear();
    }
    Wrapper wrapper(width, measure, std::max<std::size_t>(limit, 1), std::move(indent));
    std::string_view rest = line.substr(words_start);
    while (!rest.empty()) {
        const std::size_t end = std::min(rest.find(' '), rest.size());
        if (end > 0 && !wrapper.add(rest.substr(0, end))) {
            break;
        }
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    return wrapper.finish();
}

} // namespace platform::posix
