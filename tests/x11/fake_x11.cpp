// A library named libX11.so.6 that holds none of Xlib's functions: put first on the
// library path, it stands for a system whose X library can't be used.
extern "C" int rerazoz_not_xlib() {
    return 0;
}
