// Xft and fontconfig, loaded at run time as Xlib is: where either is missing (or has no font
// to give), the boxes draw in the X server's own fonts. The headers give the types only;
// every call goes through the function tables below.
#pragma once

#include <X11/Xft/Xft.h>
#include <fontconfig/fontconfig.h>

namespace platform::posix::x11 {

// The Xft functions the box fonts call: X(field, XftName), one list for the fields and their
// look-up. XRenderQueryExtension is libXrender's, which libXft loads.
#define RRZ_XFT_FUNCTIONS(X)                                                                       \
    X(render_query_extension, XRenderQueryExtension)                                               \
    X(font_match, XftFontMatch)                                                                    \
    X(font_open_pattern, XftFontOpenPattern)                                                       \
    X(font_close, XftFontClose)                                                                    \
    X(text_extents_utf8, XftTextExtentsUtf8)                                                       \
    X(draw_create, XftDrawCreate)                                                                  \
    X(draw_change, XftDrawChange)                                                                  \
    X(draw_destroy, XftDrawDestroy)                                                                \
    X(draw_string_utf8, XftDrawStringUtf8)

// The fontconfig functions: the pattern asked for, and what the match names for the trace.
#define RRZ_FONTCONFIG_FUNCTIONS(X)                                                                \
    X(name_parse, FcNameParse)                                                                     \
    X(pattern_add_double, FcPatternAddDouble)                                                      \
    X(pattern_get_string, FcPatternGetString)                                                      \
    X(pattern_destroy, FcPatternDestroy)

struct XftFunctions {
#define RRZ_XFT_FIELD(field, name) decltype(&::name) field;
    RRZ_XFT_FUNCTIONS(RRZ_XFT_FIELD)
#undef RRZ_XFT_FIELD
};

struct FontconfigFunctions {
#define RRZ_FONTCONFIG_FIELD(field, name) decltype(&::name) field;
    RRZ_FONTCONFIG_FUNCTIONS(RRZ_FONTCONFIG_FIELD)
#undef RRZ_FONTCONFIG_FIELD
};

// libXft and libfontconfig with both tables, usable only when both load whole.
class FontLibraries {
  public:
    // Loads `fontconfig_soname` and `xft_soname` and looks up every function of both
    // tables; check usable().
    FontLibraries(const char* xft_soname, const char* fontconfig_soname);
    FontLibraries(const FontLibraries&) = delete;
    FontLibraries& operator=(const FontLibraries&) = delete;
    ~FontLibraries();

    bool usable() const { return usable_; }
    const XftFunctions& xft() const { return xft_; }
    const FontconfigFunctions& fontconfig() const { return fontconfig_; }

  private:
    void* xft_handle_ = nullptr;
    void* fontconfig_handle_ = nullptr;
    bool usable_ = false;
    XftFunctions xft_{};
    FontconfigFunctions fontconfig_{};
};

inline constexpr const char* XFT_SONAME = "libXft.so.2";
inline constexpr const char* FONTCONFIG_SONAME = "libfontconfig.so.1";

// The process's Xft and fontconfig, loaded at the first call and kept for the process's life;
// null when they can't be loaded.
const FontLibraries* font_libraries();

} // namespace platform::posix::x11
