// Test tool: waits until a window with the given title is on an X display and asks it to
// close the way a window manager does (WM_DELETE_WINDOW), or with "destroy" destroys it outright
// as the X server does when a window is forced away. Exit code 0 when the request was sent, 1
// when no such window appeared in time, 2 on a usage or display error. A size picks one window of
// several with the same title: Qt gives a window without a title of its own the application's
// name, so the program's wait box carries the main window's title and differs only in size.
// With "offers-close" nothing is sent: the exit code is 0 when the window's Motif hints let a
// window manager offer a close (its close button, alt+F4), 3 when they forbid it.
//
//   lorvenix_x11_window TITLE TIMEOUT_MS [WIDTHxHEIGHT] [destroy|offers-close]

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

// The fields of _MOTIF_WM_HINTS that say which functions a window manager may offer.
constexpr unsigned long kMwmHintsFunctions = 1, kMwmFuncAll = 1, kMwmFuncClose = 32;
constexpr int kNoCloseOffered = 3;

// As the Motif window manager defines the hints: without the functions flag every function is
// offered; with it, the functions named, or with MWM_FUNC_ALL all but those named.
bool OffersClose(Display* display, Window window) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    bool offered = true;
    if (XGetWindowProperty(display, window, hints, 0, 5, False, AnyPropertyType, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        // Xlib hands items of format 32 over as longs.
        const auto* fields = reinterpret_cast<const unsigned long*>(data);
        if (format == 32 && count >= 2 && (fields[0] & kMwmHintsFunctions))
            offered = ((fields[1] & kMwmFuncAll) != 0) != ((fields[1] & kMwmFuncClose) != 0);
        XFree(data);
    }
    return offered;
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
    enum class Action { kClose, kDestroy, kOffersClose } action = Action::kClose;
    Size size;
    bool usable = argc >= 3 && argc <= 5;
    for (int i = 3; usable && i < argc; ++i) {
        const std::string option = argv[i];
        char rest = 0;
        if (option == "destroy" && action == Action::kClose)
            action = Action::kDestroy;
        else if (option == "offers-close" && action == Action::kClose)
            action = Action::kOffersClose;
        else if (size.width != 0 || std::sscanf(argv[i], "%ux%u%c", &size.width, &size.height, &rest) != 2 ||
                 size.width == 0 || size.height == 0)
            usable = false;
    }
    if (!usable) {
        std::fprintf(stderr, "usage: %s TITLE TIMEOUT_MS [WIDTHxHEIGHT] [destroy|offers-close]\n", argv[0]);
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
    int code = 0;
    switch (action) {
        case Action::kDestroy:
            XDestroyWindow(display, window);
            XSync(display, False);
            break;
        case Action::kOffersClose:
            if (!OffersClose(display, window)) code = kNoCloseOffered;
            break;
        case Action::kClose: AskToClose(display, window); break;
    }
    XCloseDisplay(display);
    return code;
}
