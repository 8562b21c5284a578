// Temporary directories and small file helpers for the tests of the Windows layer.
#pragma once

#include <string>

// A fresh directory under the user's temporary directory, removed with everything in it
// when the object ends. Paths are Windows paths without a trailing backslash.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    // `name` inside the directory.
    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  private:
    std::string path_;
};

// Writes `bytes` to `path` as they are (binary), replacing the file.
void write_bytes(const std::string& path, const std::string& bytes);

// The whole content of `path`, or nothing when it can't be read.
std::string read_bytes(const std::string& path);

bool file_exists(const std::string& path);

// `text` in double quotes, as one word of a command line (it holds no quote itself).
std::string quoted(const std::string& text);

// The path of the running test program.
std::string own_program_path();
