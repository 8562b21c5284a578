/*
 * Cuts a command line into words in one pass from left to right. run() calls step() until the text
 * ends or an error is set; step() takes one character and hands quotes and backslashes to helpers,
 * which move the shared position at_ on themselves. Pieces with no blank between them gather in
 * word_, so a'b c'd is the one word "ab cd". A Splitter serves for one run, as its result is moved
 * out.
 */
#include "shell_words.h"

namespace platform::posix {

namespace {

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_operator(char c) {
    return std::string_view("|&;<>()`").find(c) != std::string_view::npos;
}

// Inside double quotes a backslash escapes only these; before any other character it stands.
bool escapable_in_double_quotes(char c) {
    return c == '$' || c == '`' || c == '"' || c == '\\' || c == '\n';
}

class Splitter {
  public:
    explicit Splitter(std::string_view text) : text_(text) {}

    ShellWords run() {
        while (at_ < text_.size() && result_.error.english.empty()) {
            step();
        }
        // A last word with no blank after it is still waiting in word_.
        if (result_.error.english.empty() && in_word_) {
            result_.words.push_back(word_);
        }
        // Words found before the error are dropped, so that no caller gets half a command.
        if (!result_.error.english.empty()) {
            result_.words.clear();
        }
        return std::move(result_);
    }

  private:
    void step() {
        const char c = text_[at_++];
        if (is_blank(c)) {
            end_word();
        } else if (c == '\'') {
            quoted_until('\'', false);
        } else if (c == '"') {
            quoted_until('"', true);
        } else if (c == '\\') {
            escaped();
        } else if (is_operator(c)) {
            // TRANSLATORS: the end of a sentence that begins with a wrapper's command line in
            // quotes; %s is one of the shell's operators, such as "|".
            result_.error = _("holds the shell's operator \"%s\", and no shell runs the wrapper "
                              "(quote it to pass it on)",
                              {std::string(1, c)});
        } else {
            add(c);
        }
    }

    void escaped() {
        if (at_ == text_.size()) {
            result_.error = _("ends in a backslash");
            return;
        }
        const char next = text_[at_++];
        if (next != '\n') { // a backslash and a line break join two lines
            add(next);
        }
    }

    void quoted_until(char quote, bool escapes) {
        // Set before any character is read, so that '' gives an empty word.
        in_word_ = true;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == quote) {
                return;
            }
            // In double quotes \$ gives $, while \a keeps its backslash. A backslash that ends the
            // text is added as it stands, and the unclosed quote is then the error.
            if (escapes && c == '\\' && at_ < text_.size() &&
                escapable_in_double_quotes(text_[at_])) {
                const char next = text_[at_++];
                if (next != '\n') {
                    word_ += next;
                }
                continue;
            }
            word_ += c;
        }
        result_.error = quote == '"' ? _("has a double quote (\") that is never closed")
                                     : _("has a single quote (') that is never closed");
    }

    void add(char c) {
        word_ += c;
        in_word_ = true;
    }

    void end_word() {
        if (in_word_) {
            result_.words.push_back(word_);
            word_.clear();
            in_word_ = false;
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::string word_;
    bool in_word_ = false;
    ShellWords result_;
};

} // namespace

ShellWords split_shell_words(std::string_view text) {
    return Splitter(text).run();
}

} // namespace platform::posix
