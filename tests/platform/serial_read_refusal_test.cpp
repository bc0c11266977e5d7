// A serial read whose device reports input ready while read() keeps answering EAGAIN or EINTR
// (another reader took the bytes, a signal came) still ends at its time-out.
//
// Only the kernel decides when that happens, so this program stands in front of the C
// library's read(): on the one thread a test names, it refuses with the errno the test gives;
// every other call goes on to the next read() in line (the sanitizers' or the C library's).

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <future>

#include "platform/serial_device.h"
#include "support/pty_pair.h"

using namespace std::chrono_literals;

namespace {

std::atomic<pid_t> refusingThread{0};
std::atomic<int> refusal{0};

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count) {
    using ReadFunction = ssize_t (*)(int, void*, size_t);
    static const auto next = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    const int refused = refusal.load();
    if (refused != 0 && gettid() == refusingThread.load()) {
        errno = refused;
        return -1;
    }
    return next(fd, buffer, count);
}

namespace {

TEST(SerialDeviceRead, InputThatReadsAsNothingEndsTheWaitOnTime) {
    for (const int error : {EAGAIN, EINTR}) {
        SCOPED_TRACE(error);
        PtyPair pty;
        platform::SerialDevice device;
        ASSERT_EQ(device.Open(pty.SlavePath()), 0);
        ASSERT_EQ(device.Configure(19200, false), 0);
        pty.Send({0x55});  // poll() reports it from now on

        auto reading = std::async(std::launch::async, [&] {
            refusingThread = gettid();
            refusal = error;
            uint8_t byte = 0;
            int failure = 0;
            return device.ReadAvailable(&byte, 1, 200, nullptr, failure);
        });
        const bool inTime = reading.wait_for(3s) == std::future_status::ready;
        refusal = 0;  // lets a read that spun past its time-out take the byte and return
        EXPECT_TRUE(inTime) << "the read went on past its time-out";
        EXPECT_EQ(reading.get(), inTime ? 0u : 1u);
    }
}

}  // namespace
