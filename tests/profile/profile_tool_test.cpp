// The command-line interface of rerazoz-profile: output, exit status 0, 1 and 2, and the usage
// line.
#include "profile_test_support.h"

#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

Result run_tool(const ScratchDir& dir, const std::vector<std::string>& args) {
    const std::string out = dir / "stdout.txt";
    const std::string err = dir / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = {RRZ_PROFILE_TOOL};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    Result result;
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, RRZ_PROFILE_TOOL, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    int status = 0;
    if (spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    result.out = read_file(out);
    result.err = read_file(err);
    return result;
}

TEST(ProfileTool, GetPrintsTheValueAndOneNewline) {
    const ScratchDir dir;
    const std::string file = dir / "a.ini";
    write_file(file, "[s]\r\nk=\"abcdef\"\r\nhigh=\xE9\x80\r\nn=0x1F\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"get", file, "s", "k"}, "abcdef\n"},
        {{"get", file, "S", "K", "D", "7"}, "abcde\n"},
        {{"get", file, "s", "k", "D", "0"}, "\n"},
        {{"get", file, "s", "high"}, "\xE9\x80\n"},
        {{"get", file, "s", "missing"}, "\n"},
        {{"get", file, "s", "missing", "fallback  "}, "fallback\n"},
        {{"get", dir / "none.ini", "s", "k", "D"}, "D\n"},
        {{"get-int", file, "s", "n"}, "31\n"},
        {{"get-int", file, "s", "missing", "-5"}, "4294967291\n"},
        {{"get-int", file, "s", "k", "9"}, "0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[2] + " " + c.args[3]);
        const Result result = run_tool(dir, c.args);
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(shown(result.out), shown(c.out));
        EXPECT_EQ(result.err, "");
    }
}

TEST(ProfileTool, SetExitsWithOneWhenTheWriteFails) {
    const ScratchDir dir;
    const std::string file = dir / "VT_MENUSYSTEM.INI";
    Result result = run_tool(dir, {"set", file, "MenuSystem", "Call_to", "Start"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out + result.err, "");
    EXPECT_EQ(read_file(file), "[MenuSystem]\r\nCall_to=Start\r\n");

    result = run_tool(dir, {"set", dir / "missing/a.ini", "s", "k", "v"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out + result.err, "");
    result = run_tool(dir, {"set", file, "MenuSystem", "Call_to", "two\r\nlines"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(read_file(file), "[MenuSystem]\r\nCall_to=Start\r\n");
}

TEST(ProfileTool, UsageErrorsExitWithTwoAndOneLine) {
    const ScratchDir dir;
    const std::string file = dir / "a.ini";
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"help"},
        {"get", file, "s"},
        {"get", file, "s", "k", "D", "5", "extra"},
        {"get", file, "s", "k", "D", "-1"},
        {"get", file, "s", "k", "D", "12x"},
        {"get", file, "s", "k", "D", ""},
        {"get", file, "s", "k", "D", "99999999999999999999999"},
        {"get-int", file, "s"},
        {"get-int", file, "s", "k", "x"},
        {"get-int", file, "s", "k", "2147483648"},
        {"get-int", file, "s", "k", "1", "2"},
        {"set", file, "s", "k"},
        {"set", file, "s", "k", "v", "w"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args.empty() ? "(none)" : args[0] + " with " + std::to_string(args.size()));
        const Result result = run_tool(dir, args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("usage: rerazoz-profile ")) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1);
    }
    EXPECT_EQ(read_file(file), "<missing>");
}

} // namespace
