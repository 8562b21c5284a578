// Fuzz target of the settings files' reading: any bytes as a settings file, and any text as a
// wrapper command.
//
// Whatever the bytes, the reading ends without a finding, and what it gives is consistent:
// - line numbers rise, and no name or value holds a line break or a NUL;
// - a value without its comment has no blank at its end, and taking the comment off again
//   changes nothing;
// - a wrapper that splits into words splits again into the same words once each is put in
//   single quotes (a quote inside as '\''), so no word is lost, joined or invented.
#include "fuzz_check.h"
#include "settings_ini.h"
#include "shell_words.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace platform::posix;

bool holds_break_or_nul(const std::string& text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

void check_lines(std::string_view bytes) {
    std::size_t last = 0;
    for (const IniLine& line : settings_lines(bytes)) {
        FUZZ_CHECK(line.number > last, shown(bytes));
        last = line.number;
        FUZZ_CHECK(!holds_break_or_nul(line.name) && !holds_break_or_nul(line.value),
                   shown(line.name) + " " + shown(line.value));
        FUZZ_CHECK(line.value.empty() || (line.value.back() != ' ' && line.value.back() != '\t'),
                   shown(line.value));
        FUZZ_CHECK(without_comment(line.value) == line.value, shown(line.value));
    }
}

std::string single_quoted(const std::string& word) {
    std::string out = "'";
    for (const char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

void check_words(std::string_view text) {
    const ShellWords split = split_shell_words(text);
    if (!split.error.english.empty()) {
        FUZZ_CHECK(split.words.empty(), shown(text));
        return;
    }
    std::string again;
    for (const std::string& word : split.words) {
        again += (again.empty() ? "" : " ") + single_quoted(word);
    }
    const ShellWords resplit = split_shell_words(again);
    FUZZ_CHECK(resplit.error.english.empty() && resplit.words == split.words,
               shown(text) + " " + shown(again));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check_lines(bytes);
    check_words(bytes);
    return 0;
}
