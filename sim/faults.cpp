/*
 * Implements the fault queue: every method locks the one mutex, push appends copies at the back,
 * and take and takeIf remove only the front plan, so plans are used in the order queued.
 */
#include "sim/faults.h"

namespace varkell::sim {

bool isTransportFault(Fault fault) {
    return fault == Fault::Noise || fault == Fault::Split || fault == Fault::Delay;
}

void FaultQueue::push(FaultPlan plan, int times) {
    std::lock_guard lock(mutex_);
    // A `times` of zero or less queues nothing.
    for (int i = 0; i < times; ++i) plans_.push_back(plan);
}

void FaultQueue::clear() {
    std::lock_guard lock(mutex_);
    plans_.clear();
}

std::optional<FaultPlan> FaultQueue::take() {
    return takeIf([](const FaultPlan&) { return true; });
}

std::optional<FaultPlan> FaultQueue::takeIf(
    const std::function<bool(const FaultPlan&)>& wanted) {
    std::lock_guard lock(mutex_);
    // A rejected front plan stays and blocks those behind it.
    if (plans_.empty() || !wanted(plans_.front())) return std::nullopt;
    FaultPlan plan = plans_.front();
    plans_.pop_front();
    return plan;
}

std::optional<FaultPlan> FaultQueue::peek() const {
    std::lock_guard lock(mutex_);
    if (plans_.empty()) return std::nullopt;
    return plans_.front();
}

bool FaultQueue::empty() const {
    std::lock_guard lock(mutex_);
    return plans_.empty();
}

}  // namespace varkell::sim
