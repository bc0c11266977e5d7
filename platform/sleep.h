#pragma once
// A plain pause of the calling thread, the stand-in for the system's Sleep.

namespace platform {

// Returns after at least `ms` milliseconds; zero or less returns at once.
void SleepMs(int ms);

}  // namespace platform
