/*
 * The page lists the meter's table of quartz periods and their corrections in two paired combo
 * boxes, reads the code now in force and writes the code of a chosen row. prepare fetches the
 * table through the device export and fills both lists from it. readCorrection looks the read code
 * up in table_ and selects that row in both boxes. writeCorrection sends the code of the row shown
 * in the correction box. Both store the row's Correction in the plugin store, and on JX6 a group
 * shown only to level-2 users switches the clock-precision mode on and off.
 */
#include "visual-jx/pages/clock_correction_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "visual-common/controls/key_filter.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/values/correction_lists.h"
#include "visual-jx/pages/choice_list.h"

namespace varkell::jx_visual {

ClockCorrectionPage::ClockCorrectionPage(VisualJx& plugin)
    : JxPage(PageId::ClockCorrection, "ClockCorrectionPage", plugin),
      table_(kClockCorrectionRows),
      comboBox1_(new QComboBox(this)),
      comboBox2_(new QComboBox(this)) {
    comboBox1_->setObjectName(QStringLiteral("ComboBox1"));
    comboBox2_->setObjectName(QStringLiteral("ComboBox2"));
    // Only a row of the meter's table is ever written: the period is chosen
    // from the list, never typed (a typed period would not be the one sent).
    chooseOnlyFromList(comboBox1_);
    // Outside JX6 both boxes accept only list entries; on JX6 the correction box refuses keys
    // instead, so it changes only by mouse.
    if (!plugin.generation().isJx6()) {
        chooseOnlyFromList(comboBox2_);
    } else {
        // The correction is chosen from the list by mouse only.
        comboBox2_->installEventFilter(new visual::KeyRefusal(comboBox2_));
    }
    // The link runs one way: choosing a period moves the correction box to the same row index, but
    // choosing a correction leaves the period box where it is.
    connect(comboBox1_, &QComboBox::currentIndexChanged, comboBox2_, &QComboBox::setCurrentIndex);

    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Измеренный период"), comboBox1_);
    rows->addRow(QStringLiteral("с/сут"), comboBox2_);
    auto* read = visual::makeButton(this, "Button7", QStringLiteral("Считать"));
    auto* write = visual::makeButton(this, "WriteButton12", QStringLiteral("Записать"));
    connect(read, &QPushButton::clicked, this, [this] { readCorrection(); });
    connect(write, &QPushButton::clicked, this, [this] { writeCorrection(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(read, 0, Qt::AlignLeft);
    layout->addWidget(write, 0, Qt::AlignLeft);
    // The mode group exists only on JX6; elsewhere groupBox53_ and label36_ stay null, which
    // prepare's null check relies on.
    if (plugin.generation().isJx6()) {
        groupBox53_ = visual::makeGroupBox(this, "GroupBox53", QStringLiteral(" Режим измерения точности часов "));
        label36_ = visual::makeLabel(groupBox53_, "Label36", QString());
        auto* on = visual::makeButton(groupBox53_, "Button61", QStringLiteral("Включить"));
        auto* off = visual::makeButton(groupBox53_, "Button62", QStringLiteral("Выключить"));
        auto* mode = new QHBoxLayout(groupBox53_);
        mode->addWidget(on);
        mode->addWidget(off);
        mode->addWidget(label36_);
        connect(on, &QPushButton::clicked, this, [this] { switchPrecisionMode(1); });
        connect(off, &QPushButton::clicked, this, [this] { switchPrecisionMode(0); });
        // The group stays hidden until prepare finds user level 2.
        groupBox53_->hide();
        layout->addWidget(groupBox53_);
    }
    layout->addStretch();
}

void ClockCorrectionPage::prepare() {
    setTableCorrection();
    // Shown to administrators only, and not hidden again while the form lives.
    if (groupBox53_ != nullptr && plugin().userLevel() == 2) groupBox53_->show();
}

void ClockCorrectionPage::setTableCorrection() {
    auto* getTable = deviceExport(device_api::kGetTableCorrection);
    if (getTable == nullptr) return;
    // The rows are reset to default entries before the fill, so rows the export leaves untouched
    // are blank rather than stale.
    table_.assign(kClockCorrectionRows, ClockCorrectionEntry{});
    // The table is shown as far as it was filled, whatever the result.
    getTable(table_.data());
    const visual::CorrectionLists lists = visual::correctionLists(table_.data(), table_.size());
    // With comboBox1_'s signals blocked, clearing and refilling it do not push index changes
    // through the link to comboBox2_.
    const QSignalBlocker block(comboBox1_);
    comboBox1_->clear();
    comboBox2_->clear();
    comboBox1_->addItems(lists.periods);
    comboBox2_->addItems(lists.corrections);
    // No row is selected after a refill, so writeCorrection refuses until a row is read or chosen.
    comboBox1_->setCurrentIndex(-1);
    comboBox2_->setCurrentIndex(-1);
}

void ClockCorrectionPage::readCorrection() {
    progress(0);
    auto* read = deviceExport(device_api::kReadClockCorrection);
    if (read == nullptr) return;
    uint8_t code = 0;
    if (!succeeded(read(&code))) return;
    const auto row = visual::findCorrectionRow(table_.data(), table_.size(), code);
    // If the read code matches no row, both selections are cleared, so a later write cannot send a
    // row other than the one in force.
    if (!row) {
        comboBox1_->setCurrentIndex(-1);
        comboBox2_->setCurrentIndex(-1);
        return;
    }
    plugin().store().ClockCorrection = table_[*row].Correction;
    // Both boxes are set, because setting comboBox1_ to the index it already has emits no change
    // and would leave comboBox2_ where it was.
    comboBox1_->setCurrentIndex(static_cast<int>(*row));
    comboBox2_->setCurrentIndex(static_cast<int>(*row));
    readDone();
}

void ClockCorrectionPage::writeCorrection() {
    // The row sent is the one in the correction box. The period box only has to have a selection,
    // and the bound check keeps table_[row] inside the table.
    const int row = comboBox2_->currentIndex();
    if (comboBox1_->currentIndex() < 0 || row < 0 || static_cast<std::size_t>(row) >= table_.size()) {
        visual::showInputError("Измеренный период не выбран. Выберите его из списка или считайте из счетчика.");
        return;
    }
    progress(0);
    auto* write = deviceExport(device_api::kWriteClockCorrection);
    if (write == nullptr) return;
    const ClockCorrectionEntry& entry = table_[static_cast<std::size_t>(row)];
    // Only the entry's Code goes to the meter, and the store takes its Correction only after the
    // meter accepts it.
    if (!succeeded(write(entry.Code))) return;
    plugin().store().ClockCorrection = entry.Correction;
    writeDone();
}

void ClockCorrectionPage::switchPrecisionMode(uint8_t on) {
    progress(0);
    auto* modeOnOff = deviceExport(device_api::kTimeCorrectionModeOnOff);
    if (modeOnOff == nullptr) return;
    if (!succeeded(modeOnOff(on))) return;
    // The meter's mode flag and the label change only after the meter accepts the switch.
    clockPrecisionMode(plugin().meter()) = on;
    label36_->setText(on != 0 ? QStringLiteral("Включен") : QStringLiteral("Отключен"));
    // The false second argument is the one writeComputerTime passes on JX4, where no journal line
    // is written.
    writeDone(kWritten, false);
}

}  // namespace varkell::jx_visual
