#pragma once
// The stem of every file name written for a device. The device number comes from the device
// and may hold anything; the windows and the files' header lines show it as it is, but as a
// file name it must stay one plain name in the program's folder. The mapping:
//
// - printable ASCII stays as it is, except '/', '\\', '%' and '~', and a '.' in first place;
// - valid UTF-8 characters from U+00A0 up stay as they are;
// - every other byte (control characters, C1 controls, bytes of invalid UTF-8 and the
//   characters above) becomes '%' and two upper-case hexadecimal digits;
// - a result longer than kMaxDeviceFileStemBytes keeps its first whole characters up to
//   kMaxDeviceFileStemBytes - 9 bytes, then '~' and eight hexadecimal digits of a hash of the
//   whole number, so that long numbers differing only at the end keep apart.
//
// So a plain number such as "12345" stays unchanged, distinct numbers of normal length give
// distinct stems, and no stem holds a path separator, a control character or invalid UTF-8,
// or is "." or "..". An empty number gives an empty stem (the names are then bare suffixes).

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::size_t kMaxDeviceFileStemBytes = 128;

std::string DeviceFileStem(std::string_view deviceNumber);
