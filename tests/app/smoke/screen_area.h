// The test tools' view of the X screen: one rectangle of it read as an image, and the colour of
// its pixels as 0..255 per channel, whatever the visual's masks.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

// The rectangle's pixels; says on stderr why when the display or the rectangle cannot be read.
class ScreenArea {
public:
    ScreenArea(int x, int y, int width, int height) : display_(XOpenDisplay(nullptr)) {
        if (!display_) {
            std::fprintf(stderr, "no X display\n");
            return;
        }
        if (width > 0 && height > 0)
            image_ = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                               static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image_) std::fprintf(stderr, "cannot read %dx%d+%d+%d of the screen\n", width, height, x, y);
    }
    ~ScreenArea() {
        if (image_) XDestroyImage(image_);
        if (display_) XCloseDisplay(display_);
    }
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    bool Read() const { return image_ != nullptr; }
    unsigned Red(int column, int row) const { return Channel(column, row, image_->red_mask); }
    unsigned Green(int column, int row) const { return Channel(column, row, image_->green_mask); }
    unsigned Blue(int column, int row) const { return Channel(column, row, image_->blue_mask); }

private:
    // The share of the channel's mask the pixel holds, scaled to 0..255.
    unsigned Channel(int column, int row, unsigned long mask) const {
        if (mask == 0) return 0;
        int shift = 0;
        while (((mask >> shift) & 1) == 0) ++shift;
        const unsigned long pixel = XGetPixel(image_, column, row);
        return static_cast<unsigned>(((pixel & mask) >> shift) * 255 / (mask >> shift));
    }

    Display* display_;
    XImage* image_ = nullptr;
};
