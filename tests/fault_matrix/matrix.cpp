/*
 * Turns the matrix's line faults into names, simulator fault plans and case keys. planFor supplies
 * the fault a case arms on its request, and caseKey builds the "<fault>_<position>" string that
 * rows use to look up known defects. caseName prefixes that key with the row name to name a test.
 */
#include "tests/fault_matrix/matrix.h"

namespace varkell::faultmatrix {

const char* faultName(LineFault fault) {
    switch (fault) {
        case LineFault::None:
            return "NoFault";
        case LineFault::Silence:
            return "Silence";
        case LineFault::BadCheck:
            return "BadCheck";
        case LineFault::Refusal:
            return "Refusal";
        case LineFault::ShortAnswer:
            return "ShortAnswer";
        case LineFault::Noise:
            return "Noise";
        case LineFault::Split:
            return "Split";
        case LineFault::Delay:
            return "Delay";
    }
    // Reached only for a value outside the enumerators, such as an integer cast to LineFault.
    return "Unknown";
}

const char* positionName(Position position) { return position == Position::First ? "First" : "Last"; }

std::optional<sim::FaultPlan> planFor(LineFault fault) {
    switch (fault) {
        case LineFault::None:
            return std::nullopt;
        case LineFault::Silence:
            return sim::FaultPlan{sim::Fault::Silence};
        case LineFault::BadCheck:
            return sim::FaultPlan{sim::Fault::BadCheck};
        case LineFault::Refusal:
            return sim::FaultPlan{sim::Fault::Refusal};
        case LineFault::ShortAnswer:
            return sim::FaultPlan{sim::Fault::ShortAnswer};
        case LineFault::Noise:
            return sim::FaultPlan{sim::Fault::Noise};
        case LineFault::Split:
            return sim::FaultPlan{sim::Fault::Split};
        case LineFault::Delay:
            // Only Delay carries a time: kLateAnswerMs, 500 * 3 / 2 = 750 ms, which is past the
            // 500 ms time-out.
            return sim::FaultPlan{sim::Fault::Delay, kLateAnswerMs};
    }
    return std::nullopt;
}

bool absorbedByTheLink(LineFault fault) {
    // A case with one of these faults expects the row's okCode and exactly the meter's value.
    return fault == LineFault::None || fault == LineFault::Noise || fault == LineFault::Split;
}

std::string caseKey(const Case& c) {
    // The fault-free case has no position, so its key is just "NoFault"; Silence at the last
    // request gives "Silence_Last".
    if (c.fault == LineFault::None) return faultName(c.fault);
    return std::string(faultName(c.fault)) + "_" + positionName(c.position);
}

std::string caseName(const std::string& rowName, const Case& c) { return rowName + "_" + caseKey(c); }

}  // namespace varkell::faultmatrix
