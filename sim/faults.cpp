/*
 * A mutex-guarded FIFO of faults: tests push from their thread, and the session pops one per
 * exchange.
 */
#include "sim/faults.h"

namespace sim {

void FaultPlan::Push(const Fault& fault, int times) {
    std::lock_guard<std::mutex> guard(lock_);
    for (int i = 0; i < times; ++i) faults_.push_back(fault);
}

Fault FaultPlan::NextForExchange() {
    std::lock_guard<std::mutex> guard(lock_);
    // An empty plan is a fault-free exchange, not a wait. Push with times of 0 or less adds
    // nothing.
    if (faults_.empty()) return Fault::None();
    Fault fault = faults_.front();
    faults_.pop_front();
    return fault;
}

size_t FaultPlan::Pending() const {
    std::lock_guard<std::mutex> guard(lock_);
    return faults_.size();
}

void FaultPlan::Clear() {
    std::lock_guard<std::mutex> guard(lock_);
    faults_.clear();
}

}  // namespace sim
