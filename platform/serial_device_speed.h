#pragma once
// Line speeds that have no termios constant (250000 bit/s, say) are set through the kernel's
// termios2 interface. Its header clashes with <termios.h>, so it lives in a unit of its own.

namespace platform {

// Every speed from this one up can be set on a line: by its termios constant, else through
// termios2 (the driver takes the nearest rate it can make). 0 would hang the line up.
inline constexpr int kLowestSerialSpeed = 1;

// Sets input and output speed of the open tty `fd` to `baud` bit/s. Returns 0 or the errno.
int SetSerialSpeedByNumber(int fd, unsigned baud);

}  // namespace platform
