// A stand-in child program: writes its current directory, one chosen environment
// variable and its argv, one per line, to the file named by RRZ_ARGS_OUT.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    const char* out_path = std::getenv("RRZ_ARGS_OUT");
    if (out_path == nullptr) {
        return 2;
    }
    std::FILE* out = std::fopen(out_path, "w");
    if (out == nullptr) {
        return 3;
    }
    const char* marker = std::getenv("RRZ_ARGS_MARKER");
    std::fprintf(out, "cwd=%s\nmarker=%s\n", std::filesystem::current_path().c_str(),
                 marker != nullptr ? marker : "(unset)");
    for (int i = 0; i < argc; ++i) {
        std::fprintf(out, "%s\n", argv[i]);
    }
    return std::fclose(out) == 0 ? 0 : 4;
}
