// Fuzz target of the check that a message catalog may be handed to the C library's gettext.
//
// The input is a catalog file's content. Checked: a catalog that the check passes is one that
// glibc loads and looks every one of its texts up in (and the header, a text it lacks, and the
// plural forms of a few counts) without a crash and within a few seconds. The lookups run in a
// child process with its own copy of the file, since glibc keeps every catalog it has loaded
// until the process ends.
#include "catalog_check.h"
#include "fuzz_check.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <libintl.h>
#include <locale.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The texts a catalog names, whatever the byte order; only called on a sound catalog.
std::vector<std::string> originals_of(std::string_view bytes) {
    const bool swapped = static_cast<unsigned char>(bytes[0]) == 0x95;
    auto word = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(bytes[at + i]);
            value |= static_cast<std::uint32_t>(byte) << (swapped ? 8 * (3 - i) : 8 * i);
        }
        return value;
    };
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < word(8); ++i) {
        const std::uint32_t descriptor = word(12) + 8 * i;
        texts.emplace_back(bytes.substr(word(descriptor + 4), word(descriptor)));
    }
    return texts;
}

// In the child: the catalog as the only one of its domain in a folder of its own, every text
// of it looked up through glibc in a locale whose messages are not "C".
[[noreturn]] void look_everything_up(std::string_view bytes) {
    ::alarm(5);
    char folder[] = "/tmp/rerazoz-catalog-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
        ::_exit(0);
    }
    const std::string messages = std::string(folder) + "/xx/LC_MESSAGES";
    const std::string file = messages + "/fuzz.mo";
    ::mkdir((std::string(folder) + "/xx").c_str(), 0700);
    ::mkdir(messages.c_str(), 0700);
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) {
        ::close(fd);
    }
    if (written) {
        ::setenv("LANGUAGE", "xx", 1);
        ::bindtextdomain("fuzz", folder);
        ::bind_textdomain_codeset("fuzz", "UTF-8");
        if (const locale_t locale = ::newlocale(LC_MESSAGES_MASK, "C.UTF-8", nullptr)) {
            ::uselocale(locale);
            for (const std::string& text : originals_of(bytes)) {
                ::dgettext("fuzz", text.c_str());
                for (const unsigned long count : {0ul, 1ul, 2ul, 5ul, 11ul, 21ul, 101ul}) {
                    ::dngettext("fuzz", text.c_str(), "other", count);
                }
            }
            ::dgettext("fuzz", "a text that no catalog has");
        }
    }
    ::unlink(file.c_str());
    ::rmdir(messages.c_str());
    ::rmdir((std::string(folder) + "/xx").c_str());
    ::rmdir(folder);
    ::_exit(0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (!platform::posix::catalog_is_sound(bytes)) {
        return 0;
    }
    const pid_t child = ::fork();
    FUZZ_CHECK(child >= 0, std::string("fork failed: ") + std::strerror(errno));
    if (child == 0) {
        look_everything_up(bytes);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    FUZZ_CHECK(WIFEXITED(status) && WEXITSTATUS(status) == 0,
               "glibc's gettext did not survive a catalog the check passed (" +
                   (WIFSIGNALED(status) ? std::string(strsignal(WTERMSIG(status)))
                                        : "status " + std::to_string(WEXITSTATUS(status))) +
                   "): " + shown(bytes));
    return 0;
}
