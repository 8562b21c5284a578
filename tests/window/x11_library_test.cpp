// Loading Xlib at run time: all or nothing.
// gtest first: Xlib's headers define macros (None, Bool) that gtest's would trip over.
#include <gtest/gtest.h>

#include "missing_package.h"
#include "xlib_loader.h"

#include <dlfcn.h>

namespace {

TEST(X11Library, IsUnusableWithoutTheLibraryOrWithAnyFunctionMissing) {
    EXPECT_FALSE(platform::posix::x11::Library("libno-such-x-library.so.6").usable());
    // A real library, but not Xlib: its first look-up already fails.
    EXPECT_FALSE(platform::posix::x11::Library("libm.so.6").usable());
    EXPECT_EQ(platform::posix::x11::Library("libm.so.6").functions().open_display, nullptr);
}

TEST(X11Library, FindsEveryFunctionInTheSystemLibrary) {
    if (void* probe = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL)) {
        ::dlclose(probe);
    } else {
        SKIP_FOR_MISSING_PACKAGE("libX11.so.6", "libx11-6");
    }
    const platform::posix::x11::Library library("libX11.so.6");
    ASSERT_TRUE(library.usable());
    // The last function of the table: found only when all before it were.
    EXPECT_NE(library.functions().utf8_draw_string, nullptr);
    EXPECT_NE(platform::posix::x11::xlib(), nullptr);
}

} // namespace
