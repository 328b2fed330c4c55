/*
 * Page that reads and writes the meter's clock-correction code and switches its
 * correction-measuring mode. On prepare, the meter's correction table fills two lists kept in step
 * by row: quartz periods and corrections. rows_ holds the entries behind those rows. A read maps
 * the meter's code back to a row; a write sends the chosen row's code. Each button runs through a
 * PageAction for device lookup and result checks, and a success updates the store's Correction or
 * the description's ClockCorrectionMode.
 */
#include "visual-nr/pages/clock_correction_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/write_controls.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/page_entry.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

ClockCorrectionPage::ClockCorrectionPage(QWidget* parent)
    : NrPage(kClockCorrectionPage, "ClockCorrectionPage", parent),
      comboBox1_(new QComboBox(this)),
      comboBox2_(new QComboBox(this)),
      groupBox40_(makeGroupBox(this, "GroupBox40", QStringLiteral(" Режим измерения точности хода часов "))),
      label72_(makeLabel(groupBox40_, "Label72", QString())) {
    comboBox1_->setObjectName(QStringLiteral("ComboBox1"));
    comboBox2_->setObjectName(QStringLiteral("ComboBox2"));
    // Rows of the meter's table are chosen, never typed: the write sends
    // the code of the chosen row, so a typed period would go unused.
    for (QComboBox* list : {comboBox1_, comboBox2_}) list->setEditable(false);
    // Only this direction is linked: choosing a period picks the same correction row, but changing
    // the correction list leaves the period list alone.
    connect(comboBox1_, &QComboBox::currentIndexChanged, this,
            [this](int row) { comboBox2_->setCurrentIndex(row); });

    auto* button7 = makeButton(this, "Button7", QStringLiteral("Считать"));
    auto* writeButton12 = makeButton(this, "WriteButton12", QStringLiteral("Записать"));
    auto* button53 = makeButton(groupBox40_, "Button53", QStringLiteral("Включить"));
    auto* button21 = makeButton(groupBox40_, "Button21", QStringLiteral("Выключить"));
    // The mode buttons change the meter although their names lack "Write".
    visual::markChangesMeter(button53);
    visual::markChangesMeter(button21);
    connect(button7, &QPushButton::clicked, this, [this] { readCorrection(); });
    connect(writeButton12, &QPushButton::clicked, this, [this] { writeCorrection(); });
    connect(button53, &QPushButton::clicked, this, [this] { switchMode(1); });
    connect(button21, &QPushButton::clicked, this, [this] { switchMode(0); });

    auto* mode = new QHBoxLayout(groupBox40_);
    mode->addWidget(button53);
    mode->addWidget(button21);
    mode->addWidget(label72_);
    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Период кварца, Гц"), comboBox1_);
    rows->addRow(QStringLiteral("Коррекция, с/сутки"), comboBox2_);
    rows->addRow(button7, writeButton12);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(groupBox40_);
    layout->addStretch();
}

void ClockCorrectionPage::setTableCorrection(const PageContext& context) {
    auto* getTable = context.device != nullptr ? context.device->find(device_api::kGetTableCorrection) : nullptr;
    if (getTable == nullptr) return;
    // Sized for the full table; after correctionLists the rows are trimmed to the periods count,
    // so rows_ index n backs list row n.
    std::vector<ClockCorrectionEntry> rows(kClockCorrectionRows);
    // The table is shown as far as it was filled, whatever the result.
    getTable(rows.data());
    const CorrectionLists lists = correctionLists(rows.data(), rows.size());
    rows.resize(static_cast<std::size_t>(lists.periods.size()));
    rows_ = std::move(rows);
    // Blocked so refilling the period list does not fire the row-sync lambda.
    const QSignalBlocker quiet(comboBox1_);
    comboBox1_->clear();
    comboBox2_->clear();
    comboBox1_->addItems(lists.periods);
    comboBox2_->addItems(lists.corrections);
    // No row is selected until a read finds the meter's code.
    selectRow(-1);
}

void ClockCorrectionPage::prepare(const PageContext& context) {
    setTableCorrection(context);
    // The mode group is shown only at user level 3.
    groupBox40_->setVisible(context.userLevel == 3);
}

void ClockCorrectionPage::selectRow(int row) {
    comboBox1_->setCurrentIndex(row);
    comboBox2_->setCurrentIndex(row);
}

void ClockCorrectionPage::readCorrection() {
    PageAction action(*this);
    if (!action) return;
    auto* read = action.find(device_api::kReadClockCorrection);
    if (read == nullptr) return;
    uint8_t code = 0;
    if (!action.check(read(&code))) return;
    const std::optional<std::size_t> row = visual::findCorrectionRow(rows_.data(), rows_.size(), code);
    // An unknown code clears both lists and leaves the store, progress and journal untouched.
    if (!row) return selectRow(-1);
    action.services().store().Correction = rows_[*row].Correction;
    selectRow(static_cast<int>(*row));
    action.progress(100);
    action.readLine();
}

void ClockCorrectionPage::writeCorrection() {
    PageAction action(*this);
    if (!action) return;
    const int row = comboBox2_->currentIndex();
    // Both lists need a selection, and the row must lie within rows_.
    if (comboBox1_->currentIndex() < 0 || row < 0 || row >= static_cast<int>(rows_.size())) {
        visual::showInputError("Выберите период кварца и коррекцию из списков или считайте коррекцию из счетчика.");
        return;
    }
    auto* write = action.find(device_api::kWriteClockCorrection);
    if (write == nullptr) return;
    const ClockCorrectionEntry& entry = rows_[static_cast<std::size_t>(row)];
    // The store takes the new correction only after the check accepts the write.
    if (!action.check(write(entry.Code))) return;
    action.services().store().Correction = entry.Correction;
    action.correctionLine();
    action.progress(100);
    visual::showWriteSuccess();
}

void ClockCorrectionPage::switchMode(uint8_t on) {
    PageAction action(*this);
    if (!action) return;
    auto* switchMode = action.find(device_api::kTimeCorrectionModeOnOff);
    if (switchMode == nullptr) return;
    if (!action.check(switchMode(on))) return;
    // The description copy and the label change only after a successful switch; until then the
    // label stays empty.
    action.services().meter().Config.ClockCorrectionMode = on;
    label72_->setText(on != 0 ? QStringLiteral("Вкл") : QStringLiteral("Выкл"));
    action.progress(100);
    visual::showWriteSuccess();
}

}  // namespace varkell::nr_visual
