#pragma once
// Short waits for the simulated device, so that a test never sits out its default patience
// when the program goes quiet on purpose.

#include <chrono>

#include "sim/simulator.h"

inline sim::SimulatorOptions Patience(std::chrono::milliseconds byteTimeout = std::chrono::milliseconds(500),
                                      sim::Pacing pacing = {}) {
    sim::SimulatorOptions options;
    options.byteTimeout = byteTimeout;
    options.pacing = pacing;
    return options;
}
