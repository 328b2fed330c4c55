#include "visual-common/frame/progress.h"

#include <cmath>
#include <limits>

#include "visual-common/controls/input_guard.h"

namespace varkell::visual {

Progress::Progress() : pump_(pumpEventsRefusingInput) {}

void Progress::position(double x) {
    if (pump_) pump_();
    positionWithoutPump(x);
}

void Progress::positionWithoutPump(double x) {
    if (x == 0.0) {
        total_ = 0.0;
    } else if (x == 100.0) {
        total_ = 100.0;
    } else if (std::isfinite(x)) {
        total_ += x;
    }
    if (cell_ == nullptr) return;
    // The host clamps what it shows to 100; the cell only has to stay an integer.
    const double bounded = std::fmin(std::fmax(std::trunc(total_), 0.0),
                                     static_cast<double>(std::numeric_limits<int32_t>::max()));
    *cell_ = static_cast<int32_t>(bounded);
}

}  // namespace varkell::visual
