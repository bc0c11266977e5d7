#pragma once
// How a meter stores its values, and the texts the windows and files show for them. Integers
// lie most significant byte first; the device float is an exponent byte followed by the sign
// and fraction; dates are packed BCD; checked blocks end with a CRC-16/MODBUS, low byte first.
// Every function here is free of shared state and safe on any thread.
//
// Float texts are the runtime's general and fixed notations (platform/float_text.h) at 7
// significant digits, as the archive files print them: a tie at the last kept digit rounds away
// from zero, the decimal point is the user's separator and the C locale is never consulted.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum DeviceValueFormat : int {
    kFormatByte = 0,
    kFormatInt16 = 1,
    kFormatInt24 = 2,
    kFormatInt32 = 3,
    kFormatFlo24 = 4,
    kFormatFlo32 = 5,
};

// The four bytes from `bytes` as a little-endian word, the way a value's raw word is taken from
// a receive buffer; bytes beyond `available` count as zero so a value near a buffer's end never
// reads past it.
uint32_t LoadDeviceRaw(const uint8_t* bytes, size_t available);

// raw: the value's bytes in received order, the first in the low byte. For the float formats
// the result is the bit pattern of an IEEE-754 single. Unknown formats give 0.
uint32_t DecodeDeviceValue(uint32_t raw, int format);

// The exponent digits of a device float's text, as in the archive files.
constexpr int kDeviceFloatExponentDigits = 2;

// The text of a decoded value as the archive files print it; empty for unknown formats.
std::string FormatDeviceValue(uint32_t value, int format);

// The general notation at 7 significant digits (see above); anything not finite gives "0".
std::string FormatFloatGeneral(float value, int exponentDigits);

// The fixed format with `digits` decimals (0 to 18); zero, and anything not finite, give "0".
std::string FormatFloatFixed(int digits, float value);

// Packed BCD: high nibble tens, low nibble units; nibbles above 9 are taken as they come.
int BcdToInt(uint8_t value);

// CRC-16/MODBUS of `length` bytes.
uint16_t CalcCrc16(const uint8_t* data, size_t length);

// 0 when the last two of `length` bytes hold the CRC of the bytes before them, low byte
// first; 1 otherwise, also when there are fewer than two bytes.
int CalcCrc16Block(const uint8_t* buffer, int length);

// The device number: the bytes of the block up to its first zero byte or its end, unchanged.
std::string DeviceNumberText(const uint8_t* block, size_t length);

// The device number as the program holds it: DeviceNumberText read as code page 1251 and held
// as UTF-8. The one conversion of a number, so that its file names and what the windows show
// agree, and the files' header lines get the device's bytes back unchanged.
std::string DeviceNumberUtf8(const uint8_t* block, size_t length);

// Writes the text to the file as it is, adding nothing; true when every byte went out.
bool PutString(const std::string& text, std::FILE* file);
