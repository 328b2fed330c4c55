/*
 * One page class serves both KT and KD. Each is configured by a constant layout with its object
 * names, notice, upper limit, refusal text and read and write exports. Reading goes through a free
 * helper that fills a store byte directly. This lets refreshTransformationRatio refresh KT when no
 * page exists; a page then shows the byte in its edit. Writing checks the edit against 1..highest
 * and updates the bound store byte only after the meter accepts the value.
 */
#include "visual-jx/pages/coefficient_pages.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

#include "platform/qt_typed_field.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-jx/form_visual.h"

namespace varkell::jx_visual {

namespace {

// KT accepts 1..100 and KD accepts 1..255. The limit is used with the refusal text when a write is
// checked.
constexpr CoefficientPageLayout kTransformation{
    PageId::TransformationRatio, "TransformationRatioPage",
    "Значение коэффициента должно находиться в пределах [1-100].", "Edit9", "Button4", "WriteButton10", 100,
    "Коэффициент трансформации должен быть задан в интервале от 1 до 100", device_api::kReadKT,
    device_api::kWriteKT};
constexpr CoefficientPageLayout kDivision{
    PageId::DivisionRatio, "DivisionRatioPage",
    "Значение коэффициента должно находиться в пределах [1-255].", "Edit10", "Button6", "WriteButton11", 255,
    "Коэффициент деления должен быть задан в интервале от 1 до 255", device_api::kReadKD, device_api::kWriteKD};

}  // namespace

// The page keeps a reference to a byte in the plugin store, so that byte must outlive the page.
// The two subclasses bind Kt and Kd.
CoefficientPage::CoefficientPage(const CoefficientPageLayout& layout, VisualJx& plugin, uint8_t& stored)
    : JxPage(layout.id, layout.objectName, plugin), layout_(layout), stored_(stored), edit_(new QLineEdit(this)) {
    edit_->setObjectName(QString::fromLatin1(layout.edit));
    // A whole number of three digits at most; a comma (which JX6 once let
    // into the KD edit only to refuse it when written) gets the notice.
    platform::shapeField(edit_, platform::FieldShape::wholeNumber(3));
    auto* read = visual::makeButton(this, layout.readButton, QStringLiteral("Считать"));
    auto* write = visual::makeButton(this, layout.writeButton, QStringLiteral("Записать"));
    // The note wraps where the page area is too narrow for its line.
    auto* note = new QLabel(QString::fromUtf8(layout.note), this);
    note->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(note);
    form->addRow(QString(), edit_);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(read, 0, Qt::AlignLeft);
    box->addWidget(write, 0, Qt::AlignLeft);
    box->addStretch();
    connect(read, &QPushButton::clicked, this, [this] { readCoefficient(); });
    connect(write, &QPushButton::clicked, this, [this] { writeCoefficient(); });
}

namespace {

// The read action without the edit; false when the export is missing or the read failed.
bool readCoefficientInto(VisualJx& plugin, ExportName<device_api::ReadKT> name, uint8_t& stored) {
    // Progress and the journal go through the plugin because no page may exist when this helper
    // runs.
    plugin.progressPosition(0);
    auto* read = plugin.device().find(name);
    if (read == nullptr) return false;
    // The read writes straight into the store byte, so the store and any edit shown later agree.
    if (!plugin.checkDeviceResult(read(&stored))) return false;
    plugin.progressPosition(100);
    plugin.journalRead();
    return true;
}

}  // namespace

void refreshTransformationRatio(VisualJx& plugin) {
    const std::optional<int> index = pageIndex(plugin.generation(), PageId::TransformationRatio);
    // If there is no form, no page index for this generation, or the page at that index is not a
    // CoefficientPage, the store is refreshed without touching an edit.
    auto* page = plugin.form() != nullptr && index ? dynamic_cast<CoefficientPage*>(plugin.form()->page(*index)) : nullptr;
    if (page != nullptr) {
        page->readCoefficient();
    } else {
        readCoefficientInto(plugin, kTransformation.read, plugin.store().Kt);
    }
}

void CoefficientPage::readCoefficient() {
    // The edit changes only when the read succeeded; on failure it keeps its previous text.
    if (readCoefficientInto(plugin(), layout_.read, stored_)) edit_->setText(QString::number(stored_));
}

void CoefficientPage::writeCoefficient() {
    progress(0);
    auto* write = deviceExport(layout_.write);
    if (write == nullptr) return;
    // The text is checked only once the write export is found. It must be a number in 1..highest,
    // or it is refused with the layout's refusal text.
    const InputCheck check = checkCoefficient(edit_->text().toStdString(), 1, layout_.highest, layout_.refusal);
    if (!check.accepted()) return refuse(check);
    if (!succeeded(write(static_cast<uint8_t>(check.value)))) return;
    // The store takes the value only after the meter accepts it.
    stored_ = static_cast<uint8_t>(check.value);
    writeDone();
}

TransformationRatioPage::TransformationRatioPage(VisualJx& plugin)
    : CoefficientPage(kTransformation, plugin, plugin.store().Kt) {}

DivisionRatioPage::DivisionRatioPage(VisualJx& plugin) : CoefficientPage(kDivision, plugin, plugin.store().Kd) {}

}  // namespace varkell::jx_visual
