// libXdamage, loaded at run time as libX11 and libXrandr are: the launcher starts where it is
// missing, and then gives a child's window a short settle time instead of waiting for its
// first drawing. The DAMAGE header gives the types only; every call goes through the table.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace platform::posix::x11 {

// The DAMAGE functions the child window watch calls: X(field, XDamageName). The one list
// gives both the table's fields and their look-up.
#define RRZ_DAMAGE_FUNCTIONS(X)                                                                    \
    X(query_extension, XDamageQueryExtension)                                                      \
    X(query_version, XDamageQueryVersion)                                                          \
    X(create, XDamageCreate)                                                                       \
    X(destroy, XDamageDestroy)                                                                     \
    X(subtract, XDamageSubtract)

struct DamageFunctions {
#define RRZ_DAMAGE_FIELD(field, name) decltype(&::name) field;
    RRZ_DAMAGE_FUNCTIONS(RRZ_DAMAGE_FIELD)
#undef RRZ_DAMAGE_FIELD
};

// The process's libXdamage, "libXdamage.so.1", loaded at the first call and kept for the
// process's life; null when it can't be loaded or lacks a function of the table.
const DamageFunctions* damage();

// The event number of DamageNotify on this display, once the version is agreed with the server
// (as the extension asks before any other request); negative where the server lacks DAMAGE.
int damage_notify_event(const DamageFunctions& damage, Display* display);

} // namespace platform::posix::x11
