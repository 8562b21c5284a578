// The reading of a directory's access ACL, from the bytes the kernel gives: which entries let
// others than the player write, and what a value that is no ACL counts as.
#include "directory_access.h"
#include "extended_attributes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace test_attributes;
using platform::posix::acl_lets_others_write;

// The ids are plain numbers here: the ACLs are built in memory, so neither user has to exist on
// the machine.
constexpr uid_t PLAYER = 61002;
constexpr uid_t STRANGER = 61001;

TEST(DirectoryAccess, AclEntriesThatLetOthersWrite) {
    struct Case {
        const char* what;
        std::string acl;
        // Also true for bytes that can't be read as an ACL, so a damaged value counts as open to
        // others.
        bool others_write;
    };
    // Permissions are bits, 4 read, 2 write, 1 execute: 7 includes writing, 5 does not.
    const AclEntry owner{ACL_USER_OBJ, 7};
    const AclEntry group{ACL_GROUP_OBJ, 7}; // the owning group: a shared install's
    const AclEntry other{ACL_OTHER, 5};
    // Kept apart because the last rows damage a copy of it: one swaps its first four bytes, the
    // version word, another drops its final byte.
    const std::string one_entry = acl_value({owner, group, other});
    // A mask limits named users and groups by a bitwise and: 6 under mask 2 leaves 2, which
    // writes, while 7 under mask 5 leaves 5, which does not. Strings with zero bytes need their
    // length given, or they would end at the first zero.
    const std::vector<Case> cases = {
        {"the three entries of the mode, the group writing", one_entry, false},
        {"a named user who writes", acl_value({owner, {ACL_USER, 7, STRANGER}, group, other}),
         true},
        {"a named user who writes, under a mask that writes",
         acl_value({owner, {ACL_USER, 6, STRANGER}, group, {ACL_MASK, 2}, other}), true},
        {"a named user who writes, masked out",
         acl_value({owner, {ACL_USER, 7, STRANGER}, group, {ACL_MASK, 5}, other}), false},
        {"a named user who only reads", acl_value({owner, {ACL_USER, 5, STRANGER}, group, other}),
         false},
        {"the player named", acl_value({owner, {ACL_USER, 7, PLAYER}, group, {ACL_MASK, 7}, other}),
         false},
        {"root named", acl_value({owner, {ACL_USER, 7, 0}, group, {ACL_MASK, 7}, other}), false},
        {"a named group that writes",
         acl_value({owner, group, {ACL_GROUP, 2, 61003}, {ACL_MASK, 7}, other}), true},
        {"no entries at all", acl_value({}), false},
        {"empty", "", true},
        {"a version word only, cut short", std::string("\x02\x00\x00", 3), true},
        {"another version", std::string("\x03\x00\x00\x00", 4) + one_entry.substr(4), true},
        {"an entry cut short", one_entry.substr(0, one_entry.size() - 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(acl_lets_others_write(c.acl, PLAYER), c.others_write);
    }
}

} // namespace
