/*
 * Lists the meter's own journals and the program's event journal. On the meter journal page, a tab
 * and its radio group choose one journal. Other buttons read every journal for the meter's core
 * and model, either merged by time or grouped under headers. Each reading runs startReading, then
 * load for each journal into the store's shared journal buffer, taking that journal's rows out
 * before the next load overwrites it, then showRows and finishReading. prepare supplies the report
 * sink, core and model, and adapts the radio groups once.
 */
#include "visual-nr/pages/journal_pages.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cstring>

#include "interfaces/audit_journal.h"
#include "platform/bounded_text.h"
#include "platform/qt_text.h"
#include "visual-common/journal/event_journal_view.h"
#include "visual-common/journal/journal_read_done.h"
#include "visual-common/values/qt_date_time.h"
#include "interfaces/device_library.h"
#include "visual-common/controls/flow_layout.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/report/report_menu.h"
#include "visual-nr/nr_reports.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

MeterJournalPage::MeterJournalPage(QWidget* parent)
    : NrPage(kMeterJournalPage, "MeterJournalPage", parent),
      pageControl2_(new QTabWidget(this)),
      radioGroup7_(new visual::RadioGroup(QStringLiteral("RadioGroup7"), QString(),
                                          {QStringLiteral("Самодиагностика"),
                                           QStringLiteral("Несанкционированный доступ"),
                                           QStringLiteral("Обнуление данных"),
                                           QStringLiteral("Переход на зимнее/летнее время")})),
      radioGroup8_(new visual::RadioGroup(QStringLiteral("RadioGroup8"), QString(),
                                          {QStringLiteral("Изменения конфигурации"),
                                           QStringLiteral("Изменения данных"),
                                           QStringLiteral("Коррекция времени"),
                                           QStringLiteral("Синхронизация времени")})),
      radioGroup9_(new visual::RadioGroup(QStringLiteral("RadioGroup9"), QString(),
                                          {QStringLiteral("Отключение и включение питания"),
                                           QStringLiteral("Перезагрузка счетчика при аварии")})),
      listView5_(makeListView(this, "ListView5",
                              {QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Описание")})) {
    QPushButton* button55 = makeButton(this, "Button55", QStringLiteral("Считать"));
    QPushButton* button70 = makeButton(this, "Button70", QStringLiteral("Считать все журналы"));
    QPushButton* button84 =
        makeButton(this, "Button84", QStringLiteral("Считать все журналы (отсортированные по типу журнала)"));
    pageControl2_->setObjectName(QStringLiteral("PageControl2"));
    pageControl2_->addTab(radioGroup7_, QStringLiteral("Журнал состояний счетчика"));
    pageControl2_->addTab(radioGroup8_, QStringLiteral("Журнал программирования"));
    pageControl2_->addTab(radioGroup9_, QStringLiteral("Журнал состояния сети"));
    // Each group starts on its first item, so the read button always has a journal chosen.
    for (visual::RadioGroup* group : {radioGroup7_, radioGroup8_, radioGroup9_}) group->setItemIndex(0);
    // The buttons in one row, wrapping to the next where the page is narrow.
    auto* buttons = new visual::FlowLayout(nullptr);
    for (QPushButton* button : {button55, button70, button84}) buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl2_);
    layout->addLayout(buttons);
    layout->addWidget(listView5_, 1);
    // The report runs only after prepare has supplied reports_; it covers the rows in the list
    // under the name readJournalName gives.
    visual::addReportButton(this, layout, listView5_, {"PopupMenu2", "N2", "Export2", "MSWord2", "MSExcel2"},
                            "BitBtn6", [this](ReportTarget target) {
                                if (reports_ != nullptr) {
                                    reports_->runListReport(meterJournalReport(*listView5_, readJournalName()), target);
                                }
                            });

    // Changing tab empties the list, so rows read under one tab are never reported under the name
    // of another tab's choice.
    connect(pageControl2_, &QTabWidget::currentChanged, listView5_, &QTreeWidget::clear);
    connect(button55, &QPushButton::clicked, this, [this] { readOne(); });
    connect(button70, &QPushButton::clicked, this, [this] { readAll(false); });
    connect(button84, &QPushButton::clicked, this, [this] { readAll(true); });
}

void MeterJournalPage::prepare(const PageContext& context) {
    // Report sink, core and model are refreshed on every prepare, but the radio items are adapted
    // only on the first. adapted_ is set before the core test, so if the first meter has another
    // core, the groups keep their base items for good.
    reports_ = context.reports;
    const uint8_t core = context.meter.Identity.CoreType;
    const uint8_t model = context.meter.Identity.Model;
    core_ = core;
    model_ = model;
    if (adapted_) return;
    adapted_ = true;
    if (core != 2) return;
    // Core 2 gets two more items in the first group, and the choice goes back to the first item.
    radioGroup7_->addItem(QStringLiteral("Команды управления нагрузкой"));
    radioGroup7_->addItem(QStringLiteral("Превышения лимитов"));
    radioGroup7_->setItemIndex(0);
    // Model 3 gets a third item in the network group, added only while the group holds fewer than
    // three items.
    if (model == 3 && radioGroup9_->count() < 3) {
        radioGroup9_->addItem(QStringLiteral("Фиксация пропадания и восстановления фазного напряжения"));
        radioGroup9_->setItemIndex(0);
    }
    if (model == 4) {
        // Model 4 loses the second network item, which leaves the first item as the only one.
        radioGroup9_->removeItem(1);
        radioGroup9_->setItemIndex(0);
    }
}

void MeterJournalPage::startReading(const PageAction& action, bool allJournals, bool clearTexts) {
    allJournals_ = allJournals;
    damagedEntries_ = 0;
    listView5_->clear();
    // repaint paints the emptied list immediately rather than waiting for the event loop.
    listView5_->repaint();
    // Zeroed times mark the buffer's entries as empty, and showRows drops any non-header row whose
    // time is 0. Texts are wiped only when clearTexts is set, which readAll does for a grouped
    // reading.
    for (JournalEntry& line : action.services().store().Journal) {
        line.Time = 0.0;
        if (clearTexts) std::memset(line.Text, 0, sizeof line.Text);
    }
}

bool MeterJournalPage::load(const PageAction& action, uint8_t number) {
    auto* loadJournal = action.find(device_api::kLoadJournal);
    if (loadJournal == nullptr) return false;
    JournalEntry* buffer = action.services().store().Journal;
    // The first entry is marked empty before the call, so a load that the library leaves unfilled
    // starts from an empty entry.
    buffer[0].Time = 0.0;
    if (!action.check(loadJournal(number, buffer))) return false;
    // Damaged counts add up over every journal of one reading; startReading resets them to 0.
    damagedEntries_ += visual::damagedJournalEntries(action.services().device());
    return true;
}

void MeterJournalPage::showRows(const std::vector<JournalRow>& rows) {
    for (const JournalRow& row : rows) {
        // Header rows always show, with empty date and time columns, while other rows need a
        // nonzero time.
        if (!row.header && row.time == 0.0) continue;
        const QString text = platform::fromCp1251(row.text);
        listView5_->addTopLevelItem(new QTreeWidgetItem(
            row.header ? QStringList{QString(), QString(), text}
                       : QStringList{visual::dateText(row.time), visual::timeText(row.time), text}));
    }
}

void MeterJournalPage::finishReading(const PageAction& action) {
    action.progress(100);
    action.readLine();
    // The message reports the damaged entries counted over the whole reading.
    visual::showJournalReadDone(damagedEntries_);
}

// The report names the journal the list holds: the chosen item of the
// journal tab, or nothing after an all-journals reading.
std::string MeterJournalPage::readJournalName() const {
    if (allJournals_) return {};
    const visual::RadioGroup* groups[] = {radioGroup7_, radioGroup8_, radioGroup9_};
    const int tab = pageControl2_->currentIndex();
    // A tab outside the three groups, or a group with no chosen item, gives an empty name.
    if (tab < 0 || tab >= 3 || groups[tab]->itemIndex() < 0) return {};
    return groups[tab]->item(groups[tab]->itemIndex()).toStdString();
}

void MeterJournalPage::readOne() {
    const PageAction action(*this);
    // When the action converts to false, nothing is cleared or read.
    if (!action) return;
    startReading(action, false, false);
    visual::RadioGroup* groups[] = {radioGroup7_, radioGroup8_, radioGroup9_};
    const int tab = pageControl2_->currentIndex();
    // Outside the three tabs the item is -1. chosenJournal turns the pair into a journal number,
    // where 0 stands for none; 0 ends the reading before any load and without the finishing
    // message.
    const int item = tab >= 0 && tab < 3 ? groups[tab]->itemIndex() : -1;
    const uint8_t number = chosenJournal(tab, item);
    if (number == 0 || !load(action, number)) return;
    showRows(journalRows(action.services().store().Journal));
    finishReading(action);
}

// Nothing is listed unless every journal was read.
void MeterJournalPage::readAll(bool grouped) {
    const PageAction action(*this);
    if (!action) return;
    startReading(action, true, grouped);
    std::vector<JournalRow> rows;
    for (const uint8_t number : grouped ? groupedJournals(core_, model_) : mergedJournals(core_, model_)) {
        // Any failed load ends the reading, so the list stays as startReading emptied it and no
        // finishing message is shown.
        if (!load(action, number)) return;
        if (grouped) {
            // A grouped reading puts the journal's header row from kMeterJournals before that
            // journal's rows.
            for (const MeterJournalKind& journal : kMeterJournals) {
                if (journal.number == number) rows.push_back(journalHeader(journal));
            }
        }
        // Rows are moved out of the buffer now, because the next load overwrites it.
        for (JournalRow& row : journalRows(action.services().store().Journal)) rows.push_back(std::move(row));
        action.progress(7);
    }
    // A merged reading is sorted by time only after all journals are in.
    if (!grouped) sortByTime(rows);
    showRows(rows);
    finishReading(action);
}

EventJournalPage::EventJournalPage(QWidget* parent)
    : NrPage(kEventJournalPage, "EventJournalPage", parent),
      listView10_(makeListView(this, "ListView10",
                               {QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Событие")})) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listView10_);
    visual::addReportButton(this, layout, listView10_, {"PopupMenu7", "N12", "Export7", "MSWord7", "MSExcel7"},
                            "BitBtn7", [this](ReportTarget target) {
                                if (reports_ != nullptr) reports_->runListReport(eventJournalReport(*listView10_), target);
                            });
}

// The event list is emptied and refilled on every prepare; if the context has no journal, it stays
// empty.
void EventJournalPage::prepare(const PageContext& context) {
    reports_ = context.reports;
    listView10_->clear();
    if (context.journal != nullptr) readEventJournal(*context.journal);
}

void EventJournalPage::readEventJournal(const visual::EventJournal& journal) {
    visual::fillEventJournal(listView10_, journal);
}

}  // namespace varkell::nr_visual
