/*
 * Turns a plug-in's report block into a ReportInput the library owns. checkBlock rejects an
 * out-of-range kind, target, column count or row count, and rows with no cell table; refuse hands
 * the reason back through the optional refusal pointer. readReportBlock then copies the scalar
 * fields and converts the CP1251 texts to UTF-8. It reads the cell table as RowCount fixed-size
 * rows of ColumnCount cells each.
 */
#include "outside/report/report_input.h"

#include <cstring>

#include "platform/bounded_text.h"
#include "platform/cp1251.h"

namespace varkell::report {

namespace {

std::string shortText(const uint8_t* slot) {
    return platform::cp1251ToUtf8(platform::shortStringText(slot, kReportTextSize));
}

std::string fieldText(const char* field, std::size_t size) {
    // A text without its NUL ends at the field: a cell holds at most 255 characters.
    return platform::cp1251ToUtf8(platform::fieldText(field, size - 1));
}

// Always returns false, so a check can fail and report its reason in one return statement.
bool refuse(std::string* refusal, const char* reason) {
    if (refusal) *refusal = reason;
    return false;
}

// All checks run before any copying, so a bad count never sizes a vector or an offset into Cells.
bool checkBlock(const TReportMeter& block, std::string* refusal) {
    if (block.ReportKind < 0 || block.ReportKind >= kReportKindCount) return refuse(refusal, "unknown report kind");
    if (block.OutputTarget > static_cast<uint8_t>(ReportTarget::Excel)) return refuse(refusal, "unknown output target");
    if (block.ColumnCount < 0 || block.ColumnCount > static_cast<int32_t>(kReportColumns)) {
        return refuse(refusal, "column count out of range");
    }
    if (block.RowCount < 0 || block.RowCount > kMaxReportRows) return refuse(refusal, "row count out of range");
    // With zero rows or zero columns nothing is read from Cells, so a null table is accepted then.
    if (block.RowCount > 0 && block.ColumnCount > 0 && block.Cells == nullptr) {
        return refuse(refusal, "rows without a cell table");
    }
    return true;
}

}  // namespace

std::unique_ptr<ReportInput> readReportBlock(const TReportMeter* block, std::string* refusal) {
    if (block == nullptr) {
        refuse(refusal, "no report block");
        return nullptr;
    }
    if (!checkBlock(*block, refusal)) return nullptr;
    auto input = std::make_unique<ReportInput>();
    input->kind = static_cast<ReportKind>(block->ReportKind);
    input->target = static_cast<ReportTarget>(block->OutputTarget);
    input->title = shortText(block->Title);
    input->designation = shortText(block->Designation);
    input->subscriberNumber = fieldText(block->SubscriberNumber, kReportTextSize);
    input->factoryNumber = fieldText(block->FactoryNumber, kReportTextSize);
    std::memcpy(input->config.data(), block->ConfigCopy, input->config.size());
    input->address = block->Address;
    input->family = block->MeterFamily;
    input->meterTime = block->MeterTime;
    input->periodFrom = block->PeriodFrom;
    input->periodTo = block->PeriodTo;
    input->columnCount = block->ColumnCount;
    input->tariff = block->TariffImage;
    std::memcpy(input->tariffEnergy.data(), block->TariffEnergy, sizeof block->TariffEnergy);
    input->kt = block->KT;
    // With no columns the rows stay empty even when RowCount is positive.
    if (block->ColumnCount > 0) {
        input->rows.resize(static_cast<std::size_t>(block->RowCount));
        for (std::size_t r = 0; r < input->rows.size(); ++r) {
            // Rows lie kReportRowSize bytes apart whatever ColumnCount is: row 2 starts at 2 *
            // kReportRowSize, and its cell 3 lies 3 * kReportCellSize further on.
            const char* row = block->Cells + r * kReportRowSize;
            std::vector<std::string>& cells = input->rows[r];
            cells.reserve(static_cast<std::size_t>(block->ColumnCount));
            for (int c = 0; c < block->ColumnCount; ++c) {
                cells.push_back(fieldText(row + static_cast<std::size_t>(c) * kReportCellSize, kReportCellSize));
            }
        }
    }
    return input;
}

}  // namespace varkell::report
