// Test tool: counts the dark pixels ("ink") in a rectangle of the X screen and prints the count.
// A person tells an enabled button or check box from a disabled one by its black caption: a
// disabled caption is drawn grey, so its rectangle holds no ink. Exit code 0 with the count
// printed, 2 on a usage or display error.
//
//   lorvenix_x11_ink X Y WIDTH HEIGHT      (screen coordinates)

#include "screen_area.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Black text and the dark edges of its anti-aliasing; grey disabled text stays far above it.
constexpr unsigned kInkLevel = 0x60;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s X Y WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const int width = std::atoi(argv[3]), height = std::atoi(argv[4]);
    const ScreenArea area(std::atoi(argv[1]), std::atoi(argv[2]), width, height);
    if (!area.Read()) return 2;
    long ink = 0;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            if (area.Red(column, row) < kInkLevel && area.Green(column, row) < kInkLevel &&
                area.Blue(column, row) < kInkLevel)
                ++ink;
    std::printf("%ld\n", ink);
    return 0;
}
