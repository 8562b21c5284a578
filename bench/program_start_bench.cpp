// rrz-program-start-bench: what the launcher does before it starts a child, per kind of
// program file, with the file system's caches warm (Google Benchmark). The spawn itself and
// the child's run are left out: they are the same for every launcher.
//
// In a scratch install root holding forty other files, each benchmark makes the launcher's
// own calls for one start:
//   native_access_only   the first try as it was before Windows programs were told apart:
//                        one access check of ./mymenu (the reference);
//   native_first_try     the first try now: the first bytes of ./mymenu read, a native ELF
//                        file, which the start then executes;
//   windows_first_try    gameProject.exe, a Windows program named as it stands: its header
//                        and signature read, then Wine found along PATH;
//   windows_copy_search  mymenu in an install copied from Windows (only MYMENU.EXE): the
//                        first try finds nothing, the search checks ./mymenu, reads the
//                        directory once, checks and reads MYMENU.EXE, then finds Wine.
#include "program_search.h"
#include "windows_executable.h"
#include "wine_route.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

using namespace platform::posix;
namespace fs = std::filesystem;

std::string windows_image() {
    std::string bytes(0x80, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    bytes[0x3C] = '\x80';
    return bytes + std::string("PE\0\0\x4c\x01", 6) + std::string(4096, '\0');
}

void write(const fs::path& path, const std::string& content, fs::perms mode) {
    std::ofstream(path, std::ios::binary) << content;
    fs::permissions(path, mode);
}

// The install root and a PATH of Debian's form whose second directory holds a stand-in Wine.
void prepare(const fs::path& root) {
    fs::create_directories(root / "DATA");
    fs::create_directories(root / "bin");
    for (int i = 0; i < 40; ++i) {
        write(root / ("FILE" + std::to_string(i) + ".DAT"), "data", fs::perms::owner_read);
    }
    const std::string elf = "\x7f"
                            "ELF\2\1\1" +
                            std::string(4096, '\0');
    write(root / "mymenu", elf, fs::perms::owner_all);
    write(root / "gameProject.exe", windows_image(), fs::perms::owner_read);
    write(root / "bin" / "wine", "#!/bin/sh\n", fs::perms::owner_all);
    ::setenv("PATH", ("/usr/local/bin:" + (root / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
    ::unsetenv("RERAZOZ_WINE");
}

void native_access_only(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(::faccessat(AT_FDCWD, "./mymenu", X_OK, AT_EACCESS));
    }
}

void native_first_try(benchmark::State& state) {
    for (auto _ : state) {
        if (read_program_content("./mymenu") != ProgramContent::native_program) {
            state.SkipWithError("mymenu is not taken for a native program");
            break;
        }
    }
}

void windows_first_try(benchmark::State& state) {
    for (auto _ : state) {
        if (read_program_content("./gameProject.exe") != ProgramContent::windows_program ||
            !find_wine()) {
            state.SkipWithError("gameProject.exe is not started through Wine");
            break;
        }
    }
}

void windows_copy_search(benchmark::State& state) {
    fs::current_path("copy");
    for (auto _ : state) {
        bool through_wine = read_program_content("./mymenu") == ProgramContent::unreadable;
        through_wine = through_wine && search_program("mymenu", [](const ProgramFile& file) {
                           return file.kind == ProgramKind::windows && find_wine();
                       });
        if (!through_wine) {
            state.SkipWithError("MYMENU.EXE is not started through Wine");
            break;
        }
    }
    fs::current_path("..");
}

} // namespace

int main(int argc, char** argv) {
    char pattern[] = "/tmp/rrz-program-start-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        return 1;
    }
    const fs::path root = pattern;
    fs::create_directories(root / "copy");
    prepare(root);
    // The copied install: the Windows program and the same forty other files.
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (entry.path().extension() == ".DAT") {
            fs::copy_file(entry.path(), root / "copy" / entry.path().filename());
        }
    }
    write(root / "copy" / "MYMENU.EXE", windows_image(), fs::perms::owner_read);
    fs::current_path(root);

    benchmark::RegisterBenchmark("native_access_only", native_access_only);
    benchmark::RegisterBenchmark("native_first_try", native_first_try);
    benchmark::RegisterBenchmark("windows_first_try", windows_first_try);
    benchmark::RegisterBenchmark("windows_copy_search", windows_copy_search);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::current_path("/");
    fs::remove_all(root);
    return 0;
}
