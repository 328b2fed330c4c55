#pragma once
// The host's progress bar as the pages drive it: 0 starts an operation, 100
// ends it, any other value is one step added to the running total. Every
// call first lets the window paint (user input stays refused).

#include <cstdint>
#include <functional>

namespace varkell::visual {

class Progress {
public:
    using Pump = std::function<void()>;
    // The default pump is pumpEventsRefusingInput.
    Progress();
    explicit Progress(Pump pump) : pump_(std::move(pump)) {}

    // The host's ProgressPercent cell; null writes nowhere.
    void setCell(int32_t* cell) { cell_ = cell; }
    void position(double x);
    // The same step without letting events in, for operations that the event
    // loop itself drives one step per turn.
    void positionWithoutPump(double x);
    // Ends an operation that failed or was given up: the bar goes back to 0
    // at once (no event pump, so it may run inside any handler).
    void abandon() { positionWithoutPump(0.0); }
    double total() const { return total_; }
    void reset() { total_ = 0.0; }

private:
    Pump pump_;
    int32_t* cell_ = nullptr;
    double total_ = 0.0;
};

}  // namespace varkell::visual
