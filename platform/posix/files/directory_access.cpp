#include "directory_access.h"

#include <cerrno>
#include <cstdint>
#include <sys/xattr.h>

namespace platform::posix {
namespace {

// Tags of ACL entries, as <linux/posix_acl.h> numbers them.
constexpr std::uint16_t ACL_USER = 0x02;
constexpr std::uint16_t ACL_GROUP = 0x08;
constexpr std::uint16_t ACL_MASK = 0x10;
constexpr std::uint16_t ACL_WRITE = 0x02;
constexpr std::uint32_t ACL_VERSION = 2;
constexpr std::size_t HEADER_SIZE = 4;
constexpr std::size_t ENTRY_SIZE = 8;

std::uint32_t little_endian(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

} // namespace

bool acl_lets_others_write(std::string_view acl, uid_t player) {
    if (acl.size() < HEADER_SIZE || (acl.size() - HEADER_SIZE) % ENTRY_SIZE != 0 ||
        little_endian(acl, 0, 4) != ACL_VERSION) {
        return true;
    }
    bool named_writer = false;
    bool mask_lets_write = true; // without a mask entry nothing is masked
    for (std::size_t at = HEADER_SIZE; at < acl.size(); at += ENTRY_SIZE) {
        const std::uint32_t tag = little_endian(acl, at, 2);
        const bool writes = (little_endian(acl, at + 2, 2) & ACL_WRITE) != 0;
        const auto id = static_cast<uid_t>(little_endian(acl, at + 4, 4));
        if (tag == ACL_MASK) {
            mask_lets_write = writes;
        } else if (writes && ((tag == ACL_USER && id != player && id != 0) || tag == ACL_GROUP)) {
            named_writer = true;
        }
    }
    return named_writer && mask_lets_write;
}

bool others_could_fill(const struct stat& info, std::string_view acl, uid_t player) {
    // For root, whose id is the player's, this is any directory root doesn't own.
    if (info.st_uid != player && info.st_uid != 0) {
        return true;
    }
    return (info.st_mode & S_IWOTH) != 0 || (!acl.empty() && acl_lets_others_write(acl, player));
}

bool read_access_acl(int fd, std::string& acl) {
    // An O_PATH descriptor takes no fgetxattr; its name in /proc reaches the same directory.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = ::getxattr(self.c_str(), ACCESS_ACL_ATTRIBUTE, nullptr, 0);
        if (size < 0) {
            acl.clear();
            return errno == ENODATA || errno == ENOTSUP;
        }
        acl.resize(static_cast<std::size_t>(size));
        const ssize_t got = ::getxattr(self.c_str(), ACCESS_ACL_ATTRIBUTE, acl.data(), acl.size());
        if (got >= 0) {
            acl.resize(static_cast<std::size_t>(got));
            return true;
        }
        if (errno != ERANGE) { // ERANGE: it grew in between; ask its size again
            return false;
        }
    }
    return false;
}

} // namespace platform::posix
