// Where the launcher finds the session bus: the desktop's address, else the bus socket in the
// runtime directory, and never a bus it would start itself; and the address's escaping.
#include "session_bus.h"

#include "scratch_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using platform::posix::screen_saver::escaped_address_value;
using platform::posix::screen_saver::session_bus_address;

// A socket at `path`, as a desktop's bus leaves one; its descriptor is closed at once, the
// file stays.
void make_socket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size());
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST(SessionBus, AddressValuesAreEscapedAsTheFormatAsks) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/run/user/1000/bus", "/run/user/1000/bus"},
        {"a-b_c.d*e\\f", "a-b_c.d*e\\f"},
        {"/home/my games/run", "/home/my%20games/run"},
        {"/tmp/a,b=c;d:e%", "/tmp/a%2cb%3dc%3bd%3ae%25"},
        {"/tmp/\xc3\xa9", "/tmp/%c3%a9"},
    };
    for (const auto& [value, escaped] : cases) {
        EXPECT_EQ(escaped_address_value(value), escaped) << value;
    }
}

TEST(SessionBus, TheDesktopsAddressElseTheRuntimeDirectorysSocket) {
    ScratchDir scratch;
    const std::string with_bus = scratch / "run, 1";
    const std::string with_file = scratch / "file";
    ASSERT_EQ(::mkdir(with_bus.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(with_file.c_str(), 0700), 0);
    make_socket(with_bus + "/bus");
    ::close(::open((with_file + "/bus").c_str(), O_CREAT | O_WRONLY, 0600));
    struct Case {
        const char* what;
        const char* bus_address;
        std::string runtime;
        std::optional<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"the desktop's address", "unix:path=/x/bus,guid=1", with_bus, "unix:path=/x/bus,guid=1"},
        {"the desktop's address, even one that starts a bus", "autolaunch:", "", "autolaunch:"},
        {"an empty address: the runtime directory's socket", "", with_bus,
         "unix:path=" + escaped_address_value(with_bus + "/bus")},
        {"no address: the runtime directory's socket", nullptr, with_bus,
         "unix:path=" + escaped_address_value(with_bus + "/bus")},
        {"a file that is no socket", nullptr, with_file, std::nullopt},
        {"no bus in the runtime directory", nullptr, scratch.path(), std::nullopt},
        {"a relative runtime directory", nullptr, "run", std::nullopt},
        {"neither", nullptr, "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(
            session_bus_address(c.bus_address, c.runtime.empty() ? nullptr : c.runtime.c_str()),
            c.expected);
    }
    if (::geteuid() == 0) {
        // Another user's socket is no bus of the player's: root under sudo -E keeps the
        // player's XDG_RUNTIME_DIR.
        ASSERT_EQ(::lchown((with_bus + "/bus").c_str(), 61004, 61004), 0);
        EXPECT_EQ(session_bus_address(nullptr, with_bus.c_str()), std::nullopt);
    }
}

} // namespace
