/*
 * Reads the local time and takes the hour out of a time.
 */
#include "storage/time_helpers.h"

#include <chrono>

platform::LocalTime NowDateTime() { return platform::LocalNow(); }

int CurrentHour() { return HourOfDateTime(NowDateTime()); }

int HourOfDateTime(platform::LocalTime t) {
    using namespace std::chrono;
    // The time minus the start of its day, cut down to whole hours.
    return static_cast<int>(duration_cast<hours>(t - floor<days>(t)).count());
}
