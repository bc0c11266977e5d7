#pragma once
// Line speeds that have no termios constant (250000 bit/s, say) are set through the kernel's
// termios2 interface. Its header clashes with <termios.h>, so it lives in a unit of its own.

namespace platform {

// Sets input and output speed of the open tty `fd` to `baud` bit/s. Returns 0 or the errno.
int SetSerialSpeedByNumber(int fd, unsigned baud);

}  // namespace platform
