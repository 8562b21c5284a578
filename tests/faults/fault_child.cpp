// The fault child: plays each part of the game in the fault-injection and hostile-input
// tests, and misbehaves on request.
//
// Environment:
//   RRZ_FAULT_PLAN  a file with one line per child start, in order: PART, then actions,
//                   separated by tabs (\t, \n and \\ in a value stand for tab, newline and
//                   backslash)
//   RRZ_FAULT_RUNS  a file that gets one record per start: the current directory, argv[0]
//                   and every argument, separated by tabs, escaped the same way
//
// Actions, done in order:
//   menu:KEY=VALUE       set KEY in section MenuSystem of DATA\VT_MENUSYSTEM.INI
//   campaign:KEY=VALUE   set KEY in section Campaign of DATA\VT_CAMPAIGN.INI
//   sleep:MS             wait
//   exit:N               end with status N
//   segv                 end by SIGSEGV (the default action, whatever a sanitizer installed)
//   kill                 end by SIGKILL
//   grandchild:MS:FILE   leave a process behind that keeps the standard streams open,
//                        waits MS milliseconds, creates FILE and ends
//   late-say:MS:FILE:TEXT  the same, but writes the line TEXT on standard error after MS
//                        milliseconds and only then creates FILE (which a SIGPIPE would stop)
//   say:TEXT             write the line TEXT on standard error
//   say-out:TEXT         write the line TEXT on standard output
//   flood:BYTES:FILE     write BYTES of numbered 100-byte lines on standard error as fast as
//                        it can, in writes of 64 KiB, and the milliseconds that took into FILE
//   close-streams        close standard input, output and error, and go on
//   replace-root:MOVED:TARGET  rename the current directory (the install root) to the path
//                        MOVED and put a symbolic link to TARGET in its place, as a user who
//                        may write the root's parent could
// A start with no plan line left sets Restart=NO and Ends_in=END and ends with 0, so a test
// whose plan ran out can't go on forever; a start as another part than planned does the
// same and ends with 98.
#include "platform.h"
#include "record_fields.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end - begin));
        if (end == std::string::npos) {
            return parts;
        }
        begin = end + 1;
    }
}

std::string read_text(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Appends this start's record; returns how many starts came before it.
std::size_t record_start(int argc, char** argv) {
    const char* runs = std::getenv("RRZ_FAULT_RUNS");
    if (runs == nullptr) {
        return 0;
    }
    std::size_t before = 0;
    for (const char c : read_text(runs)) {
        before += c == '\n';
    }
    std::string line = escape_field(platform::get_current_dir());
    for (int i = 0; i < argc; ++i) {
        line += "\t" + escape_field(argv[i]);
    }
    line += "\n";
    const int fd = ::open(runs, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t ignored = ::write(fd, line.data(), line.size());
        ::close(fd);
    }
    return before;
}

void set_key(const char* file, const char* section, const std::string& assignment) {
    const std::size_t equals = assignment.find('=');
    const std::string key = assignment.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : assignment.substr(equals + 1);
    std::string dir = platform::get_current_dir();
    platform::write_profile_string(section, key.c_str(), unescape_field(value).c_str(),
                                   dir + "\\DATA\\" + file);
}

void pause_ms(long ms) {
    timespec wait{ms / 1000, (ms % 1000) * 1000000L};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

[[noreturn]] void die_by(int signal_number) {
    std::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
    ::_exit(120); // SIGKILL and a default SIGSEGV never get here
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t put = ::write(fd, bytes.data(), bytes.size());
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(put));
    }
}

void write_line(int fd, const std::string& text) {
    write_all(fd, unescape_field(text) + "\n");
}

double now_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Lines "flood line 0000000042 ...", 100 bytes each with the line end.
void flood(const std::vector<std::string>& fields) {
    if (fields.size() != 3) {
        return;
    }
    const double start = now_ms();
    const long long bytes = std::atoll(fields[1].c_str());
    std::string chunk;
    long long line = 0;
    for (long long written = 0; written < bytes;) {
        chunk.clear();
        while (chunk.size() + 100 <= 64 * 1024 &&
               written + static_cast<long long>(chunk.size()) < bytes) {
            char text[128];
            std::snprintf(text, sizeof text, "flood line %010lld %077d\n", line++, 0);
            chunk.append(text, 100);
        }
        write_all(2, chunk);
        written += static_cast<long long>(chunk.size());
    }
    if (std::FILE* out = std::fopen(fields[2].c_str(), "w")) {
        std::fprintf(out, "%.1f\n", now_ms() - start);
        std::fclose(out);
    }
}

void leave_late_line(const std::string& rest) {
    const std::vector<std::string> fields = split(rest, ':');
    if (fields.size() < 3 || ::fork() != 0) {
        return;
    }
    pause_ms(std::atol(fields[0].c_str()));
    write_line(2, rest.substr(fields[0].size() + fields[1].size() + 2));
    if (std::FILE* marker = std::fopen(fields[1].c_str(), "w")) {
        std::fclose(marker);
    }
    ::_exit(0);
}

void leave_grandchild(const std::vector<std::string>& fields) {
    if (fields.size() != 3 || ::fork() != 0) {
        return;
    }
    pause_ms(std::atol(fields[1].c_str()));
    if (std::FILE* marker = std::fopen(fields[2].c_str(), "w")) {
        std::fclose(marker);
    }
    ::_exit(0);
}

// Does one action; returns false when it ends the run (with `status`).
bool perform(const std::string& action, int& status) {
    const std::vector<std::string> fields = split(action, ':');
    const std::string& verb = fields[0];
    const std::string rest = action.substr(std::min(action.size(), verb.size() + 1));
    if (verb == "menu") {
        set_key("VT_MENUSYSTEM.INI", "MenuSystem", rest);
    } else if (verb == "campaign") {
        set_key("VT_CAMPAIGN.INI", "Campaign", rest);
    } else if (verb == "sleep") {
        pause_ms(std::atol(rest.c_str()));
    } else if (verb == "exit") {
        status = std::atoi(rest.c_str());
        return false;
    } else if (verb == "segv") {
        die_by(SIGSEGV);
    } else if (verb == "kill") {
        die_by(SIGKILL);
    } else if (verb == "grandchild") {
        leave_grandchild(fields);
    } else if (verb == "late-say") {
        leave_late_line(rest);
    } else if (verb == "say" || verb == "say-out") {
        write_line(verb == "say" ? 2 : 1, rest);
    } else if (verb == "flood") {
        flood(fields);
    } else if (verb == "replace-root" && fields.size() == 3) {
        const std::string root = platform::get_current_dir();
        if (::rename(root.c_str(), fields[1].c_str()) != 0 ||
            ::symlink(fields[2].c_str(), root.c_str()) != 0) {
            std::perror("fault child: replace-root");
        }
    } else if (verb == "close-streams") {
        ::close(0);
        ::close(1);
        ::close(2);
    } else {
        std::fprintf(stderr, "fault child: unknown action \"%s\"\n", action.c_str());
        status = 99;
        return false;
    }
    return true;
}

int end_of_plan(int status) {
    set_key("VT_MENUSYSTEM.INI", "MenuSystem", "Restart=NO");
    set_key("VT_MENUSYSTEM.INI", "MenuSystem", "Ends_in=END");
    return status;
}

std::string lower_part(std::string name) {
    name = name.substr(name.find_last_of("/\\") + 1);
    for (char& c : name) {
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return name;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t index = record_start(argc, argv);
    const char* plan_file = std::getenv("RRZ_FAULT_PLAN");
    std::vector<std::string> plan;
    if (plan_file != nullptr) {
        for (const std::string& line : split(read_text(plan_file), '\n')) {
            if (!line.empty()) {
                plan.push_back(line);
            }
        }
    }
    if (index >= plan.size()) {
        return end_of_plan(0);
    }
    const std::vector<std::string> actions = split(plan[index], '\t');
    if (argc < 1 || lower_part(actions[0]) != lower_part(argv[0])) {
        std::fprintf(stderr, "fault child: start %zu planned as %s\n", index + 1,
                     actions[0].c_str());
        return end_of_plan(98);
    }
    int status = 0;
    for (std::size_t i = 1; i < actions.size(); ++i) {
        if (!perform(actions[i], status)) {
            break;
        }
    }
    return status;
}
