// Windows paths of a Wine prefix mapped to Linux through its drive links.
#include "scratch_dir.h"
#include "wine_drives.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using platform::posix::wine_drive_path;

TEST(WineDrives, MapsThroughThePrefixLinks) {
    ScratchDir dir;
    const std::string prefix = dir / "prefix";
    const std::string devices = prefix + "/dosdevices";
    std::filesystem::create_directories(prefix + "/drive_c/Games");
    std::filesystem::create_directories(devices);
    std::filesystem::create_directories(dir / "cdrom");
    std::filesystem::create_directories(dir / "media/disc");
    write_file(dir / "plain-file", "");
    ASSERT_EQ(::symlink("../drive_c", (devices + "/c:").c_str()), 0);
    ASSERT_EQ(::symlink("/", (devices + "/z:").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "cdrom").c_str(), (devices + "/d:").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "gone").c_str(), (devices + "/e:").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "plain-file").c_str(), (devices + "/f:").c_str()), 0);
    // A link to a link: the drive is the directory at the end.
    ASSERT_EQ(::symlink((dir / "media").c_str(), (dir / "media-link").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "media-link/disc").c_str(), (devices + "/g:").c_str()), 0);
    // A drive letter in upper case is not the name Wine gives the link.
    ASSERT_EQ(::symlink("/", (devices + "/H:").c_str()), 0);

    using platform::posix::DriveMiss;
    struct DriveCase {
        std::string windows;
        std::optional<std::string> linux_path;
        DriveMiss miss = DriveMiss::no_drive_letter; // when there is no path
    };
    const std::string drive_c = prefix + "/drive_c";
    const std::vector<DriveCase> cases = {
        {"C:\\Games\\Rerazoz", drive_c + "/Games/Rerazoz"},
        {"c:/games/Rerazoz", drive_c + "/games/Rerazoz"},
        {"C:", drive_c},
        {"C:\\", drive_c + "/"},
        {"C:\\Games\\", drive_c + "/Games/"},
        {"Z:\\tmp\\x y", "/tmp/x y"},
        {"z:\\", "/"},
        {"Z:", "/"},
        {"D:\\Rerazoz", dir / "cdrom/Rerazoz"},
        {"G:\\R", dir / "media/disc/R"},
        // "." and ".." as Windows resolves a full path: never above the drive's root.
        {"C:\\..\\..\\..\\..\\..\\tmp\\x", drive_c + "/tmp/x"},
        {"C:\\Games\\..\\..\\Games\\.\\Rerazoz", drive_c + "/Games/Rerazoz"},
        {"C:/Games/./Rerazoz/..", drive_c + "/Games"},
        {"C:\\Games\\Rerazoz\\.\\", drive_c + "/Games/Rerazoz/"},
        {"C:\\Games\\..", drive_c + "/"},
        {"C:\\..", drive_c + "/"},
        {"Z:\\..\\etc", "/etc"},
        {"C:\\\\Games//\\Rerazoz", drive_c + "/Games/Rerazoz"},
        {"C:\\..x\\.y", drive_c + "/..x/.y"},                    // names, not steps
        {"E:\\Rerazoz", std::nullopt, DriveMiss::leads_nowhere}, // dangling link
        {"F:\\Rerazoz", std::nullopt, DriveMiss::leads_nowhere}, // a link to a file
        {"Y:\\Rerazoz", std::nullopt, DriveMiss::no_such_drive},
        {"H:\\Rerazoz", std::nullopt, DriveMiss::no_such_drive}, // the link is in lower case
        {"Y:\\..\\..\\C:", std::nullopt, DriveMiss::no_such_drive},
        {"C:Games", std::nullopt}, // relative to the drive's current directory
        {"C:..\\Games", std::nullopt},
        {"\\Games\\Rerazoz", std::nullopt}, // no drive
        {"Games", std::nullopt},
        {"..\\C:\\Games", std::nullopt},
        {"/opt/rerazoz", std::nullopt},
        {"\\\\server\\share\\Rerazoz", std::nullopt},
        {"\\\\?\\C:\\Games", std::nullopt},
        {"1:\\Games", std::nullopt},
        {"\xC3\xA9:\\Games", std::nullopt},
        {"", std::nullopt},
        {"C", std::nullopt},
    };
    for (const DriveCase& c : cases) {
        SCOPED_TRACE(c.windows);
        // Seeded with another answer than the one expected, so the call must give it.
        DriveMiss miss = DriveMiss::no_drive_letter;
        if (!c.linux_path) {
            miss = c.miss == DriveMiss::no_drive_letter ? DriveMiss::no_such_drive
                                                        : DriveMiss::no_drive_letter;
        }
        EXPECT_EQ(wine_drive_path(prefix, c.windows, &miss), c.linux_path);
        if (!c.linux_path) {
            EXPECT_EQ(miss, c.miss);
        }
    }
    EXPECT_EQ(wine_drive_path(dir / "no-prefix", "C:\\Games"), std::nullopt);
}

} // namespace
