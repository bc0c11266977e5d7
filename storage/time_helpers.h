#pragma once
// The current local date and time and the hour of a time, read through the process-wide local
// clock (platform/local_clock.h), so that a test can set the hour.

#include "platform/local_clock.h"

platform::LocalTime NowDateTime();
// The hour of the current local time, 0 to 23.
int CurrentHour();
// The hour of the day of t, 0 to 23: 23:59:59 is 23, 12:00:00 is 12.
int HourOfDateTime(platform::LocalTime t);
