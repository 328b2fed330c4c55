/*
 * Builds four meter-data pages and their handlers: the current tariff registers, the daily values,
 * the month-end values and the power values. Each page keeps the PageContext that prepare gives
 * it, and each read handler returns at once until prepare has run. A read opens an OperationScope,
 * sets progress to 0, calls a device library export looked up by name, passes its result to the
 * context's check, shows the value and adds a journal line. The list pages build one row per
 * date-list item through readEnergyRow and keep the values in the context's lists, which the
 * page's report reads.
 */
#include "visual-nr/pages/energy_pages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "visual-common/controls/flow_layout.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/controls/wrapping_group_box.h"
#include "visual-common/values/number_text.h"
#include "visual-common/report/report_menu.h"
#include "visual-nr/nr_reports.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/page_entry.h"
#include "visual-nr/pages/energy_rows.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

namespace dev = device_api;
namespace nr = device_api::nr;

// Caps the day reads: button42Click reads at most this many days, and each day d goes into
// store->Days[d].
constexpr int kDays = static_cast<int>(kDayRecords);
// Caps the month reads at 13 date-list items; the month number sent to the device is the item
// index plus one.
constexpr int kMonths = 13;

// The object names of one tariff's widgets. Handlers find the value label and the read button
// again by these names through findChild, so they must match what registerBox creates.
struct TariffBox {
    const char* box;
    const char* label;
    const char* button;
};
// Entry n belongs to tariff n+1. readRegister indexes it with tariff - 1, so tariff 3 uses
// {"GroupBox13", "Label15", "Button9"}.
constexpr std::array<TariffBox, 8> kTariffBoxes = {{
    {"GroupBox1", "Label2", "Button4"},
    {"GroupBox12", "Label7", "Button8"},
    {"GroupBox13", "Label15", "Button9"},
    {"GroupBox18", "Label16", "Button10"},
    {"GroupBox27", "Label33", "Button17"},
    {"GroupBox26", "Label32", "Button16"},
    {"GroupBox25", "Label31", "Button15"},
    {"GroupBox24", "Label30", "Button14"},
}};

QString tariffTitle(int tariff) { return QStringLiteral(" Тариф №%1 ").arg(tariff); }

// A register box holds a value label enlarged by 6 points, the unit and a read button. Only the
// box is returned; callers reach the label and the button by name.
QGroupBox* registerBox(QWidget* page, const char* box, const QString& title, const char* label,
                       const char* button) {
    QGroupBox* group = makeGroupBox(page, box, title);
    auto* layout = new QHBoxLayout(group);
    QLabel* value = makeLabel(group, label, QString());
    QFont large = value->font();
    large.setPointSize(large.pointSize() + 6);
    value->setFont(large);
    layout->addWidget(value, 1);
    layout->addWidget(new QLabel(QStringLiteral("кВт*ч"), group));
    layout->addWidget(makeButton(group, button, QStringLiteral("Считать")));
    return group;
}

// A box of read controls: date lists with their labels, then buttons.
QGroupBox* readBox(QWidget* page, const char* name, const QString& title,
                   std::initializer_list<std::pair<const char*, QComboBox*>> lists,
                   std::initializer_list<QPushButton*> buttons) {
    // Lists and buttons are given the box as parent here. The buttons made by button() have no
    // parent until this point; a null label adds the list with no caption.
    QGroupBox* box = makeGroupBox(page, name, title);
    auto* layout = new QHBoxLayout(box);
    for (const auto& [label, list] : lists) {
        if (label != nullptr) layout->addWidget(makeCaption(box, QString::fromUtf8(label), list));
        list->setParent(box);
        layout->addWidget(list);
    }
    for (QPushButton* button : buttons) {
        button->setParent(box);
        layout->addWidget(button);
    }
    layout->addStretch();
    return box;
}

// Parentless on purpose: readBox reparents the button into its group box.
QPushButton* button(const char* name, const char* text) {
    return makeButton(nullptr, name, QString::fromUtf8(text));
}

// Rebuilds the columns for the given tariff count. Every column is 80 wide except the last one
// when there are several tariffs, which gets 100; rowTariffs puts the sum last in that case.
void setEnergyColumns(QTreeWidget* view, int tariffs) {
    const QStringList columns = energyColumns(tariffs);
    resetListView(view, columns);
    for (int column = 0; column < columns.size(); ++column) {
        const bool sum = tariffs > 1 && column == columns.size() - 1;
        view->header()->resizeSection(column, sum ? 100 : 80);
    }
}

// The date of a date-list item (kept in the item's data).
DateTime itemDate(const QComboBox* list, int index) { return list->itemData(index).toDouble(); }

// Lays out a read-only value edit, its unit and a read button whose click runs onClick on
// receiver. Only the edit is returned and stored; the button is reached through its connection
// alone.
template <typename Fn>
QLineEdit* powerEdit(QGroupBox* box, const char* edit, const char* buttonName, Fn onClick, QObject* receiver) {
    auto* layout = new QHBoxLayout(box);
    auto* value = new QLineEdit(box);
    value->setObjectName(QString::fromLatin1(edit));
    value->setReadOnly(true);
    layout->addWidget(value);
    layout->addWidget(new QLabel(QStringLiteral(", кВт"), box));
    QPushButton* read = makeButton(box, buttonName, QStringLiteral("Считать"));
    layout->addWidget(read);
    QObject::connect(read, &QPushButton::clicked, receiver, onClick);
    return value;
}

// A box whose long title wraps where the page area is narrow.
QGroupBox* titledBox(QWidget* parent, const char* name, const QString& title) {
    // Unlike makeGroupBox, this box wraps its long title when the page area is narrow.
    auto* box = new visual::WrappingGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

// --- "Текущее значение энергии"

CurrentEnergyPage::CurrentEnergyPage(QWidget* parent)
    : NrPage(kCurrentEnergyPage, "CurrentEnergyPage", parent),
      groupBox23_(registerBox(this, "GroupBox23", QStringLiteral(" Сумма по действующим тарифам "), "Label29",
                              "Button13")) {
    // The tariffs in even columns, two or more where the page area allows,
    // one under the other on a narrow one; the sum below them.
    auto* layout = new QVBoxLayout(this);
    // The tariff boxes go into a flow layout with even columns. The sum box, created in the
    // initialiser list, is added after them so that it sits below.
    auto* tariffs = new QWidget(this);
    auto* columns = new visual::FlowLayout(tariffs);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setEvenColumns(true);
    for (int n = 0; n < 8; ++n) {
        const TariffBox& names = kTariffBoxes[static_cast<std::size_t>(n)];
        // registerBox parents the button under a child of this page, and findChild searches
        // recursively, so the lookup on the next line finds it.
        tariffBoxes_[static_cast<std::size_t>(n)] =
            registerBox(this, names.box, tariffTitle(n + 1), names.label, names.button);
        columns->addWidget(tariffBoxes_[static_cast<std::size_t>(n)]);
        // n is captured by value, so the button of box n reads tariff n+1.
        connect(findChild<QPushButton*>(QString::fromLatin1(names.button)), &QPushButton::clicked, this,
                [this, n] { readRegister(static_cast<uint8_t>(n + 1)); });
    }
    // The sum button reads tariff 0, which readRegister shows in Label29.
    connect(findChild<QPushButton*>(QStringLiteral("Button13")), &QPushButton::clicked, this,
            [this] { readRegister(0); });
    layout->addWidget(tariffs);
    layout->addWidget(groupBox23_);
    layout->addStretch(1);
}

void CurrentEnergyPage::prepare(const PageContext& context) {
    context_.emplace(context);
    // Starts at 1, so this re-enables the read buttons of tariffs 2 to 8; the sum button follows.
    for (int n = 1; n < 8; ++n) {
        if (auto* button = findChild<QPushButton*>(QString::fromLatin1(kTariffBoxes[static_cast<std::size_t>(n)].button))) {
            button->setEnabled(true);
        }
    }
    if (auto* sum = findChild<QPushButton*>(QStringLiteral("Button13"))) sum->setEnabled(true);
    groupBox23_->setVisible(true);
    // CoreType 1 hides tariffs 5 to 8; nothing in prepare shows them again.
    if (context.meter.Identity.CoreType == 1) {
        for (int n = 4; n < 8; ++n) tariffBoxes_[static_cast<std::size_t>(n)]->hide();
    }
    const int tariffs = tariffsInUse(context.meter);
    // With one tariff the sum box is hidden, matching rowTariffs, which reads no sum for a single
    // tariff.
    if (tariffs == 1) groupBox23_->hide();
    // marked_ stops a repeated prepare from appending the mark a second time. clearTariffMarks
    // restores the plain titles and resets the flag, so the next prepare marks the tariffs in use
    // again.
    if (marked_) return;
    for (int n = 0; n < tariffs; ++n) {
        QGroupBox* box = tariffBoxes_[static_cast<std::size_t>(n)];
        box->setTitle(box->title() + QStringLiteral("(используемый тариф) "));
    }
    marked_ = true;
}

void CurrentEnergyPage::clearTariffMarks() {
    for (int n = 0; n < 8; ++n) tariffBoxes_[static_cast<std::size_t>(n)]->setTitle(tariffTitle(n + 1));
    marked_ = false;
}

// Uses the same export as the month page, with 0 where that page passes the month number 1..13. A
// missing export or a failed check returns with no value shown and no journal line.
void CurrentEnergyPage::readRegister(uint8_t tariff) {
    if (!context_) return;
    const visual::OperationScope operation;
    const PageContext& context = *context_;
    context.progress(0);
    auto* read = context.device->find(dev::kReadTarifValue);
    if (read == nullptr) return;
    double value = 0.0;
    if (!context.checkResult(read(tariff, 0, &value))) return;
    const char* label = tariff == 0 ? "Label29" : kTariffBoxes[tariff - 1u].label;
    if (auto* shown = findChild<QLabel*>(QString::fromLatin1(label))) shown->setText(visual::energyText(value));
    context.progress(100);
    journalRead(context, caption());
}

// --- "Суточные значения энергии"

DailyEnergyPage::DailyEnergyPage(QWidget* parent)
    : NrPage(kDailyEnergyPage, "DailyEnergyPage", parent),
      listView7_(makeListView(this, "ListView7", {})),
      comboBox16_(makeDateList(this, "ComboBox16")),
      comboBox17_(makeDateList(this, "ComboBox17")),
      comboBox18_(makeDateList(this, "ComboBox18")) {
    // These buttons stay parentless until readBox below puts them in their boxes.
    QPushButton* button40 = button("Button40", "Считать");
    QPushButton* button42 = button("Button42", "Считать всё");
    QPushButton* button46 = button("Button46", "Считать");
    QPushButton* button47 = button("Button47", "Очистить");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(readBox(this, "GroupBox43", QStringLiteral(" Суточные значения энергии "),
                              {{nullptr, comboBox16_}}, {button40, button42}));
    layout->addWidget(readBox(this, "GroupBox44", QStringLiteral(" Суточные значения энергии за период "),
                              {{"с", comboBox17_}, {"по", comboBox18_}}, {button46, button47}));
    layout->addWidget(listView7_, 1);
    visual::addReportButton(this, layout, listView7_, {"PopupMenu3", "N3", "Export3", "MSWord3", "MSExcel3"},
                            "BitBtn1", [this](ReportTarget target) {
                                if (context_ && context_->reports) {
                                    context_->reports->runListReport(
                                        dailyEnergyReport(*listView7_, context_->meter, context_->lists->Days), target);
                                }
                            });
    connect(button40, &QPushButton::clicked, this, [this] { button40Click(); });
    connect(button42, &QPushButton::clicked, this, [this] { button42Click(); });
    connect(button46, &QPushButton::clicked, this, [this] { button46Click(); });
    connect(button47, &QPushButton::clicked, this, [this] { button47Click(); });
}

// The dates come from the meter clock, newest at index 0. The "с" list starts on the oldest date,
// and the other two lists start on the newest.
void DailyEnergyPage::prepare(const PageContext& context) {
    context_.emplace(context);
    setEnergyColumns(listView7_, tariffsInUse(context.meter));
    const std::vector<DateTime> dates = dailyDates(context.meterClock);
    const int oldest = static_cast<int>(dates.size()) - 1;
    fillDateList(comboBox16_, dates, 0);
    fillDateList(comboBox17_, dates, oldest);
    fillDateList(comboBox18_, dates, 0);
}

// The list rows and lists->Days are cleared together, because the daily report reads both.
void DailyEnergyPage::clearRows() {
    listView7_->clear();
    if (context_) context_->lists->Days.clear();
}

// Date-list index 0 is day 1 for the device. The export is looked up on each value; when it is
// missing the read yields nullopt, and readEnergyRow stops the row.
bool DailyEnergyPage::readDay(int index, double step, double* dayRecord) {
    const PageContext& context = *context_;
    const auto day = static_cast<uint8_t>(index + 1);
    const RegisterRead read = [&context, day](uint8_t tariff, double* value) -> std::optional<uint8_t> {
        auto* readOfDay = context.device->find(dev::kReadTarifValueOfDay);
        if (readOfDay == nullptr) return std::nullopt;
        return readOfDay(tariff, day, value);
    };
    // Records the tariff count for the report built from lists->Days.
    context.lists->Tariffs = tariffsInUse(context.meter);
    return readEnergyRow(context, listView7_, comboBox16_->itemText(index), itemDate(comboBox16_, index),
                         tariffsInUse(context.meter), read, step, context.lists->Days,
                         [dayRecord](uint8_t tariff, double value) {
                             // Only tariffs 1 to kDayValues-1 land in dayRecord[tariff], because
                             // the sum (tariff 0) is skipped and slot 0 holds the date. With 2
                             // tariffs the reads 1, 2, 0 fill dayRecord[1] and dayRecord[2].
                             if (dayRecord != nullptr && tariff >= 1 && tariff < kDayValues) dayRecord[tariff] = value;
                         });
}

void DailyEnergyPage::button40Click() {
    if (!context_ || comboBox16_->currentIndex() < 0) return;
    const visual::OperationScope operation;
    context_->progress(0);
    clearRows();
    // The progress share per value is 100 over the tariff count; progressShare gives 0 when there
    // are no tariffs.
    const double step = progressShare(100.0, tariffsInUse(context_->meter));
    if (!readDay(comboBox16_->currentIndex(), step, nullptr)) return;
    journalRead(*context_, caption());
    context_->progress(100);
}

void DailyEnergyPage::button42Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    clearRows();
    // The share is sized for kDays days even when the date list holds fewer.
    const double step = progressShare(80.0, static_cast<long long>(kDays) * tariffsInUse(context_->meter));
    const int days = std::min(comboBox16_->count(), kDays);
    for (int d = 0; d < days; ++d) {
        // store->Days[d] gets the item's date at [0] before the read fills its tariff slots
        // through readDay.
        double* record = context_->store->Days[d];
        record[0] = itemDate(comboBox16_, d);
        // The first failing day ends the loop; the days before it keep their rows, and no journal
        // line is written.
        if (!readDay(d, step, record)) return;
    }
    journalRead(*context_, caption());
    context_->progress(100);
}

void DailyEnergyPage::button46Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    clearRows();
    const int from = comboBox17_->currentIndex();  // the older date: the larger index
    const int to = comboBox18_->currentIndex();
    // The period checked first: a reversed one reads nothing (and shares out
    // no progress over a negative count of days).
    if (from < to || to < 0) {
        journalRead(*context_, caption());
        context_->progress(100);
        return;
    }
    // With from = 5 and to = 2, four days are read, newest first (r = 2..5), each value taking 80
    // / (4 × tariffs).
    const double step =
        progressShare(80.0, static_cast<long long>(from - to + 1) * tariffsInUse(context_->meter));
    for (int r = to; r <= from; ++r) {
        if (!readDay(r, step, nullptr)) return;
        context_->progress(step);
    }
    journalRead(*context_, caption());
    context_->progress(100);
}

void DailyEnergyPage::button47Click() { clearRows(); }

// --- "Энергия за месяц"

MonthEnergyPage::MonthEnergyPage(QWidget* parent)
    : NrPage(kMonthEnergyPage, "MonthEnergyPage", parent),
      listView2_(makeListView(this, "ListView2", {})),
      comboBox3_(makeDateList(this, "ComboBox3")),
      comboBox13_(makeDateList(this, "ComboBox13")),
      comboBox14_(makeDateList(this, "ComboBox14")) {
    QPushButton* button27 = button("Button27", "Считать");
    QPushButton* button28 = button("Button28", "Считать всё");
    QPushButton* button29 = button("Button29", "Считать");
    QPushButton* button30 = button("Button30", "Очистить");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(readBox(this, "GroupBox35", QStringLiteral(" Значения энергии на конец месяца "),
                              {{nullptr, comboBox3_}}, {button27, button28}));
    layout->addWidget(readBox(this, "GroupBox36", QStringLiteral(" Значения энергии на конец месяца за период "),
                              {{"с", comboBox13_}, {"по", comboBox14_}}, {button29, button30}));
    layout->addWidget(listView2_, 1);
    visual::addReportButton(this, layout, listView2_, {"PopupMenu1", "N1", "Export1", "MSWord1", "MSExcel1"},
                            "BitBtn2", [this](ReportTarget target) {
                                if (context_ && context_->reports) {
                                    context_->reports->runListReport(
                                        monthEnergyReport(*listView2_, context_->meter, context_->lists->Months), target);
                                }
                            });
    connect(button27, &QPushButton::clicked, this, [this] { button27Click(); });
    connect(button28, &QPushButton::clicked, this, [this] { button28Click(); });
    connect(button29, &QPushButton::clicked, this, [this] { button29Click(); });
    connect(button30, &QPushButton::clicked, this, [this] { button30Click(); });
}

void MonthEnergyPage::prepare(const PageContext& context) {
    context_.emplace(context);
    setEnergyColumns(listView2_, tariffsInUse(context.meter));
    const std::vector<DateTime> ends = monthEnds(context.meterClock);
    const int oldest = static_cast<int>(ends.size()) - 1;
    fillDateList(comboBox13_, ends, oldest);
    fillDateList(comboBox14_, ends, 0);
    fillDateList(comboBox3_, ends, 0);
}

// Also the first step of each read handler. It rebuilds the columns for the current tariff count,
// empties lists->Months and records that count for the month report.
void MonthEnergyPage::button30Click() {
    if (!context_) return;
    setEnergyColumns(listView2_, tariffsInUse(context_->meter));
    context_->lists->Months.clear();
    context_->lists->Tariffs = tariffsInUse(context_->meter);
}

// The list index plus one is the month number passed to the register export. Unlike readDay, no
// per-value callback is given, so nothing goes to the store.
bool MonthEnergyPage::readMonth(int index, double step) {
    const PageContext& context = *context_;
    const auto month = static_cast<uint8_t>(index + 1);
    const RegisterRead read = [&context, month](uint8_t tariff, double* value) -> std::optional<uint8_t> {
        auto* readValue = context.device->find(dev::kReadTarifValue);
        if (readValue == nullptr) return std::nullopt;
        return readValue(tariff, month, value);
    };
    return readEnergyRow(context, listView2_, comboBox3_->itemText(index), itemDate(comboBox3_, index),
                         tariffsInUse(context.meter), read, step, context.lists->Months);
}

void MonthEnergyPage::button27Click() {
    if (!context_ || comboBox3_->currentIndex() < 0) return;
    const visual::OperationScope operation;
    context_->progress(0);
    button30Click();
    // On a failed read the rows read so far stay and no journal line is written.
    if (!readMonth(comboBox3_->currentIndex(), progressShare(100.0, tariffsInUse(context_->meter)))) return;
    journalRead(*context_, caption());
    context_->progress(100);
}

void MonthEnergyPage::button28Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    // The share is sized for 13 months even when the date list holds fewer.
    const double step = progressShare(100.0, static_cast<long long>(kMonths) * tariffsInUse(context_->meter));
    button30Click();
    const int months = std::min(comboBox3_->count(), kMonths);
    for (int r = 0; r < months; ++r) {
        if (!readMonth(r, step)) return;
    }
    context_->progress(100);
}

void MonthEnergyPage::button29Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    button30Click();
    const int from = comboBox13_->currentIndex();
    const int to = comboBox14_->currentIndex();
    // A reversed period or an empty end list reads nothing but still writes the journal line and
    // full progress.
    if (from < to || to < 0) {
        journalRead(*context_, caption());
        context_->progress(100);
        return;
    }
    const double step =
        progressShare(100.0, static_cast<long long>(from - to + 1) * tariffsInUse(context_->meter));
    for (int r = to; r <= from; ++r) {
        if (!readMonth(r, step)) return;
        context_->progress(step);
    }
    journalRead(*context_, caption());
    context_->progress(100);
}

// --- "Мгновенная мощность"

InstantPowerPage::InstantPowerPage(QWidget* parent)
    : NrPage(kInstantPowerPage, "InstantPowerPage", parent),
      groupBox34_(titledBox(this, "GroupBox34", QStringLiteral(" Мощность, усредненная за 30 минутный интервал "))),
      groupBox39_(titledBox(this, "GroupBox39",
                            QStringLiteral(" Мгновенная мощность, раcсчитанная за минутный интервал "))),
      groupBox41_(titledBox(this, "GroupBox41", QStringLiteral(" Мощность, усредненная за 3-х минутный интервал "))),
      edit15_(powerEdit(groupBox34_, "Edit15", "Button31", [this] { button31Click(); }, this)),
      edit4_(powerEdit(groupBox39_, "Edit4", "Button32", [this] { button32Click(); }, this)),
      edit9_(powerEdit(groupBox41_, "Edit9", "Button33", [this] { button33Click(); }, this)) {
    // The group boxes are declared before the edits, so they already exist when powerEdit fills
    // them in the initialiser list.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox34_);
    layout->addWidget(groupBox39_);
    layout->addWidget(groupBox41_);
    layout->addStretch();
}

void InstantPowerPage::prepare(const PageContext& context) {
    context_.emplace(context);
    const uint8_t core = context.meter.Identity.CoreType;
    // CoreType 1 hides the 3-minute box, and CoreType 2 hides the 30-minute box; nothing here
    // shows either again.
    if (core == 1) groupBox41_->hide();
    if (core == 2) groupBox34_->hide();
}

namespace {

// One power read into its store cell; the edit shows `factor` times it.
template <typename Fn>
void readPower(const PageContext& context, Fn* read, double& cell, QLineEdit* edit, double factor,
               const QString& pageCaption) {
    // A missing export returns with no message and progress left at 0. A failed check leaves the
    // edit untouched.
    if (read == nullptr) return;
    if (!context.checkResult(read(&cell))) return;
    // The store cell keeps the raw reading and the edit shows factor times it, so a half-hour
    // reading of 1.25 shows as 2.5.
    edit->setText(visual::powerText(factor * cell));
    context.progress(100);
    journalRead(context, pageCaption);
}

}  // namespace

void InstantPowerPage::button31Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    // Store slots: Powers[2] holds the half-hour reading, Powers[0] the minute power, and
    // Powers[1] the 3-minute power.
    readPower(*context_, context_->device->find(nr::kReadPoluchasEnergy), context_->store->Powers[2], edit15_, 2.0,
              caption());
}

void InstantPowerPage::button32Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    // Only the minute edit is emptied first, so a failed minute read leaves it blank, while the
    // other two keep their last value.
    edit4_->clear();
    readPower(*context_, context_->device->find(dev::kReadMPower), context_->store->Powers[0], edit4_, 1.0,
              caption());
}

void InstantPowerPage::button33Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    readPower(*context_, context_->device->find(nr::kReadAvrgPower), context_->store->Powers[1], edit9_, 1.0,
              caption());
}

}  // namespace varkell::nr_visual
