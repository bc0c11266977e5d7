#pragma once
// The text form of a simulated line's devices, for the program lorvenix_sim_device and for
// people who try the reader without equipment. One statement a line; "#" begins a comment.
// Scalars are decimal or hexadecimal with "0x"; byte lists are dumps.
//
//   device JW                      begins a device; the rest of the line names its series
//   gateway 5                      its number behind a gateway (1 to 255); absent: on the line itself
//   wake dd                        its answer to the wake byte: 08 (the default) or dd
//   number 12345                   the device number, the rest of the line as it stands
//   ident 0x00000108 0x80000100    identification value 1 and, when given, word 2
//   archiver 0x0102 1 1300         the archiver: version, hour-archive flag byte, and optionally
//                                  the period of its announcements in milliseconds
//   memory 0x40 0x68 0x0001 = 30 12 bcd:24 u16:258 f24:1.5
//                                  bytes from a cell on: device type, device address and the
//                                  cell as sent on the wire, then the bytes
//   archive 0x05 twopart           an archive: its command and block format (8bit, twopart,
//                                  16bit); the records follow, newest first
//   record 15 06 10 24 f32:1.5 | 01 02
//                                  one record; "|" separates the second part of a two-part one
//
// A byte list holds two-digit hexadecimal bytes and coded values: u8, u16, u24, u32 (most
// significant byte first), f24, f32 (the meter's float) and bcd (one packed byte), each
// written as code:value.

#include <string>
#include <vector>

#include "sim/device_description.h"

namespace sim {

struct DescriptionFile {
    std::vector<DeviceDescription> devices;
    std::string error;  // "line N: what is wrong", empty when the text was read whole
    int errorLine = 0;
};

DescriptionFile ParseDescription(const std::string& text);
DescriptionFile LoadDescriptionFile(const std::string& path);

}  // namespace sim
