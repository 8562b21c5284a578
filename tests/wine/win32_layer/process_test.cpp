// Starting a child and waiting for it, with this test program as the child.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

std::string quoted_self() {
    return quoted(own_program_path());
}

TEST(StartProcessAndWait, ReportsTheChildsExitStatus) {
    for (const char* status : {"0", "7", "255", "4294967295"}) {
        SCOPED_TRACE(status);
        int exit_status = 12345;
        ASSERT_TRUE(platform::start_process_and_wait(quoted_self() + " --child-exit " + status,
                                                     exit_status));
        EXPECT_EQ(static_cast<DWORD>(exit_status), std::stoul(status));
    }
}

TEST(StartProcessAndWait, ChildGetsCurrentDirectoryAndEnvironment) {
    ScratchDir dir;
    const std::string start = platform::get_current_dir();
    ASSERT_TRUE(platform::set_current_dir(dir.path() + "\\"));
    SetEnvironmentVariableA("RRZ_CHILD_PROBE", "inherited");
    int exit_status = -1;
    EXPECT_TRUE(platform::start_process_and_wait(
        quoted_self() + " --child-report " + quoted(dir / "report.txt"), exit_status));
    SetEnvironmentVariableA("RRZ_CHILD_PROBE", nullptr);
    platform::set_current_dir(start);
    EXPECT_EQ(exit_status, 0);
    EXPECT_EQ(read_bytes(dir / "report.txt"), dir.path() + "\ninherited\n");
}

TEST(StartProcessAndWait, ProgramIsFoundInCurrentDirectoryWithoutExtension) {
    ScratchDir dir;
    ASSERT_TRUE(CopyFileA(own_program_path().c_str(), (dir / "mymenu.exe").c_str(), FALSE));
    const std::string start = platform::get_current_dir();
    ASSERT_TRUE(platform::set_current_dir(dir.path() + "\\"));
    int exit_status = -1;
    EXPECT_TRUE(platform::start_process_and_wait("mymenu --child-exit 3", exit_status));
    EXPECT_EQ(exit_status, 3);
    EXPECT_TRUE(platform::start_process_and_wait("MYMENU.EXE --child-exit 4", exit_status));
    EXPECT_EQ(exit_status, 4);
    platform::set_current_dir(start);
}

TEST(StartProcessAndWait, StartThatFailsReturnsFalse) {
    ScratchDir dir;
    const std::string cases[] = {
        "3d_Eriruvu_Vudozo_is_not_here",
        quoted(dir / "missing.exe") + " --child-exit 0",
        "",
        quoted_self() + std::string(1, '\0') + " --child-exit 0",
    };
    for (const std::string& line : cases) {
        SCOPED_TRACE(line);
        int exit_status = 12345;
        EXPECT_FALSE(platform::start_process_and_wait(line, exit_status));
    }
}

TEST(StartProcessAndWait, WaitsForTheChildButNotForItsChildren) {
    int exit_status = -1;
    ULONGLONG begin = GetTickCount64();
    ASSERT_TRUE(
        platform::start_process_and_wait(quoted_self() + " --child-sleep 1500", exit_status));
    EXPECT_GE(GetTickCount64() - begin, 1400u);

    // The grandchild sleeps far longer than the wait may take.
    begin = GetTickCount64();
    ASSERT_TRUE(platform::start_process_and_wait(quoted_self() + " --child-spawn-sleeper 6000",
                                                 exit_status));
    EXPECT_EQ(exit_status, 0);
    EXPECT_LT(GetTickCount64() - begin, 4000u);
}

} // namespace
