#include "visual-nr/pages/clock_correction_page.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <vector>

#include "interfaces/device_library.h"
#include "visual-common/key_filter.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/page_entry.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

ClockCorrectionPage::ClockCorrectionPage(QWidget* parent)
    : NrPage(kClockCorrectionPage, "ClockCorrectionPage", parent),
      comboBox1_(new QComboBox(this)),
      comboBox2_(new QComboBox(this)),
      groupBox40_(makeGroupBox(this, "GroupBox40", QStringLiteral(" Режим измерения точности хода часов "))) {
    comboBox1_->setObjectName(QStringLiteral("ComboBox1"));
    comboBox2_->setObjectName(QStringLiteral("ComboBox2"));
    for (QComboBox* list : {comboBox1_, comboBox2_}) {
        list->setEditable(true);
        // Typed keys reach the combo box's edit, which is its focus proxy.
        list->lineEdit()->installEventFilter(visual::CharacterFilter::digitsAndComma(list));
    }
    // The measured period names the first list; the second shows its unit
    // after the value.
    auto* rows = new QFormLayout;
    rows->addRow(QStringLiteral("Измеренный период"), comboBox1_);
    auto* correction = new QHBoxLayout;
    correction->addWidget(comboBox2_, 1);
    auto* unit = new QLabel(QStringLiteral("с/сут"), this);
    unit->setBuddy(comboBox2_);
    correction->addWidget(unit);
    rows->addRow(QString(), correction);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(rows);
    layout->addWidget(groupBox40_);
    layout->addStretch();
}

void ClockCorrectionPage::setTableCorrection(const PageContext& context) {
    auto* getTable = context.device != nullptr ? context.device->find(device_api::kGetTableCorrection) : nullptr;
    if (getTable == nullptr) return;
    std::vector<ClockCorrectionEntry> rows(kClockCorrectionRows);
    // The table is shown as far as it was filled, whatever the result.
    getTable(rows.data());
    const CorrectionLists lists = correctionLists(rows.data(), rows.size());
    comboBox1_->clear();
    comboBox2_->clear();
    comboBox1_->addItems(lists.periods);
    comboBox2_->addItems(lists.corrections);
    comboBox1_->setCurrentIndex(-1);
    comboBox2_->setCurrentIndex(-1);
}

void ClockCorrectionPage::prepare(const PageContext& context) {
    setTableCorrection(context);
    groupBox40_->setVisible(context.userLevel == 3);
}

}  // namespace varkell::nr_visual
