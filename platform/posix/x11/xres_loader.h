// libXRes, loaded at run time as libX11 is: the X server's own record of which process made a
// window (X-Resource 1.2). Where the library is missing, a window's owner is told by what the
// window says of itself (_NET_WM_PID). The X-Resource header gives the types only; every call
// goes through the function table below.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

namespace platform::posix::x11 {

// The X-Resource functions the window watch calls: X(field, XResName). The one list gives both
// the table's fields and their look-up.
#define RRZ_XRES_FUNCTIONS(X)                                                                      \
    X(query_extension, XResQueryExtension)                                                         \
    X(query_version, XResQueryVersion)                                                             \
    X(query_client_ids, XResQueryClientIds)                                                        \
    X(get_client_pid, XResGetClientPid)                                                            \
    X(client_ids_destroy, XResClientIdsDestroy)

struct XResFunctions {
#define RRZ_XRES_FIELD(field, name) decltype(&::name) field;
    RRZ_XRES_FUNCTIONS(RRZ_XRES_FIELD)
#undef RRZ_XRES_FIELD
};

// The process's libXRes, "libXRes.so.1", loaded at the first call and kept for the process's
// life; null when it can't be loaded or lacks a function of the table.
const XResFunctions* xres();

} // namespace platform::posix::x11
