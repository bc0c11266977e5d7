// Test tool: prints the colour of one pixel of the X screen as "R G B" (0 to 255 each), so that
// a test can see what is drawn inside a window whose parts X does not know as windows of their
// own, such as a child window in the program's working area. Exit code 0, or 2 on a usage or
// display error.
//
//   lorvenix_x11_pixel X Y

#include "screen_area.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s X Y\n", argv[0]);
        return 2;
    }
    const ScreenArea pixel(std::atoi(argv[1]), std::atoi(argv[2]), 1, 1);
    if (!pixel.Read()) return 2;
    std::printf("%u %u %u\n", pixel.Red(0, 0), pixel.Green(0, 0), pixel.Blue(0, 0));
    return 0;
}
