// Test tool: counts the dark pixels ("ink") in a rectangle of the X screen and prints the count.
// A person tells an enabled button or check box from a disabled one by its black caption: a
// disabled caption is drawn grey, so its rectangle holds no ink. Exit code 0 with the count
// printed, 2 on a usage or display error.
//
//   lorvenix_x11_ink X Y WIDTH HEIGHT      (screen coordinates)

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Black text and the dark edges of its anti-aliasing; grey disabled text stays far above it.
constexpr unsigned kInkLevel = 0x60;

// One colour channel of a pixel as 0..255, from the visual's mask for it.
unsigned Channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long max = mask >> shift;
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / max);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const int x = std::atoi(argv[1]), y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XImage* image = width > 0 && height > 0
                        ? XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height), AllPlanes, ZPixmap)
                        : nullptr;
    if (!image) {
        std::fprintf(stderr, "cannot read %dx%d+%d+%d of the screen\n", width, height, x, y);
        XCloseDisplay(display);
        return 2;
    }
    long ink = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            if (Channel(pixel, image->red_mask) < kInkLevel && Channel(pixel, image->green_mask) < kInkLevel &&
                Channel(pixel, image->blue_mask) < kInkLevel)
                ++ink;
        }
    }
    XDestroyImage(image);
    XCloseDisplay(display);
    std::printf("%ld\n", ink);
    return 0;
}
