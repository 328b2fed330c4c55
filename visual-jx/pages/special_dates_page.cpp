/*
 * Lets the user edit each month's special dates in the plugin store's tariff image and move them
 * to or from the meter through a TariffLink. Every edit changes the image and then calls
 * showDates, which sorts the image and rebuilds the list for the current tab's month, so a list
 * row index equals the block index. Reads go through a temporary block and reach the image only on
 * success; writes sort first and then ask the meter to reload its program. Each meter action runs
 * under an OperationScope and ignores a click while another one runs.
 */
#include "visual-jx/pages/special_dates_page.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

#include <array>
#include <string>

#include "platform/date_time.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/tariff/tariff_day_view.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-jx/pages/choice_list.h"
#include "visual-jx/pages/tariff_messages.h"

namespace varkell::jx_visual {

namespace {

// The number of month blocks walked by the all-months read and write.
constexpr int kMonths = static_cast<int>(visual::kTariffMonths);
// The amounts passed to progress after one month, in a single-month transfer and in the all-months
// loop.
constexpr double kOneMonthStep = 50.0;
constexpr double kMonthStep = 9.0;
// The day program a date follows, by day type 1..3.
constexpr std::array<const char*, 4> kPrograms = {nullptr, "Рабочая", "Субботняя", "Воскресная"};

}  // namespace

SpecialDatesPage::SpecialDatesPage(VisualJx& plugin)
    : JxPage(PageId::SpecialDates, "SpecialDatesPage", plugin),
      link_(plugin),
      tabControl2_(visual::makeMonthTabs(this, "TabControl2")),
      listView5_(visual::makeListView(this, "ListView5", {QStringLiteral("Дата"), QStringLiteral("Программа")})),
      dateTimePicker7_(new visual::DayMonthEdit(this, "DateTimePicker7")),
      comboBox8_(visual::makeDateList(this, "ComboBox8")) {
    chooseOnlyFromList(comboBox8_);
    QPushButton* add = visual::makeButton(this, "Button35", QStringLiteral("<< Добавить"));
    QPushButton* remove = visual::makeButton(this, "Button37", QStringLiteral("Удалить "));
    QPushButton* removeAll = visual::makeButton(this, "Button38", QStringLiteral("Удалить все"));
    QPushButton* read = visual::makeButton(this, "Button39", QStringLiteral("Считать точки"));
    QPushButton* write = visual::makeButton(this, "WriteButton40", QStringLiteral("Записать точки"));
    QPushButton* readAll = visual::makeButton(this, "Button41", QStringLiteral("Считать за все месяцы"));
    QPushButton* writeAll = visual::makeButton(this, "WriteButton42", QStringLiteral("Записать за все месяцы"));
    QGroupBox* meter = visual::makeGroupBox(this, "GroupBoxDatesMeter", QStringLiteral("Работа со счетчиком"),
                                            {read, write, readAll, writeAll});

    auto* layout = new QGridLayout(this);
    layout->addWidget(tabControl2_, 0, 0, 1, 3);
    layout->addWidget(listView5_, 1, 0, 6, 1);
    layout->addWidget(add, 1, 1);
    layout->addWidget(dateTimePicker7_, 1, 2);
    layout->addWidget(comboBox8_, 2, 2);
    layout->addWidget(remove, 2, 1);
    layout->addWidget(removeAll, 3, 1);
    layout->addWidget(meter, 4, 1, 2, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(6, 1);

    connect(tabControl2_, &QTabBar::currentChanged, this, [this] { changeMonth(); });
    connect(add, &QPushButton::clicked, this, [this] { addDate(); });
    connect(remove, &QPushButton::clicked, this, [this] { deleteDate(); });
    connect(removeAll, &QPushButton::clicked, this, [this] { clearDates(); });
    connect(read, &QPushButton::clicked, this, [this] { readDates(); });
    connect(write, &QPushButton::clicked, this, [this] { writeDates(); });
    connect(readAll, &QPushButton::clicked, this, [this] { readAllMonths(); });
    connect(writeAll, &QPushButton::clicked, this, [this] { writeAllMonths(); });
}

void SpecialDatesPage::prepare() {
    // The list is rebuilt in day-type order, so index i stands for day type i + 1 as addDate
    // computes it. The picker starts at 1 January.
    comboBox8_->clear();
    comboBox8_->addItems(
        {QStringLiteral("Рабочего дня"), QStringLiteral("Субботнего дня"), QStringLiteral("Воскресного дня")});
    comboBox8_->setCurrentIndex(0);
    dateTimePicker7_->setDayMonth({1, 1});
    showDates();
}

void SpecialDatesPage::showDates() {
    visual::TarifTemplateFile& image = plugin().store().Tariff;
    visual::sortSpecialDates(image);
    listView5_->clear();
    const visual::SpecialDateBlock& block = visual::datesOf(image, month());
    // Only as many entries as listedDates allows under the link's rules are shown.
    const std::size_t listed = visual::listedDates(block, link_.rules());
    for (std::size_t i = 0; i < listed; ++i) {
        auto* row = new QTreeWidgetItem(listView5_);
        // The first column shows only the day of the stored date; the month is the tab's.
        row->setText(0, QString::number(platform::splitDateTime(block[i].Date).day));
        // A day type outside 1..3 leaves the program column empty rather than reading past
        // kPrograms.
        if (block[i].DayType >= 1 && block[i].DayType < kPrograms.size()) {
            row->setText(1, QString::fromUtf8(kPrograms[block[i].DayType]));
        }
    }
}

void SpecialDatesPage::changeMonth() {
    dateTimePicker7_->moveToMonth(month());
    showDates();
}

void SpecialDatesPage::addDate() {
    // When takeDayMonth gives no day, nothing changes.
    const std::optional<visual::DayMonth> picked = dateTimePicker7_->takeDayMonth();
    if (!picked) return;
    {
        // The tab follows the picked month with its signals blocked, so changeMonth neither moves
        // the picker nor redraws. month() then returns the picked month, e.g. 8 March gives tab 2
        // and month 3.
        const QSignalBlocker quiet(tabControl2_);
        tabControl2_->setCurrentIndex(picked->month - 1);
    }
    const std::optional<DateTime> date = visual::specialDate(picked->month, picked->day);
    // When specialDate gives no date, the tab has already moved but the image is unchanged.
    if (!date) return;
    const auto dayType = static_cast<uint8_t>(comboBox8_->currentIndex() + 1);
    // A full month is reported with the count from the rules, and the list is still redrawn.
    if (visual::addSpecialDate(plugin().store().Tariff, month(), *date, dayType, link_.rules()) ==
        visual::DateEdit::ListFull) {
        tell("Счетчик имеет только по " + std::to_string(link_.rules().datesPerList) + " особых дат в месяце!");
    }
    showDates();
}

void SpecialDatesPage::deleteDate() {
    QTreeWidgetItem* selected = listView5_->currentItem();
    // A current item that is not selected is ignored, so deleting needs a visible selection.
    if (selected == nullptr || !selected->isSelected()) return;
    const int row = listView5_->indexOfTopLevelItem(selected);
    if (row < 0) return;
    // The row equals the block index because showDates sorted the image before listing it.
    visual::deleteSpecialDate(plugin().store().Tariff, month(), static_cast<std::size_t>(row));
    showDates();
}

void SpecialDatesPage::clearDates() {
    visual::clearSpecialDates(plugin().store().Tariff, month());
    showDates();
}

// A read lands in the image only whole; a write sends the dates in order.
bool SpecialDatesPage::transferMonth(int m, bool write) {
    visual::TarifTemplateFile& image = plugin().store().Tariff;
    if (write) {
        visual::sortSpecialDates(image);
        return link_.saveDates(m, visual::datesOf(image, m)) == Transfer::Done;
    }
    // read starts zeroed and is copied in whole only when loadDates reports Done. A failed read
    // therefore leaves the month's dates in the image as they were.
    visual::SpecialDateBlock read{};
    if (link_.loadDates(m, read) != Transfer::Done) return false;
    std::copy(std::begin(read), std::end(read), std::begin(visual::datesOf(image, m)));
    return true;
}

void SpecialDatesPage::readDates() {
    // A click while any scoped operation runs is ignored; running marks this one until the method
    // returns.
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    if (!transferMonth(month(), false)) return;
    progress(kOneMonthStep);
    showDates();
    readDone();
}

void SpecialDatesPage::writeDates() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    if (!transferMonth(month(), true)) return;
    progress(kOneMonthStep);
    // Only a reload result of Failed withholds writeDone.
    if (link_.reload() == Transfer::Failed) return;
    writeDone();
}

void SpecialDatesPage::readAllMonths() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    for (int m = 1; m <= kMonths; ++m) {
        // A failed month ends the loop; months already read stay in the image, and the list is not
        // redrawn.
        if (!transferMonth(m, false)) return;
        progress(kMonthStep);
    }
    showDates();
    readDone();
    tell(kReadDone);
}

void SpecialDatesPage::writeAllMonths() {
    if (visual::OperationScope::isRunning()) return;
    visual::OperationScope running;
    progress(0);
    for (int m = 1; m <= kMonths; ++m) {
        // A failed month stops before the reload, and the months before it stay written on the
        // meter.
        if (!transferMonth(m, true)) return;
        progress(kMonthStep);
    }
    if (link_.reload() == Transfer::Failed) return;
    // JX4 meters keep no journal line for the whole year's dates.
    writeDone(kWritten, plugin().generation().isJx6());
}

}  // namespace varkell::jx_visual
