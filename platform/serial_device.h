#pragma once
// A serial device on termios, the stand-in for the system's COM ports: opened exclusively,
// raw 8N1 at the speed asked for, optional RTS/CTS flow control, DTR and RTS control, the modem
// status lines, and reads and writes bounded in time that a stop flag ends early.
//
// Failures are returned as errno values. A pseudo-terminal has no DTR, RTS or modem status
// lines: those calls fail on it, and callers must treat that as harmless.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Modem status bits, numbered as the rest of the program knows them.
constexpr unsigned kSerialCts = 0x10;
constexpr unsigned kSerialDsr = 0x20;
constexpr unsigned kSerialRing = 0x40;
constexpr unsigned kSerialCarrier = 0x80;

// The device file behind a port name: "COMn" (any letter case, n from 1 without leading zeros)
// is /dev/ttyS(n-1), a name that begins with "/" is the path itself. Any other name has no
// device: "".
std::string SerialDevicePath(const std::string& portName);

class SerialDevice {
public:
    enum class ReadOutcome { Byte, Nothing, Failed };

    SerialDevice() = default;
    ~SerialDevice() { Close(); }
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;

    // Opens the port for reading and writing, kept from every other user. Returns 0 or the
    // errno: ENOENT for a name that has no device, EBUSY when someone else holds it.
    int Open(const std::string& portName);
    // Raw 8 data bits, no parity, one stop bit at `baud` bit/s (speeds without a termios
    // constant too, where the driver can), RTS/CTS flow control when `hwFlow`. 0 or the errno.
    int Configure(unsigned baud, bool hwFlow);
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    int SetDtr(bool on) { return SetModemLine(kDtr, on); }
    int SetRts(bool on) { return SetModemLine(kRts, on); }
    // The modem status bits above; false when the device has no status lines or is not open.
    bool GetModemStatus(unsigned& status) const;
    // Throws away whatever waits in the driver, in both directions. 0 or the errno.
    int Flush();

    // Waits up to waitMs for input, then takes what is waiting, up to `max` bytes, in one read:
    // a block that already waits costs one poll and one read, not two calls a byte. Returns how
    // many bytes came; 0 when none came within the time, when `stop` was set (looked at within
    // kStopCheckMs) or on failure, which alone leaves `error` other than 0 (the errno).
    size_t ReadAvailable(uint8_t* buffer, size_t max, int waitMs, const std::atomic<bool>* stop, int& error);
    // Waits up to timeoutMs for one byte. A set `stop` ends the wait within kStopCheckMs with
    // Nothing. On Failed, `error` holds the errno.
    ReadOutcome ReadByte(uint8_t& byte, int timeoutMs, const std::atomic<bool>* stop, int& error);
    // Writes the bytes within timeoutMs; returns how many went out. A set `stop` ends it early.
    size_t Write(const uint8_t* data, size_t count, int timeoutMs, const std::atomic<bool>* stop);

    // How often a waiting read or write looks at the stop flag.
    static constexpr int kStopCheckMs = 50;

private:
    enum ModemLine { kDtr, kRts };
    int SetModemLine(ModemLine line, bool on);

    int fd_ = -1;
    std::string path_;
};

// Test seam: a pseudo-terminal has no modem status lines, so tests set the bits that
// GetModemStatus reports for a device path here. Only tests call these.
void SetModemStatusOverride(const std::string& devicePath, unsigned bits);
void ClearModemStatusOverride(const std::string& devicePath);

// Test seam: how many system calls (polls and reads) the serial reads of the calling thread
// have made so far, so that tests can see waiting input taken in blocks.
uint64_t SerialReadSystemCallsOnThisThread();

}  // namespace platform
