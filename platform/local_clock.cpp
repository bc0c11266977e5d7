#include "platform/local_clock.h"

#include <atomic>
#include <ctime>

namespace platform {
namespace {

using namespace std::chrono;

// The calendar fields localtime_r gives, taken as they stand: the wall clock the user sees,
// with the time zone and summer time already applied by the C library. The second is the system
// clock's own: std::time reads a coarse clock that, in the first milliseconds of a second, still
// shows the second before.
class SystemLocalClock final : public LocalClock {
public:
    LocalTime Now() const override {
        const std::time_t now = system_clock::to_time_t(floor<seconds>(system_clock::now()));
        std::tm fields{};
        localtime_r(&now, &fields);
        const local_days day{year{fields.tm_year + 1900} / month(unsigned(fields.tm_mon + 1)) /
                             std::chrono::day(unsigned(fields.tm_mday))};
        return day + hours{fields.tm_hour} + minutes{fields.tm_min} + seconds{fields.tm_sec};
    }
};

const SystemLocalClock systemClock;
std::atomic<const LocalClock*> installed{&systemClock};

}  // namespace

void SetLocalClock(const LocalClock* clock) { installed.store(clock ? clock : &systemClock); }

LocalTime LocalNow() { return installed.load()->Now(); }

}  // namespace platform
