// The current directory, the read test of a file and the trace switch, on the real API.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

class CurrentDirTest : public testing::Test {
  protected:
    void SetUp() override { start_ = platform::get_current_dir(); }
    void TearDown() override { SetCurrentDirectoryA(start_.c_str()); }

    ScratchDir dir_;
    std::string start_;
};

TEST_F(CurrentDirTest, SetDirectoryIsReadBackWhole) {
    // The base directory comes with its trailing backslash; Windows reports it without.
    ASSERT_TRUE(platform::set_current_dir(dir_.path() + "\\"));
    EXPECT_EQ(platform::get_current_dir(), dir_.path());

    // The longest directory the ANSI call reports: 259 characters.
    const std::string deep = dir_.path() + "\\" + std::string(258 - dir_.path().size(), 'd');
    ASSERT_EQ(deep.size(), 259u);
    ASSERT_TRUE(CreateDirectoryA(deep.c_str(), nullptr));
    ASSERT_TRUE(platform::set_current_dir(deep));
    EXPECT_EQ(platform::get_current_dir(), deep);
}

TEST_F(CurrentDirTest, FailedChangeKeepsDirectory) {
    ASSERT_TRUE(platform::set_current_dir(dir_.path()));
    EXPECT_FALSE(platform::set_current_dir(dir_ / "missing"));
    EXPECT_FALSE(platform::set_current_dir(dir_.path() + std::string(1, '\0') + "x"));
    EXPECT_FALSE(platform::set_current_dir(""));
    EXPECT_EQ(platform::get_current_dir(), dir_.path());
}

TEST(FileOpensForReading, OnlyAFileThatOpensCounts) {
    ScratchDir dir;
    write_bytes(dir / "EMPTY.HAL", "");
    write_bytes(dir / "SETTING.HAL", "settings");
    CreateDirectoryA((dir / "DIR.HAL").c_str(), nullptr);
    const struct {
        std::string path;
        bool opens;
    } cases[] = {
        {dir / "EMPTY.HAL", true},
        {dir / "setting.hal", true}, // names match without regard to case
        {dir / "MISSING.HAL", false},
        {dir / "DIR.HAL", false},
        {dir / "SETTING.HAL" + std::string(1, '\0'), false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(platform::file_opens_for_reading(c.path), c.opens);
    }
}

TEST(FileOpensForReading, SharingDecidesWhileAnotherHandleIsOpen) {
    ScratchDir dir;
    const std::string path = dir / "SETTING.HAL";
    write_bytes(path, "settings");
    auto open_exclusive = [&] {
        return CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    };

    // A program writing the file while letting others read and write does not hide it.
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(platform::file_opens_for_reading(path));
    CloseHandle(writer);

    // One that shares nothing does.
    HANDLE exclusive = open_exclusive();
    ASSERT_NE(exclusive, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(platform::file_opens_for_reading(path));
    CloseHandle(exclusive);

    // The test closes its own handle: an exclusive open succeeds right after it.
    EXPECT_TRUE(platform::file_opens_for_reading(path));
    HANDLE after = open_exclusive();
    EXPECT_NE(after, INVALID_HANDLE_VALUE);
    CloseHandle(after);
}

TEST(Trace, EnabledWhenVariableIsSetEvenEmpty) {
    SetEnvironmentVariableA("RERAZOZ_TRACE", nullptr);
    EXPECT_FALSE(platform::trace_enabled());
    SetEnvironmentVariableA("RERAZOZ_TRACE", "1");
    EXPECT_TRUE(platform::trace_enabled());
    SetEnvironmentVariableA("RERAZOZ_TRACE", "");
    EXPECT_TRUE(platform::trace_enabled());
    SetEnvironmentVariableA("RERAZOZ_TRACE", nullptr);
    EXPECT_FALSE(platform::trace_enabled());
}

} // namespace
