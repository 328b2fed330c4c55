// The fault matrix of Device/MeterNr.so: every read and write export against
// the simulated NR210 through the staged Protocol/NRp.so and COMM/Cablink.so.

#include "platform/user_dialogs.h"
#include "tests/fault_matrix/nr_rows.h"

// The connection's message boxes get their default answers.
extern "C" __attribute__((visibility("default"))) int32_t varkell_user_dialog_hook(
    const VarkellDialogRequest* request) {
    // Each dialog the library raises gets the default answer carried in its request, so no test
    // waits for input.
    return request->defaultAnswer;
}

namespace varkell::faultmatrix::nr210 {
namespace {

const std::vector<NrRow>& rows() {
    // Built once on first use, in the order parameter, energy, program. Cases and test names refer
    // to rows by index into this table, so the order must stay the same between instantiation and
    // run.
    static const std::vector<NrRow> table = [] {
        std::vector<NrRow> all;
        for (auto group : {parameterRows, energyRows, programRows}) {
            for (NrRow& row : group()) all.push_back(std::move(row));
        }
        return all;
    }();
    return table;
}

const std::vector<QuietRow>& quietTable() {
    // Built once, and indexed by position from the quiet suite's Range and its test names.
    static const std::vector<QuietRow> table = quietRows();
    return table;
}

class MeterNrFaults : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string error;
        // A line that fails to start stops the test before any exchange and reports its error.
        ASSERT_TRUE(rig_.line.start(&error)) << error;
    }
    NrRig rig_;
};

// The parameter holds the row's index into rows() together with the settings runCase uses for this
// case.
TEST_P(MeterNrFaults, Export) { runCase(rig_, rows()[GetParam().row], GetParam()); }

INSTANTIATE_TEST_SUITE_P(Matrix, MeterNrFaults, ::testing::ValuesIn(casesOf(rows())),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return caseName(rows()[info.param.row].name, info.param);
                         });

class MeterNrQuiet : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(rig_.line.start(&error)) << error;
    }
    NrRig rig_;
};

TEST_P(MeterNrQuiet, AnswersWithoutARequest) { runQuiet(rig_, quietTable()[GetParam()]); }

// One test per quiet row, each named after its row.
INSTANTIATE_TEST_SUITE_P(Matrix, MeterNrQuiet, ::testing::Range<std::size_t>(0, quietTable().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return quietTable()[info.param].name;
                         });

}  // namespace
}  // namespace varkell::faultmatrix::nr210
