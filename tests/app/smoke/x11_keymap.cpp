// Test tool: gives every letter of the text a key of its own on the X server's keyboard, the
// small letter without and the capital with Shift, as a Russian layout would. xdotool then
// types those letters with keys that stay put, rather than binding a spare key for a moment
// per letter, which a busy program may read after the binding has already moved on. Run it
// while the program is connected: the X server restores its first keyboard when its last
// client leaves, and the program reads the new keys before any key typed later. It also
// turns the keys' repeat off: on a busy machine a key may stay down for longer than the repeat
// delay between xdotool's press and release, and must still give one letter. Exit code 0, 1
// when the keyboard has no free key left, 2 on a usage or display error.
//
//   lorvenix_x11_keymap TEXT

#include <X11/Xlib.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The code points of the UTF-8 text.
std::vector<unsigned> CodePoints(const std::string& text) {
    std::vector<unsigned> points;
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        unsigned point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k)
            point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        points.push_back(point);
        i += size_t(extra) + 1;
    }
    return points;
}

// Cyrillic capitals and small letters pair up 0x410..0x42F with 0x430..0x44F, and
// 0x400..0x40F with 0x450..0x45F; other characters stand alone.
unsigned Small(unsigned point) {
    if (point >= 0x410 && point <= 0x42F) return point + 0x20;
    if (point >= 0x400 && point <= 0x40F) return point + 0x50;
    return point;
}
unsigned Capital(unsigned point) {
    if (point >= 0x430 && point <= 0x44F) return point - 0x20;
    if (point >= 0x450 && point <= 0x45F) return point - 0x50;
    return point;
}

// The keysym xdotool looks for when it types the character.
KeySym Sym(unsigned point) { return point < 0x100 ? KeySym(point) : KeySym(0x01000000 | point); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TEXT\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(display, &first, &last);
    KeySym* map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perKey);
    std::set<KeySym> present;
    std::vector<int> freeKeys;
    for (int key = first; key <= last; ++key) {
        bool empty = true;
        for (int level = 0; level < perKey; ++level) {
            const KeySym sym = map[(key - first) * perKey + level];
            if (sym != NoSymbol) {
                present.insert(sym);
                empty = false;
            }
        }
        if (empty) freeKeys.push_back(key);
    }
    XFree(map);

    int result = 0;
    size_t next = 0;
    for (const unsigned point : CodePoints(argv[1])) {
        if (point < 0x80 || present.count(Sym(point))) continue;
        if (next == freeKeys.size()) {
            std::fprintf(stderr, "no free key for U+%04X\n", point);
            result = 1;
            break;
        }
        KeySym syms[2] = {Sym(Small(point)), Sym(Capital(point))};
        XChangeKeyboardMapping(display, freeKeys[next++], 2, syms, 1);
        present.insert(syms[0]);
        present.insert(syms[1]);
    }
    XKeyboardControl control{};
    control.auto_repeat_mode = AutoRepeatModeOff;
    XChangeKeyboardControl(display, KBAutoRepeatMode, &control);
    XSync(display, False);
    XCloseDisplay(display);
    return result;
}
