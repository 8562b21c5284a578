#include "program_search.h"

#include "ascii_case.h"
#include "directory_entries.h"
#include "path_mapping.h"
#include "windows_executable.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

namespace {

// NAME, and NAME.exe where the search also takes that, as the search spells them.
std::vector<std::string> spellings(const std::string& name) {
    std::vector<std::string> names{name};
    if (also_names_exe(name)) {
        names.push_back(name + ".exe");
    }
    return names;
}

bool offer_if_program(const std::string& path, const std::string& spelled_path,
                      const std::function<bool(const ProgramFile&)>& offer) {
    ProgramKind kind = ProgramKind::native;
    return classify_program_file(path, kind) && offer({path, kind, spelled_path});
}

// The candidates of one directory, in the order that search_program states.
bool search_directory(const std::string& dir, const std::string& name,
                      const std::function<bool(const ProgramFile&)>& offer) {
    const std::string prefix = dir.ends_with('/') ? dir : dir + '/';
    // The exact name costs one check; the directory is read only when that isn't the program.
    if (offer_if_program(prefix + name, prefix + name, offer)) {
        return true;
    }
    const std::vector<std::string> names = spellings(name);
    const std::vector<std::string> entries = entries_ignoring_case(dir, names);
    for (const std::string& spelled : names) {
        std::vector<std::string> matches;
        for (const std::string& entry : entries) {
            if (equal_ignoring_ascii_case(entry, spelled)) {
                // The exact spelling first; the others stay in byte-wise order.
                matches.insert(entry == spelled ? matches.begin() : matches.end(), entry);
            }
        }
        const bool unambiguous = matches.size() == 1;
        for (const std::string& entry : matches) {
            if (entry == name) {
                continue; // tried above
            }
            const std::string path = prefix + entry;
            if (offer_if_program(path, unambiguous ? prefix + spelled : path, offer)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

bool names_windows_program(std::string_view path) {
    constexpr std::string_view EXE = ".exe";
    const std::string_view name = path.substr(path.rfind('/') + 1);
    return name.size() > EXE.size() &&
           equal_ignoring_ascii_case(name.substr(name.size() - EXE.size()), EXE);
}

bool also_names_exe(std::string_view name) {
    return name.find_first_of("./\\") == std::string_view::npos;
}

bool classify_program_file(const std::string& path, ProgramKind& kind) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    // Media copied from Windows often lose the execute bits, and a vfat or NTFS mount gives
    // them to every file: for a Windows program they say nothing.
    switch (read_program_content(path)) {
    case ProgramContent::windows_program:
        kind = ProgramKind::windows;
        return true;
    case ProgramContent::damaged_windows:
        kind = ProgramKind::damaged_windows;
        return true;
    case ProgramContent::unreadable:
        if (names_windows_program(path)) {
            kind = ProgramKind::unreadable_windows;
            return true;
        }
        break;
    case ProgramContent::other:
        // What a failed copy of the game's program leaves: no native program would be named so.
        if (names_windows_program(path)) {
            kind = ProgramKind::not_a_program;
            return true;
        }
        break;
    case ProgramContent::native_program:
        break;
    }
    kind = ProgramKind::native;
    return ::faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS) == 0;
}

bool search_program(const std::string& name, const std::function<bool(const ProgramFile&)>& offer) {
    if (name.empty()) {
        return false;
    }
    if (name.find_first_of("/\\") != std::string::npos) {
        const std::string path = native_path(name);
        return offer_if_program(path, path, offer);
    }
    if (search_directory(".", name, offer)) {
        return true;
    }
    for (const std::string& dir : path_directories()) {
        if (search_directory(dir, name, offer)) {
            return true;
        }
    }
    return false;
}

} // namespace platform::posix
