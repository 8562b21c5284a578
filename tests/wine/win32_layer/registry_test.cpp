// The install key through the real registry: what counts as a usable "Target" string.
#include "platform.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

constexpr const char* KEY_PATH = "Software\\Zadorive\\Rerazoz";
constexpr std::size_t BUFFER = 256; // the buffer the launcher reads the root with

// Each test stores the value it needs under the real install key and removes it again,
// so the sessions that run after the tests find the key as they left it: absent.
class InstallKeyTest : public testing::Test {
  protected:
    void TearDown() override { RegDeleteKeyA(HKEY_LOCAL_MACHINE, KEY_PATH); }

    static void store(DWORD type, const std::string& bytes) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, KEY_PATH, 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        // Windows counts a forgotten terminator itself when a NUL follows the bytes given;
        // a byte other than NUL after them keeps a string stored without its own.
        const std::string data = bytes + '!';
        ASSERT_EQ(RegSetValueExA(key, "Target", 0, type, reinterpret_cast<const BYTE*>(data.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Stores UTF-16 text as it stands, NULs included, as a registry-editor file of version 5
    // or Wine's own files hand it to the registry.
    static void store_wide(DWORD type, const std::wstring& units) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Zadorive\\Rerazoz", 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExW(key, L"Target", 0, type,
                                 reinterpret_cast<const BYTE*>(units.data()),
                                 static_cast<DWORD>(units.size() * sizeof(wchar_t))),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // Reads "Target" the way the launcher does; `value` is left empty on failure.
    static bool read_target(std::string& value, std::size_t buffer_size = BUFFER) {
        platform::InstallKey* key = platform::open_install_key();
        if (key == nullptr) {
            ADD_FAILURE() << "the install key does not open";
            return false;
        }
        value = "not touched";
        const bool ok = platform::read_install_string(key, "Target", buffer_size, value) ==
                        platform::InstallValue::usable;
        platform::close_install_key(key);
        return ok;
    }
};

struct TargetCase {
    const char* what;
    DWORD type;
    std::string stored; // the value's bytes, NUL included where it has one
    bool usable;
    std::string root; // what is read when usable
};

TEST_F(InstallKeyTest, TargetIsUsableOnlyAsTerminatedStringThatFits) {
    const std::string fits(255, 'r');
    const TargetCase cases[] = {
        {"plain root", REG_SZ, std::string("C:\\Games\\Rerazoz\0", 17), true, "C:\\Games\\Rerazoz"},
        {"empty string", REG_SZ, std::string(1, '\0'), true, ""},
        {"255 characters fit in 256 bytes", REG_SZ, fits + '\0', true, fits},
        {"256 characters do not fit", REG_SZ, fits + "r" + '\0', false, ""},
        {"no terminating NUL", REG_SZ, "C:\\Games", false, ""},
        {"no bytes at all", REG_SZ, "", false, ""},
        {"expandable string is taken unexpanded", REG_EXPAND_SZ,
         std::string("%SystemDrive%\\Rerazoz\0", 23), true, "%SystemDrive%\\Rerazoz"},
        {"embedded NUL ends the root", REG_SZ, std::string("C:\\A\0C:\\B\0", 10), true, "C:\\A"},
        {"multi-string", REG_MULTI_SZ, std::string("C:\\A\0\0", 6), false, ""},
        {"binary that looks like text", REG_BINARY, std::string("C:\\A\0", 5), false, ""},
        {"number", REG_DWORD, std::string("\x01\0\0\0", 4), false, ""},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.what);
        store(c.type, c.stored);
        std::string value;
        EXPECT_EQ(read_target(value), c.usable);
        EXPECT_EQ(value, c.root);
    }
}

TEST_F(InstallKeyTest, BufferSizeCountsTheTerminator) {
    store(REG_SZ, std::string("abc\0", 4));
    std::string value;
    EXPECT_TRUE(read_target(value, 4));
    EXPECT_EQ(value, "abc");
    EXPECT_FALSE(read_target(value, 3));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(read_target(value, 0));
}

TEST_F(InstallKeyTest, MissingValueIsNotUsable) {
    store(REG_SZ, std::string("x\0", 2));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, KEY_PATH, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    RegDeleteValueA(key, "Target");
    RegCloseKey(key);
    std::string value;
    EXPECT_FALSE(read_target(value));
    EXPECT_EQ(value, "");
}

TEST_F(InstallKeyTest, MissingKeyDoesNotOpen) {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, KEY_PATH);
    EXPECT_EQ(platform::open_install_key(), nullptr);
    std::string value = "not touched";
    EXPECT_EQ(platform::read_install_string(nullptr, "Target", BUFFER, value),
              platform::InstallValue::unusable);
    EXPECT_EQ(value, "");
    platform::close_install_key(nullptr);
}

// The Linux build counts a root in UTF-16 units; the Windows build counts the ANSI bytes
// that RegQueryValueExA gives. In a single-byte code page (the ANSI code page of every
// Western, Cyrillic or Greek system) the two are the same count, a character above U+FFFF
// being two units and two bytes ('?' each): this checks that premise and the boundary.
TEST_F(InstallKeyTest, NonAsciiRootsCountOneAnsiBytePerUtf16Unit) {
    CPINFO code_page{};
    ASSERT_TRUE(GetCPInfo(CP_ACP, &code_page));
    if (code_page.MaxCharSize != 1) {
        GTEST_SKIP() << "the ANSI code page " << GetACP() << " has characters of two bytes";
    }
    struct WideCase {
        const char* what;
        std::wstring text; // stored with one NUL after it
        bool usable;
    };
    const std::wstring smile = L"\U0001F600";
    const WideCase cases[] = {
        {"255 accented letters fit", std::wstring(255, L'\u00e9'), true},
        {"256 don't", std::wstring(256, L'\u00e9'), false},
        {"253 letters and a character of two units fit", std::wstring(253, L'a') + smile, true},
        {"254 and that character don't", std::wstring(254, L'a') + smile, false},
        {"a letter the code page lacks is one byte too", std::wstring(255, L'\u4e2d'), true},
    };
    for (const WideCase& c : cases) {
        SCOPED_TRACE(c.what);
        const int ansi_bytes =
            WideCharToMultiByte(CP_ACP, 0, c.text.data(), static_cast<int>(c.text.size()), nullptr,
                                0, nullptr, nullptr);
        EXPECT_EQ(ansi_bytes, static_cast<int>(c.text.size()));
        store_wide(REG_SZ, c.text + L'\0');
        std::string value;
        EXPECT_EQ(read_target(value), c.usable);
        EXPECT_EQ(value.size(), c.usable ? c.text.size() : 0u);
    }
}

} // namespace
