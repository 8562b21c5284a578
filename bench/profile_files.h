// The profile files the engine benchmarks read and write: the menu-system section first,
// then plain sections of filler keys, then the campaign section last, so that the first
// key and the last key of the file are both keys the launcher really reads.
#pragma once

#include <cstddef>
#include <string>

inline constexpr const char* FIRST_SECTION = "MenuSystem";
inline constexpr const char* FIRST_KEY = "Call_to";
inline constexpr const char* FIRST_VALUE = "Start";
inline constexpr const char* LAST_SECTION = "Campaign";
inline constexpr const char* LAST_KEY = "Variation";
inline constexpr const char* LAST_VALUE = "2";

// The text of such a file of about `size` bytes (at least the two real sections), with
// CR LF line breaks as Windows writes them. The same size gives the same text.
std::string profile_text(std::size_t size);

// A directory of its own for the files of one benchmark run, removed with the object.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !path_.empty(); }
    // Writes `text` to `name` in the directory; returns its path, or "" on failure.
    std::string write(const std::string& name, const std::string& text) const;

  private:
    std::string path_;
};
