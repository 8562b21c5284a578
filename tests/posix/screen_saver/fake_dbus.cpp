// A libdbus-1.so.3 without any of libdbus's functions: the launcher must go on without it.
extern "C" int rrz_fake_dbus_marker() {
    return 0;
}
