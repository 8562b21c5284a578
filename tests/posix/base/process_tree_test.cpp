// The parent links of processes: the line of /proc/PID/stat read right whatever the process's
// name holds, and the descent told for a real child, grandchild and stranger.
#include "process_tree.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::posix::descends_from;
using platform::posix::parent_in_stat;

TEST(ProcessTree, ParentInStatLine) {
    struct StatCase {
        const char* what;
        std::string_view line;
        std::optional<pid_t> parent;
    };
    const StatCase cases[] = {
        {"a plain name", "1234 (bash) S 1000 1234 1234 0 -1 4194560", 1000},
        {"a name with blanks and parentheses", "77 (a) b (c)) R 5 77 0", 5},
        {"a name that is one closing parenthesis", "8 ()) S 3 8", 3},
        {"a kernel thread's parent 0", "2 (kthreadd) S 0 0 0", 0},
        {"the line cut after the parent", "9 (x) Z 41", 41},
        {"no state", "9 (x) 41 2", std::nullopt},
        {"no parent", "9 (x) S", std::nullopt},
        {"a parent that is not a number", "9 (x) S abc 1", std::nullopt},
        {"a negative parent", "9 (x) S -1 1", std::nullopt},
        {"a parent running into letters", "9 (x) S 12ab 1", std::nullopt},
        {"no name", "9 S 1 2", std::nullopt},
        {"no pid before the name", "(x) S 1 2", std::nullopt},
        {"letters before the name", "x9 (x) S 1 2", std::nullopt},
        {"an empty line", "", std::nullopt},
    };
    for (const StatCase& c : cases) {
        EXPECT_EQ(parent_in_stat(c.line), c.parent) << c.what;
    }
}

// Blocks until the other end of `fd` is closed everywhere.
void wait_for_release(int fd) {
    char byte = 0;
    while (::read(fd, &byte, 1) > 0) {
    }
}

// A child of the test that has a child of its own; the grandchild waits until `release` is
// closed, and so does the child unless it is to end at once.
struct Family {
    pid_t child = 0;
    pid_t grandchild = 0;
    int release = -1;
};

enum class Child { waits, ends_at_once };

Family start_family(Child child_does) {
    int report[2];
    int hold[2];
    if (::pipe(report) != 0 || ::pipe(hold) != 0) {
        return {};
    }
    Family family;
    family.child = ::fork();
    if (family.child == 0) {
        ::close(report[0]);
        ::close(hold[1]);
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            wait_for_release(hold[0]);
            ::_exit(0);
        }
        const bool told = ::write(report[1], &grandchild, sizeof grandchild) == sizeof grandchild;
        if (child_does == Child::waits) {
            wait_for_release(hold[0]);
            ::waitpid(grandchild, nullptr, 0);
        }
        ::_exit(told ? 0 : 1);
    }
    ::close(report[1]);
    ::close(hold[0]);
    if (::read(report[0], &family.grandchild, sizeof family.grandchild) !=
        sizeof family.grandchild) {
        family.grandchild = 0;
    }
    ::close(report[0]);
    family.release = hold[1];
    return family;
}

void end_family(const Family& family) {
    ::close(family.release);
    ::waitpid(family.child, nullptr, 0);
}

TEST(ProcessTree, DescentOfChildGrandchildAndStranger) {
    const Family family = start_family(Child::waits);
    ASSERT_GT(family.child, 0);
    ASSERT_GT(family.grandchild, 0);
    EXPECT_TRUE(descends_from(family.child, family.child));
    EXPECT_TRUE(descends_from(family.grandchild, family.child));
    EXPECT_TRUE(descends_from(family.grandchild, ::getpid()));
    EXPECT_FALSE(descends_from(::getpid(), family.child)) << "the parent";
    EXPECT_FALSE(descends_from(family.child, family.grandchild)) << "the child's own child";
    EXPECT_FALSE(descends_from(1, family.child)) << "init";
    EXPECT_FALSE(descends_from(family.grandchild, 0));
    EXPECT_FALSE(descends_from(0, family.child));
    end_family(family);
    EXPECT_FALSE(descends_from(family.grandchild, family.child)) << "a process that has ended";
}

// A process whose parent ended is taken in by another (init, a subreaper).
TEST(ProcessTree, OrphanNoLongerDescends) {
    const Family family = start_family(Child::ends_at_once);
    ASSERT_GT(family.grandchild, 0);
    ::waitpid(family.child, nullptr, 0);
    EXPECT_FALSE(descends_from(family.grandchild, family.child));
    end_family(family);
}

} // namespace
