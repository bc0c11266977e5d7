// Test tool: prints the colour of one pixel of the X screen as "R G B" (0 to 255 each), so that
// a test can see what is drawn inside a window whose parts X does not know as windows of their
// own, such as a child window in the program's working area. Exit code 0, or 2 on a usage or
// display error.
//
//   lorvenix_x11_pixel X Y

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The share of a channel's mask a pixel holds, scaled to 0..255.
unsigned long Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    unsigned long shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    return ((pixel & mask) >> shift) * 255 / top;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s X Y\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) {
        std::fprintf(stderr, "no pixel at %d %d\n", x, y);
        XCloseDisplay(display);
        return 2;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    std::printf("%lu %lu %lu\n", Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                Channel(pixel, image->blue_mask));
    XDestroyImage(image);
    XCloseDisplay(display);
    return 0;
}
