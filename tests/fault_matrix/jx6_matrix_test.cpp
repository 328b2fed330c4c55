// The fault matrix of Device/JXbu_6.so: every read and write export against
// the simulated JX6 meter through the staged Protocol/NRp.so and
// COMM/Cablink.so.

#include "tests/fault_matrix/jx6_rows.h"

namespace varkell::faultmatrix::jx6 {
namespace {

// Built once, on the first call, by moving every row of the three groups into one vector in the
// order settings, energy, program. A Case refers to its row by index into this vector, so the
// instantiation below and the test body must both see this same order.
const std::vector<JxRow>& rows() {
    static const std::vector<JxRow> table = [] {
        std::vector<JxRow> all;
        for (auto group : {settingsRows, energyRows, programRows}) {
            for (JxRow& row : group()) all.push_back(std::move(row));
        }
        return all;
    }();
    return table;
}

const std::vector<QuietRow>& quietTable() {
    static const std::vector<QuietRow> table = quietRows();
    return table;
}

class Jxbu6Faults : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(rig_.line.start(&error)) << error;
        // Published through lineProgramFolder for row code that runs during the case, such as the
        // merged journal row, which places its cache file under this folder; the quiet fixture
        // does not set it.
        lineProgramFolder() = rig_.line.programFolder();
    }
    Jx6Rig rig_;
};

TEST_P(Jxbu6Faults, Export) { runCase(rig_, rows()[GetParam().row], GetParam()); }

INSTANTIATE_TEST_SUITE_P(Matrix, Jxbu6Faults, ::testing::ValuesIn(casesOf(rows())),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return caseName(rows()[info.param.row].name, info.param);
                         });

class Jxbu6Quiet : public ::testing::TestWithParam<std::size_t> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(rig_.line.start(&error)) << error;
    }
    Jx6Rig rig_;
};

TEST_P(Jxbu6Quiet, AnswersWithoutARequest) { runQuiet(rig_, quietTable()[GetParam()]); }

// Each quiet row's name becomes its test name, so the names must be unique.
INSTANTIATE_TEST_SUITE_P(Matrix, Jxbu6Quiet, ::testing::Range<std::size_t>(0, quietTable().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return quietTable()[info.param].name;
                         });

}  // namespace
}  // namespace varkell::faultmatrix::jx6
