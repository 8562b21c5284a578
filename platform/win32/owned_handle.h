// Owners for the Win32 handles of the platform layer, so that no error path can leak one.
#pragma once

#include <windows.h>

#include <utility>

namespace platform::win32 {

// How to tell an open kernel object (process, thread, file) and how to close it.
struct KernelHandle {
    using type = HANDLE;
    // CreateFileA reports failure as INVALID_HANDLE_VALUE, most other calls as null.
    static bool is_open(HANDLE handle) {
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    }
    static void close(HANDLE handle) { CloseHandle(handle); }
};

// The same for an open registry key.
struct RegistryKey {
    using type = HKEY;
    static bool is_open(HKEY key) { return key != nullptr; }
    static void close(HKEY key) { RegCloseKey(key); }
};

// Owns one handle and closes it at the end of its life, or earlier through reset().
template <typename Kind> class Owned {
  public:
    using handle_type = typename Kind::type;

    Owned() = default;
    explicit Owned(handle_type handle) : handle_(handle) {}
    ~Owned() { reset(); }

    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    Owned(Owned&& other) noexcept : handle_(std::exchange(other.handle_, handle_type{})) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) {
            reset();
            handle_ = std::exchange(other.handle_, handle_type{});
        }
        return *this;
    }

    handle_type get() const { return handle_; }
    bool is_open() const { return Kind::is_open(handle_); }

    // Closes the handle now; an owner that holds none does nothing.
    void reset() {
        if (Kind::is_open(handle_)) {
            Kind::close(handle_);
        }
        handle_ = handle_type{};
    }

  private:
    handle_type handle_{};
};

using OwnedHandle = Owned<KernelHandle>;
using OwnedKey = Owned<RegistryKey>;

} // namespace platform::win32
