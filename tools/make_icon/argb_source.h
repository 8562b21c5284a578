// The icon as C++ source: ARGB pixels for the X11 window manager property _NET_WM_ICON.
#pragma once

#include "emblem.h"

#include <string>

// The text of icon_pixels.inc: ICON_WIDTH, ICON_HEIGHT and ICON_ARGB (0xAARRGGBB, rows
// from the top, every pixel opaque).
std::string argb_source(const IndexedImage& image);
