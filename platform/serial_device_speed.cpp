/*
 * Sets a tty's speed by number via termios2: read the settings, mark both speeds custom, write
 * them back.
 */
#include "platform/serial_device_speed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <cerrno>

namespace platform {

int SetSerialSpeedByNumber(int fd, unsigned baud) {
    termios2 settings{};
    if (ioctl(fd, TCGETS2, &settings) != 0) return errno;
    // Clear both speed fields, so BOTHER picks c_ispeed and c_ospeed.
    settings.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    settings.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    settings.c_ispeed = baud;
    settings.c_ospeed = baud;
    if (ioctl(fd, TCSETS2, &settings) != 0) return errno;
    return 0;
}

}  // namespace platform
