// A libXrandr.so.2 without any of RandR's functions: the launcher must go on without it.
extern "C" int rrz_fake_xrandr_marker() {
    return 0;
}
