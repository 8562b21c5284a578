// A file descriptor that closes itself: no error path in the platform layer can leak one.
#pragma once

#include <unistd.h>

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    // The descriptor, negative when the open it came from failed.
    int get() const { return fd_; }

  private:
    int fd_;
};
