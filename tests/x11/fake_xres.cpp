// A library named libXRes.so.1 that holds none of the X-Resource functions: put first on the
// library path, it stands for a system without the library, where a window's owner is told by
// _NET_WM_PID alone.
extern "C" int rerazoz_not_xres() {
    return 0;
}
