// libdbus, loaded at run time as Xlib is: the launcher links no D-Bus library, so it starts
// where libdbus-1 is missing and then only goes without the screen saver's hold. The header
// gives the types only; every call goes through the function table below.
#pragma once

#include <dbus/dbus.h>

#include <memory>

namespace platform::posix::screen_saver {

// The libdbus functions the hold calls: X(field, dbus_name). The one list gives both the
// table's fields and their look-up.
#define RRZ_DBUS_FUNCTIONS(X)                                                                      \
    X(error_init, dbus_error_init)                                                                 \
    X(error_free, dbus_error_free)                                                                 \
    X(error_is_set, dbus_error_is_set)                                                             \
    X(connection_open_private, dbus_connection_open_private)                                       \
    X(connection_set_exit_on_disconnect, dbus_connection_set_exit_on_disconnect)                   \
    X(connection_get_is_authenticated, dbus_connection_get_is_authenticated)                       \
    X(connection_read_write, dbus_connection_read_write)                                           \
    X(connection_close, dbus_connection_close)                                                     \
    X(connection_unref, dbus_connection_unref)                                                     \
    X(send_with_reply_and_block, dbus_connection_send_with_reply_and_block)                        \
    X(message_new_method_call, dbus_message_new_method_call)                                       \
    X(message_unref, dbus_message_unref)                                                           \
    X(message_append_args, dbus_message_append_args)                                               \
    X(message_get_args, dbus_message_get_args)                                                     \
    X(message_iter_init_append, dbus_message_iter_init_append)                                     \
    X(message_iter_append_basic, dbus_message_iter_append_basic)                                   \
    X(message_iter_open_container, dbus_message_iter_open_container)                               \
    X(message_iter_close_container, dbus_message_iter_close_container)

struct DbusFunctions {
#define RRZ_DBUS_FIELD(field, name) decltype(&::name) field;
    RRZ_DBUS_FUNCTIONS(RRZ_DBUS_FIELD)
#undef RRZ_DBUS_FIELD
};

// The process's libdbus, "libdbus-1.so.3", loaded at the first call and kept for the
// process's life; null when it can't be loaded or lacks a function of the table.
const DbusFunctions* dbus();

struct MessageUnref {
    const DbusFunctions* dbus;
    void operator()(DBusMessage* message) const { dbus->message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A DBusError that frees itself.
class Error {
  public:
    explicit Error(const DbusFunctions& dbus) : dbus_(dbus) { dbus_.error_init(&error_); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    ~Error() { dbus_.error_free(&error_); }

    DBusError* get() { return &error_; }
    bool is_set() const { return dbus_.error_is_set(&error_); }
    const char* name() const { return error_.name != nullptr ? error_.name : ""; }
    const char* message() const { return error_.message != nullptr ? error_.message : ""; }

  private:
    const DbusFunctions& dbus_;
    DBusError error_{};
};

} // namespace platform::posix::screen_saver
