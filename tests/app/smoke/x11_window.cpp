// Test tool: waits until a window with the given title is on an X display and asks it to
// close the way a window manager does (WM_DELETE_WINDOW), or with "destroy" destroys it outright
// as the X server does when a window is forced away. Exit code 0 when the request was sent, 1
// when no such window appeared in time, 2 on a usage or display error. A size picks one window of
// several with the same title: Qt gives a window without a title of its own the application's
// name, so the program's wait box carries the main window's title and differs only in size.
//
//   lorvenix_x11_window TITLE TIMEOUT_MS [WIDTHxHEIGHT] [destroy]

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string WindowTitle(Display* display, Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    std::string title;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
            Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// The size a window must have; 0 by 0 takes any.
struct Size {
    unsigned width = 0, height = 0;
};

bool Fits(const XWindowAttributes& attributes, Size size) {
    return size.width == 0 ||
           (static_cast<unsigned>(attributes.width) == size.width &&
            static_cast<unsigned>(attributes.height) == size.height);
}

// A viewable window with the title and size, searched through the whole tree; None when there is
// none.
Window FindWindow(Display* display, Window parent, const std::string& title, Size size) {
    Window root, parentOfParent, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOfParent, &children, &count)) return None;
    Window found = None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            Fits(attributes, size) && WindowTitle(display, children[i]) == title)
            found = children[i];
        else
            found = FindWindow(display, children[i], title, size);
    }
    if (children) XFree(children);
    return found;
}

void AskToClose(Display* display, Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace

int main(int argc, char** argv) {
    bool destroy = false;
    Size size;
    bool usable = argc >= 3 && argc <= 5;
    for (int i = 3; usable && i < argc; ++i) {
        const std::string option = argv[i];
        char rest = 0;
        if (option == "destroy" && !destroy)
            destroy = true;
        else if (size.width != 0 || std::sscanf(argv[i], "%ux%u%c", &size.width, &size.height, &rest) != 2 ||
                 size.width == 0 || size.height == 0)
            usable = false;
    }
    if (!usable) {
        std::fprintf(stderr, "usage: %s TITLE TIMEOUT_MS [WIDTHxHEIGHT] [destroy]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    const std::string title = argv[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::atol(argv[2]));
    Window window = None;
    while ((window = FindWindow(display, DefaultRootWindow(display), title, size)) == None &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (window == None) {
        std::fprintf(stderr, "no window titled %s appeared\n", title.c_str());
        XCloseDisplay(display);
        return 1;
    }
    if (destroy) {
        XDestroyWindow(display, window);
        XSync(display, False);
    } else {
        AskToClose(display, window);
    }
    XCloseDisplay(display);
    return 0;
}
