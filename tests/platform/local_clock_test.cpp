// The system's local clock shows the wall time of the time zone in force.

#include "platform/local_clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

using namespace std::chrono;

// Sets TZ for the test and restores it after.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (old_)
            setenv("TZ", old_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> old_;
};

TEST(LocalClock, TheSystemClockShowsTheWallTimeOfTheZone) {
    // POSIX zones without a database: UTC, three hours east, and five and a half hours east.
    const std::pair<const char*, minutes> zones[] = {{"UTC0", minutes{0}}, {"MSK-3", hours{3}}, {"IST-5:30", minutes{330}}};
    for (const auto& [zone, offset] : zones) {
        TimeZone tz(zone);
        const auto before = floor<seconds>(system_clock::now());
        const platform::LocalTime local = platform::LocalNow();
        const auto after = ceil<seconds>(system_clock::now());
        const auto asUtc = local.time_since_epoch() - offset;
        EXPECT_GE(asUtc, before.time_since_epoch()) << zone;
        EXPECT_LE(asUtc, after.time_since_epoch()) << zone;
    }
}

class StoppedClock final : public platform::LocalClock {
public:
    platform::LocalTime Now() const override { return platform::LocalTime{seconds{1234567}}; }
};

TEST(LocalClock, AnInstalledClockReplacesTheSystemOneUntilRemoved) {
    StoppedClock stopped;
    platform::SetLocalClock(&stopped);
    EXPECT_EQ(platform::LocalNow().time_since_epoch(), seconds{1234567});
    platform::SetLocalClock(nullptr);
    EXPECT_GT(platform::LocalNow().time_since_epoch(), seconds{1234567});
}

}  // namespace
