#include "process_tree.h"

#include "owned_descriptor.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace platform::posix {
namespace {

// Longer than any chain of real processes; the parent links are read one at a time, so a pid
// reused meanwhile could make a loop.
constexpr int MAX_GENERATIONS = 1024;

// The fields up to the parent's pid fit: the name is at most 64 bytes, the rest are numbers.
constexpr std::size_t STAT_HEAD_BYTES = 256;

std::optional<pid_t> parent_of(pid_t pid) {
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const OwnedDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!file.is_open()) {
        return std::nullopt;
    }
    std::array<char, STAT_HEAD_BYTES> head{};
    ssize_t got = -1;
    do {
        got = ::read(file.get(), head.data(), head.size());
    } while (got < 0 && errno == EINTR);
    if (got <= 0) {
        return std::nullopt;
    }
    return parent_in_stat(std::string_view(head.data(), static_cast<std::size_t>(got)));
}

} // namespace

std::optional<pid_t> parent_in_stat(std::string_view line) {
    // Nothing after the name holds a parenthesis, so the last one closes it.
    const std::size_t name_start = line.find(" (");
    const std::size_t name_end = line.rfind(')');
    if (name_start == 0 || name_start == std::string_view::npos ||
        name_end == std::string_view::npos || name_end < name_start ||
        line.substr(0, name_start).find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view rest = line.substr(name_end + 1);
    // " S 1234 ...": a blank, the one-letter state, a blank, the parent's pid.
    if (rest.size() < 4 || rest[0] != ' ' || rest[1] == ' ' || rest[2] != ' ') {
        return std::nullopt;
    }
    const char* first = rest.data() + 3;
    const char* last = rest.data() + rest.size();
    pid_t parent = -1;
    const auto [end, error] = std::from_chars(first, last, parent);
    if (error != std::errc() || end == first || parent < 0 || (end != last && *end != ' ')) {
        return std::nullopt;
    }
    return parent;
}

bool descends_from(pid_t pid, pid_t ancestor) {
    if (ancestor <= 0) {
        return false;
    }
    for (int generation = 0; generation < MAX_GENERATIONS && pid > 0; ++generation) {
        if (pid == ancestor) {
            return true;
        }
        const std::optional<pid_t> parent = parent_of(pid);
        if (!parent) {
            return false;
        }
        pid = *parent;
    }
    return false;
}

} // namespace platform::posix
