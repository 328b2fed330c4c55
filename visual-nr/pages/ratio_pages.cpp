/*
 * Implements the three one-byte ratio pages with one RatioPage class driven by a RatioKind row.
 * The row names the page, edit and buttons, gives the read and write exports, the
 * MeterDescriptionNr member that holds the value, and the range message. A read runs inside a
 * PageAction: it calls the export, stores the byte in the kept description for KD and KK, shows it
 * and journals a read. A write checks that the edit holds 1..255, calls the export, stores the
 * byte on success, journals a correction and confirms.
 */
#include "visual-nr/pages/ratio_pages.h"

#include <QFormLayout>
#include <QPushButton>

#include <string_view>

#include "interfaces/device_library.h"
#include "platform/qt_typed_field.h"
#include "visual-common/values/typed_number.h"
#include "visual-common/controls/write_controls.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

// One row per page. field is a pointer to member, so the same read and write code addresses KT, KD
// or KK in the kept description.
struct RatioKind {
    int page;
    const char* pageName;
    const char* editName;
    const char* readName;
    const char* writeName;
    ExportName<device_api::ReadKT> readExport;
    ExportName<device_api::WriteKT> writeExport;
    uint8_t MeterDescriptionNr::*field;
    // A read of KT only shows the value; KD and KK are kept in the description too.
    bool readKeepsValue;
    const char* rangeMessage;
};

namespace {

// KT has readKeepsValue false: a read only shows it, while a successful write still updates the
// kept KT.
const RatioKind kTransformation{kTransformationRatioPage, "TransformationRatioPage", "Edit11", "Button56",
                                "WriteButton10", device_api::kReadKT, device_api::kWriteKT,
                                &MeterDescriptionNr::KT, false,
                                "Коэффициент трансформации должен быть задан в интервале от 1 до 255"};
const RatioKind kDivision{kDivisionRatioPage, "DivisionRatioPage", "Edit10", "Button6", "WriteButton11",
                          device_api::kReadKD, device_api::kWriteKD, &MeterDescriptionNr::KD, true,
                          "Коэффициент деления должен быть задан в интервале от 1 до 255"};
const RatioKind kCorrection{kCorrectionRatioPage, "CorrectionRatioPage", "Edit3", "Button11", "Button12",
                            device_api::kReadKK, device_api::kWriteKK, &MeterDescriptionNr::KK, true,
                            "Коэффициент коррекции должен быть задан в интервале от 1 до 255"};

}  // namespace

RatioPage::RatioPage(const RatioKind& kind, QWidget* parent)
    : NrPage(kind.page, kind.pageName, parent), kind_(kind), edit_(new QLineEdit(this)) {
    edit_->setObjectName(QString::fromLatin1(kind.editName));
    // writeRatio still checks 1..255 on the text, so any value the field lets through outside that
    // range is refused there.
    platform::shapeField(edit_, platform::FieldShape::wholeNumber(3));  // one byte: 1..255
    auto* read = makeButton(this, kind.readName, QStringLiteral("Считать"));
    auto* write = makeButton(this, kind.writeName, QStringLiteral("Записать"));
    // "Button12" writes KK although its name lacks "Write".
    visual::markChangesMeter(write);
    // The action lives for the whole lambda body, so its operation scope covers the read. The
    // value returned by readRatio is dropped here.
    connect(read, &QPushButton::clicked, this, [this] {
        const PageAction action(*this);
        if (action) readRatio(action);
    });
    connect(write, &QPushButton::clicked, this, [this] { writeRatio(); });
    auto* layout = new QFormLayout(this);
    layout->addRow(caption(), edit_);
    layout->addRow(read, write);
}

std::optional<uint8_t> RatioPage::readForReport() {
    // Returns nullopt when the action does not start or the read ends early.
    const PageAction action(*this, PageAction::WithinOperation{});
    return action ? readRatio(action) : std::nullopt;
}

std::optional<uint8_t> RatioPage::readRatio(const PageAction& action) {
    auto* read = action.find(kind_.readExport);
    // A missing export ends the read silently, and the edit stays unchanged.
    if (read == nullptr) return std::nullopt;
    uint8_t value = 0;
    // check hands the result code to the services. False stops the read before the edit, progress
    // or journal change.
    if (!action.check(read(&value))) return std::nullopt;
    // Goes through the pointer to member; for the KD row this is meter().KD = value.
    if (kind_.readKeepsValue) action.services().meter().*kind_.field = value;
    edit_->setText(QString::number(value));
    action.progress(100);
    action.readLine();
    return value;
}

void RatioPage::writeRatio() {
    PageAction action(*this);
    if (!action) return;
    // Anything that is not a number in 1..255, such as "0" or "256", gets the row's range message
    // and nothing is sent.
    const std::optional<int64_t> value = visual::typedNumber(edit_->text(), 1, 255);
    if (!value) return visual::showInputError(kind_.rangeMessage);
    auto* write = action.find(kind_.writeExport);
    if (write == nullptr) return;
    // The cast is exact because value was bounded to 1..255 above.
    if (!action.check(write(static_cast<uint8_t>(*value)))) return;
    // The kept description changes only after the device accepted the write.
    action.services().meter().*kind_.field = static_cast<uint8_t>(*value);
    action.progress(100);
    action.correctionLine();
    visual::showWriteSuccess();
}

TransformationRatioPage::TransformationRatioPage(QWidget* parent) : RatioPage(kTransformation, parent) {}
DivisionRatioPage::DivisionRatioPage(QWidget* parent) : RatioPage(kDivision, parent) {}
CorrectionRatioPage::CorrectionRatioPage(QWidget* parent) : RatioPage(kCorrection, parent) {}

}  // namespace varkell::nr_visual
