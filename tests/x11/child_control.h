// The file protocol by which the X11 tests steer their child programs: files created in
// the directory named by RRZ_X11_CHILD_DIR. Every wait gives up after a minute, so a
// failed test can't leave a child behind for long.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>

class ChildControl {
  public:
    // False (with a message) when RRZ_X11_CHILD_DIR is not set.
    bool open() {
        const char* dir = std::getenv("RRZ_X11_CHILD_DIR");
        if (dir == nullptr) {
            std::fprintf(stderr, "test child: RRZ_X11_CHILD_DIR is not set\n");
            return false;
        }
        dir_ = dir;
        std::ofstream(dir_ + "/runs", std::ios::app) << "run\n";
        return true;
    }
    bool exists(const std::string& name) const {
        struct stat info {};
        return ::stat((dir_ + "/" + name).c_str(), &info) == 0;
    }
    void create(const std::string& name) const { std::ofstream(dir_ + "/" + name) << "\n"; }
    bool wait_for(const std::string& name) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!exists(name)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

  private:
    std::string dir_;
};
