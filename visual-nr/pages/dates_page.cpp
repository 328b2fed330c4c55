/*
 * Builds the special dates page: a hidden month tab bar, a list of the year's special dates with
 * their day programs, a day-and-month editor, a day-program choice, and buttons that edit the list
 * or read and write the dates with the meter. Every edit works on the tariff image held in the
 * services' store, which image() returns, and then redraws the whole list from that image through
 * showCurrent and showDates. prepare resets the editors, hides the tabs and the month-by-month
 * buttons, and lists the context's tariff when there is one. Reads and writes run only inside a
 * valid PageAction.
 */
#include "visual-nr/pages/dates_page.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>

#include <array>

#include "visual-common/values/qt_date_time.h"
#include "visual-common/tariff/special_dates_editor.h"
#include "visual-common/tariff/tariff_day_view.h"
#include "visual-common/tariff/tariff_program.h"
#include "visual-common/tariff/tariff_rules.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/tariff_transfer.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

// Day program names indexed by an entry's DayType, in the same order as the combo box items set in
// prepare. A DayType outside 0..3 gets no text in the list and selects item 0 in selectRow.
constexpr std::array<const char*, 4> kDayPrograms = {"Особая", "Рабочая", "Субботняя", "Воскресная"};
// The image block that holds the year's dates; every add, delete, clear, select, read and write
// passes this block.
constexpr int kYearBlock = 1;

}  // namespace

SpecialDatesPage::SpecialDatesPage(QWidget* parent)
    : NrPage(kSpecialDatesPage, "SpecialDatesPage", parent),
      tabControl2_(visual::makeMonthTabs(this, "TabControl2")),
      listView6_(makeListView(this, "ListView6", {QStringLiteral("Дата"), QStringLiteral("Программа")})),
      dateTimePicker7_(new visual::DayMonthEdit(this, "DateTimePicker7")),
      comboBox25_(makeDateList(this, "ComboBox25")),
      button35_(makeButton(this, "Button35", QStringLiteral("<< Добавить"))),
      button36_(makeButton(this, "Button36", QStringLiteral("Удалить "))),
      button43_(makeButton(this, "Button43", QStringLiteral("Удалить все"))),
      button105_(makeButton(this, "Button105", QStringLiteral("Считать точки"))),
      writeButton40_(makeButton(this, "WriteButton40", QStringLiteral("Записать точки"))),
      button106_(makeButton(this, "Button106", QStringLiteral("Считать за все месяцы"))),
      writeButton47_(makeButton(this, "WriteButton47", QStringLiteral("Записать за все месяцы"))) {
    // The four meter buttons share one box. button106_ and writeButton47_ are laid out here but
    // get no handler, and prepare hides them.
    QGroupBox* meter = makeGroupBox(this, "GroupBoxDatesMeter", QStringLiteral("Работа со счетчиком"),
                                    {button105_, writeButton40_, button106_, writeButton47_});

    // Tabs span the top row. The list fills column 0 over rows 1 to 6, the edit buttons sit in
    // column 1 and the editors in column 2. Column 0 and row 6 stretch, so the list takes any
    // spare room.
    auto* layout = new QGridLayout(this);
    layout->addWidget(tabControl2_, 0, 0, 1, 3);
    layout->addWidget(listView6_, 1, 0, 6, 1);
    layout->addWidget(button35_, 1, 1);
    layout->addWidget(dateTimePicker7_, 1, 2);
    layout->addWidget(comboBox25_, 2, 2);
    layout->addWidget(button36_, 2, 1);
    layout->addWidget(button43_, 3, 1);
    layout->addWidget(meter, 4, 1, 2, 2);
    layout->setColumnStretch(0, 1);
    layout->setRowStretch(6, 1);

    // Tab indices start at 0 and months at 1; changeMonth adds one, so tab 0 moves the editor to
    // January.
    connect(tabControl2_, &QTabBar::currentChanged, this, [this](int tab) { changeMonth(tab); });
    connect(listView6_, &QTreeWidget::itemClicked, this, [this] { selectRow(); });
    connect(button35_, &QPushButton::clicked, this, [this] { addDate(); });
    connect(button36_, &QPushButton::clicked, this, [this] { deleteDate(); });
    connect(button43_, &QPushButton::clicked, this, [this] { clearDates(); });
    connect(button105_, &QPushButton::clicked, this, [this] { readDates(); });
    connect(writeButton40_, &QPushButton::clicked, this, [this] { writeDates(); });
}

void SpecialDatesPage::prepare(const PageContext& context) {
    {
        // The blocker stops setCurrentIndex from emitting currentChanged, so changeMonth does not
        // move the editor or redraw. Its scope ends at the closing brace.
        const QSignalBlocker quiet(tabControl2_);
        tabControl2_->setCurrentIndex(0);
    }
    tabControl2_->hide();
    comboBox25_->clear();
    // The item order matches kDayPrograms, so the combo index is the DayType that addDate stores.
    comboBox25_->addItems({QStringLiteral("Особый день"), QStringLiteral("Рабочий день"),
                           QStringLiteral("Субботний день"), QStringLiteral("Воскресный день")});
    comboBox25_->setCurrentIndex(0);
    dateTimePicker7_->setDayMonth({1, 1});
    // The meter keeps the year's dates in one list: no month by month reads.
    button106_->hide();
    writeButton47_->hide();
    // Without a tariff in the context, the list keeps the rows it already had.
    if (context.tariff != nullptr) showDates(*context.tariff);
}

void SpecialDatesPage::showDates(visual::TarifTemplateFile& image) {
    // The rows follow the sorted entries in order. deleteDate and selectRow use a row's index as
    // the entry's index.
    visual::sortSpecialDates(image);
    listView6_->clear();
    for (const SpecialDateEntry& entry : image.Dates[0]) {
        // The first zero date ends the list; entries after it are not shown, and a zero first
        // entry shows no rows.
        if (entry.Date == 0.0) break;
        auto* row = new QTreeWidgetItem(listView6_);
        row->setText(0, visual::specialDateCaption(entry.Date));
        if (entry.DayType < kDayPrograms.size()) row->setText(1, QString::fromUtf8(kDayPrograms[entry.DayType]));
    }
}

visual::TarifTemplateFile* SpecialDatesPage::image() const {
    // Null when there are no services. addDate, deleteDate, clearDates, selectRow and showCurrent
    // test it before use.
    return services() != nullptr ? &services()->store().Tariff : nullptr;
}

void SpecialDatesPage::showCurrent() {
    if (image() != nullptr) showDates(*image());
}

void SpecialDatesPage::addDate() {
    // The tab bar goes back to the first tab without signals, as in prepare.
    if (image() == nullptr) return;
    {
        const QSignalBlocker quiet(tabControl2_);
        tabControl2_->setCurrentIndex(0);
    }
    const int dayType = comboBox25_->currentIndex();
    // The index is -1 only when the combo box is empty; nothing is added then.
    if (dayType < 0) return;
    // When the editor holds no day and month, or when no special date can be built from them,
    // nothing is added.
    const std::optional<visual::DayMonth> picked = dateTimePicker7_->takeDayMonth();
    if (!picked) return;
    const std::optional<DateTime> date = visual::specialDate(picked->month, picked->day);
    if (!date) return;
    const visual::DateEdit result =
        visual::addSpecialDate(*image(), kYearBlock, *date, static_cast<uint8_t>(dayType), visual::kNrRules);
    // A full list only shows the message and skips the redraw; any other result redraws the list.
    if (result == visual::DateEdit::ListFull) {
        showDone("Счетчик имеет только 32 особых даты!");
        return;
    }
    showCurrent();
}

void SpecialDatesPage::deleteDate() {
    QTreeWidgetItem* selected = listView6_->currentItem();
    // The current item must also be selected, so a current row the user has deselected deletes
    // nothing.
    if (image() == nullptr || selected == nullptr || !selected->isSelected()) return;
    const int row = listView6_->indexOfTopLevelItem(selected);
    if (row < 0) return;
    visual::deleteSpecialDate(*image(), kYearBlock, static_cast<std::size_t>(row));
    showCurrent();
}

void SpecialDatesPage::clearDates() {
    if (image() == nullptr) return;
    visual::clearSpecialDates(*image(), kYearBlock);
    showCurrent();
}

// The date edit takes the row's day and month (it keeps no year, so 29.02
// too); the day program takes the row's.
void SpecialDatesPage::selectRow() {
    QTreeWidgetItem* selected = listView6_->currentItem();
    if (image() == nullptr || selected == nullptr) return;
    const int row = listView6_->indexOfTopLevelItem(selected);
    // Rows past kSpecialDatesPerMonth are ignored, which keeps the index inside the block.
    if (row < 0 || row >= static_cast<int>(visual::kSpecialDatesPerMonth)) return;
    const SpecialDateEntry& entry = visual::datesOf(*image(), kYearBlock)[row];
    const QDate stored = visual::toQDateTime(entry.Date).date();
    // A stored date that is not a valid date leaves the editor as it was; the day program is still
    // set.
    if (stored.isValid()) dateTimePicker7_->setDayMonth({stored.day(), stored.month()});
    comboBox25_->setCurrentIndex(entry.DayType < kDayPrograms.size() ? entry.DayType : 0);
}

void SpecialDatesPage::changeMonth(int tab) {
    dateTimePicker7_->moveToMonth(tab + 1);
    showCurrent();
}

void SpecialDatesPage::readDates() {
    const PageAction action(*this);
    if (!action) return;
    const TariffLink link = tariffLink(action.services());
    // Reads into the year block. Any result other than Done stops here, before any progress or
    // redraw.
    if (loadSpecialDates(link, visual::datesOf(*image(), kYearBlock)) != Transfer::Done) return;
    // Progress reaches 50 after the transfer and 100 after the list has been redrawn from the new
    // dates.
    action.progress(50);
    showCurrent();
    action.progress(100);
    action.readLine();
}

void SpecialDatesPage::writeDates() {
    const PageAction action(*this);
    if (!action) return;
    const TariffLink link = tariffLink(action.services());
    if (saveSpecialDates(link, visual::datesOf(*image(), kYearBlock)) != Transfer::Done) return;
    action.progress(50);
    // Without _ReLoadTarifProgram the meter takes the dates as written.
    if (reloadTariffProgram(link) == Transfer::Failed) return;
    action.progress(100);
    action.correctionLine();
    showDone(kWriteDone);
}

}  // namespace varkell::nr_visual
