// Profile files through the system's profile API: limits, growth without a limit, writes.
#include "platform.h"
#include "scratch_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace {

constexpr const char* SECTION = "MenuSystem";

class ProfileTest : public testing::Test {
  protected:
    // A new file per call: the profile API caches the files it has read, and a fresh name
    // rules out any answer from an earlier content.
    std::string file_with(const std::string& content) {
        const std::string path = dir_ / ("case" + std::to_string(files_++) + ".ini");
        write_bytes(path, content);
        return path;
    }
    std::string file_with_value(const std::string& value) {
        return file_with("[MenuSystem]\r\nEnds_in=" + value + "\r\n");
    }

    ScratchDir dir_;
    int files_ = 0;
};

// One call of the real API with a buffer of exactly `size` bytes.
std::string direct_read(const std::string& file, std::size_t size) {
    std::vector<char> buffer(size + 1, '\0');
    const DWORD count = GetPrivateProfileStringA(SECTION, "Ends_in", "", buffer.data(),
                                                 static_cast<DWORD>(size), file.c_str());
    return std::string(buffer.data(), count);
}

TEST_F(ProfileTest, MissingFileReadsDefaultsAndWriteCreatesIt) {
    const std::string file = dir_ / "VT_MENUSYSTEM.INI";
    EXPECT_EQ(platform::read_profile_string(SECTION, "Ends_in", "", 239, file), "");
    EXPECT_EQ(platform::read_profile_string(SECTION, "Ends_in", "Fallback", 239, file), "Fallback");
    EXPECT_EQ(platform::read_profile_int(SECTION, "Restart", 0, file), 0u);
    EXPECT_EQ(platform::read_profile_int(SECTION, "Restart", 7, file), 7u);
    EXPECT_FALSE(file_exists(file));

    EXPECT_TRUE(platform::write_profile_string(SECTION, "Call_to", "Start", file));
    EXPECT_EQ(read_bytes(file), "[MenuSystem]\r\nCall_to=Start\r\n");
    EXPECT_EQ(platform::read_profile_string(SECTION, "Call_to", "", 239, file), "Start");
}

TEST_F(ProfileTest, WriteReplacesValueAndAddsSectionsAndKeys) {
    const std::string file = file_with("[MenuSystem]\r\nCall_to=Start\r\nRestart=1\r\n");
    EXPECT_TRUE(platform::write_profile_string(SECTION, "Call_to", "DeBriefing", file));
    EXPECT_TRUE(platform::write_profile_string(SECTION, "Ends_in", "OK", file));
    EXPECT_TRUE(platform::write_profile_string("Campaign", "Variation", "2", file));
    EXPECT_EQ(platform::read_profile_string(SECTION, "Call_to", "", 239, file), "DeBriefing");
    EXPECT_EQ(platform::read_profile_string(SECTION, "Ends_in", "", 239, file), "OK");
    EXPECT_EQ(platform::read_profile_int(SECTION, "Restart", 0, file), 1u);
    EXPECT_EQ(platform::read_profile_int("Campaign", "Variation", 0, file), 2u);
}

TEST_F(ProfileTest, WriteIntoMissingDirectoryFails) {
    const std::string file = dir_ / "no-such-dir\\VT_MENUSYSTEM.INI";
    EXPECT_FALSE(platform::write_profile_string(SECTION, "Call_to", "Start", file));
    EXPECT_FALSE(file_exists(file));
}

TEST_F(ProfileTest, IntegersReadModulo32Bits) {
    EXPECT_EQ(platform::read_profile_int(SECTION, "Ends_in", 0, file_with_value("42")), 42u);
    EXPECT_EQ(platform::read_profile_int(SECTION, "Ends_in", 0, file_with_value("-1")),
              0xFFFFFFFFu);
    EXPECT_EQ(platform::read_profile_int(SECTION, "Missing", -2, file_with_value("1")),
              0xFFFFFFFEu);
}

struct LimitCase {
    std::size_t length;
    std::size_t size;
    std::size_t expected;
};

TEST_F(ProfileTest, ValueIsCutToSizeMinusOne) {
    const LimitCase cases[] = {
        {300, 239, 238}, {239, 239, 238}, {238, 239, 238}, {237, 239, 237}, {5, 1, 0}, {5, 0, 0},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE("length " + std::to_string(c.length) + ", size " + std::to_string(c.size));
        const std::string file = file_with_value(std::string(c.length, 'v'));
        EXPECT_EQ(platform::read_profile_string(SECTION, "Ends_in", "", c.size, file),
                  std::string(c.expected, 'v'));
    }
}

// The shapes of value whose cut differs: a quoted one loses its quotes, and one more
// character when the buffer ends exactly at its closing quote.
std::string shaped(char quote, std::size_t inner) {
    const std::string text(inner, 'q');
    return quote == 0 ? text : quote + text + quote;
}

TEST_F(ProfileTest, LimitedReadAnswersAsOneCallOfThatSize) {
    for (const char quote : {'\0', '"', '\''}) {
        for (const std::size_t inner : {1, 2, 200, 237, 238, 239, 240, 254, 255, 256, 600}) {
            const std::string file = file_with_value(shaped(quote, inner));
            for (const std::size_t size : {2, 3, 4, 239, 240, 241, 256, 257, 258, 300, 1000}) {
                SCOPED_TRACE(std::string("quote ") + (quote ? quote : '-') + ", inner " +
                             std::to_string(inner) + ", size " + std::to_string(size));
                EXPECT_EQ(platform::read_profile_string(SECTION, "Ends_in", "", size, file),
                          direct_read(file, size));
            }
        }
    }
}

TEST_F(ProfileTest, UnlimitedReadIsWhole) {
    // Lengths on both sides of each buffer size that a growing read passes through.
    std::vector<std::size_t> lengths = {0, 1, 70000};
    for (const std::size_t edge : {256, 512, 1024, 4096}) {
        for (std::size_t length = edge - 4; length <= edge + 2; ++length) {
            lengths.push_back(length);
        }
    }
    for (const char quote : {'\0', '"', '\''}) {
        for (const std::size_t inner : lengths) {
            SCOPED_TRACE(std::string("quote ") + (quote ? quote : '-') + ", inner " +
                         std::to_string(inner));
            const std::string file = file_with_value(shaped(quote, inner));
            const std::string value = platform::read_profile_string(
                SECTION, "Ends_in", "", platform::PROFILE_NO_LIMIT, file);
            EXPECT_EQ(value.size(), inner);
            EXPECT_EQ(value, std::string(inner, 'q'));
        }
    }
}

TEST_F(ProfileTest, PathWithNulNamesNoFile) {
    const std::string real = file_with_value("Present");
    const std::string cut = real + std::string(1, '\0') + "tail";
    EXPECT_EQ(platform::read_profile_string(SECTION, "Ends_in", "", 239, cut), "");
    EXPECT_EQ(platform::read_profile_string(SECTION, "Ends_in", "Default", 4, cut), "Def");
    EXPECT_EQ(platform::read_profile_int(SECTION, "Ends_in", 5, cut), 5u);
    const std::string before = read_bytes(real);
    EXPECT_FALSE(platform::write_profile_string(SECTION, "Ends_in", "Changed", cut));
    EXPECT_EQ(read_bytes(real), before);
}

} // namespace
