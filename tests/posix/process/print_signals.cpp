// A stand-in child program: copies the lines of its own /proc/self/status that tell which
// signals it ignores and blocks to the file named by RRZ_ARGS_OUT.
#include <cstdlib>
#include <fstream>
#include <string>

int main() {
    const char* out_path = std::getenv("RRZ_ARGS_OUT");
    if (out_path == nullptr) {
        return 2;
    }
    std::ifstream status("/proc/self/status");
    std::ofstream out(out_path);
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0 || line.rfind("SigBlk:", 0) == 0) {
            out << line << "\n";
        }
    }
    return out ? 0 : 3;
}
