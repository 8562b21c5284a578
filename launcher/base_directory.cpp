#include "launcher/base_directory.h"

#include "launcher/globals.h"
#include "platform.h"
#include "trace/trace.h"

namespace {

bool g_told = false;

} // namespace

void set_base_directory(const char* dir) {
    g_base_directory = dir;
    g_told = false;
}

void enter_base_directory() {
    if (platform::set_current_dir(g_base_directory) || g_told) {
        return;
    }
    // A root that names no directory (a typo in "Target") would otherwise only show as a black
    // flash: no child can be found from where the launcher stands.
    g_told = true;
    notice("the install root \"" + base_directory_as_root() +
           "\" can't be entered: the game's programs are looked for elsewhere");
}

std::string base_directory_as_root() {
    std::string root = g_base_directory;
    if (!root.empty() && root.back() == '\\') {
        root.pop_back();
    }
    return root;
}
