/*
 * Builds the journal lists. MeterJournalList loads the meter's journal through the device
 * library's LoadJournal export into the plug-in store's Journal array, then lists dated lines from
 * that array. Progress, clearing and the zeroing of old lines happen in a different order for JX6
 * and for other generations. Only a full read ("Считать") adds a read line to the event journal
 * and shows the read-done message with the damaged entries. EventJournalPage refills its list from
 * the plug-in's event journal each time it is entered.
 */
#include "visual-jx/pages/journal_pages.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "platform/qt_text.h"
#include "platform/user_dialogs.h"
#include "visual-common/journal/event_journal.h"
#include "visual-common/journal/event_journal_view.h"
#include "visual-common/journal/journal_read_done.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-common/report/report_menu.h"
#include "visual-jx/jx_reports.h"

namespace varkell::jx_visual {

namespace {

// Both values are passed to LoadJournal as its selector, and kRead is also what marks a full read
// in read().
constexpr uint8_t kRead = 1;
constexpr uint8_t kRefine = 0;
// At most this many lines of the store's array are listed, however many it holds.
constexpr std::size_t kListedLines = 50;

// Zero-pads to two digits: 5 gives "05", and 12 stays "12".
QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

MeterJournalList::MeterJournalList(VisualJx& plugin, QWidget* parent)
    : QWidget(parent),
      plugin_(plugin),
      listView6_(visual::makeListView(this, "ListView6",
                                      {QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Описание")})) {
    auto* buttons = new QHBoxLayout;
    QPushButton* read = visual::makeButton(this, "Button43", QStringLiteral("Считать"));
    // this->read is needed because the local button named `read` hides the member function.
    connect(read, &QPushButton::clicked, this, [this] { this->read(kRead); });
    buttons->addWidget(read);
    if (plugin.generation().isJx6()) {
        QPushButton* refine = visual::makeButton(this, "Button54", QStringLiteral("Уточнить"));
        connect(refine, &QPushButton::clicked, this, [this] { this->read(kRefine); });
        buttons->addWidget(refine);
    }
    const bool jx6 = plugin.generation().isJx6();
    // The object names of the menu and the button depend on the generation. The report covers the
    // list's three columns.
    QMenu* menu = visual::makeReportMenu(
        this, listView6_, {"PopupMenu3", "N3", "Export3", jx6 ? "MSWord3" : "MSWord2", jx6 ? "MSExcel3" : "MSExcel2"},
        [this](ReportTarget target) { runListReport(plugin_, {ReportKind::MeterJournal, listView6_, {}, 3}, target); });
    buttons->addWidget(visual::makeReportButton(this, jx6 ? "BitBtn3" : "BitBtn2", menu));
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listView6_, 1);
    layout->addLayout(buttons);
}

void MeterJournalList::read(uint8_t merge) {
    const bool full = merge == kRead;
    const bool jx6 = plugin_.generation().isJx6();
    JournalEntry* lines = plugin_.store().Journal;
    // A Time of 0.0 ends the listing loop, so zeroing every line keeps lines from an earlier read
    // out of the list when the export writes fewer.
    const auto forgetLines = [lines] {
        for (std::size_t n = 0; n < kJournalLines; ++n) lines[n].Time = 0.0;
    };
    // VisualJX6 starts the progress afresh; VisualJX4 adds its half to the
    // running total before anything else.
    if (jx6) {
        plugin_.progressPosition(0);
        listView6_->clear();
        forgetLines();
    } else {
        plugin_.progressPosition(50);
        listView6_->clear();
    }
    auto* load = plugin_.device().find(device_api::kLoadJournal);
    // With the export missing, the list stays empty and progress stays at 0 (JX6) or 50. On other
    // generations the old store lines are also left unzeroed.
    if (load == nullptr) return;
    if (jx6) {
        plugin_.progressPosition(50);
    } else {
        forgetLines();
    }
    // On a failed result nothing is listed, and progress stays at 50.
    if (!plugin_.checkDeviceResult(load(merge, lines))) return;
    // For example, if three lines were loaded, lines[3].Time is 0.0 and three rows are listed.
    for (std::size_t n = 0; n < kListedLines && lines[n].Time != 0.0; ++n) {
        // A time that cannot be split into calendar fields ends the list; later lines are not
        // shown.
        if (!platform::isSplittable(lines[n].Time)) break;
        const platform::CalendarTime at = platform::splitDateTime(lines[n].Time);
        new QTreeWidgetItem(listView6_,
                            {twoDigits(at.day) + QLatin1Char('.') + twoDigits(at.month) + QLatin1Char('.') +
                                 QString::number(at.year),
                             twoDigits(at.hour) + QLatin1Char(':') + twoDigits(at.minute),
                             platform::fromCp1251(platform::fieldText(lines[n].Text, sizeof lines[n].Text))});
    }
    plugin_.progressPosition(100);
    // A refine read ("Уточнить") stops here, with no journal line and no message.
    if (!full) return;
    plugin_.addEventJournal(visual::readLine(pageCaption(plugin_.generation(), PageId::MeterJournal)));
    visual::showJournalReadDone(visual::damagedJournalEntries(plugin_.device()));
}

EventJournalPage::EventJournalPage(VisualJx& plugin)
    : JxPage(PageId::EventJournal, "EventJournalPage", plugin),
      listView10_(visual::makeListView(this, "ListView10",
                                       {QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Событие")})) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listView10_);
    const bool jx6 = plugin.generation().isJx6();
    const visual::ReportMenuNames names = jx6 ? visual::ReportMenuNames{"PopupMenu5", "N8", "Export5", "MSWord5", "MSExcel5"}
                                              : visual::ReportMenuNames{"PopupMenu4", "N7", "Export4", "MSWord3", "MSExcel3"};
    // The report menu and button names depend on the generation, and the report covers three
    // columns.
    visual::addReportButton(this, layout, listView10_, names, jx6 ? "BitBtn5" : "BitBtn3", [this](ReportTarget target) {
        runListReport(this->plugin(), {ReportKind::EventJournal, listView10_, {}, 3}, target);
    });
}

void EventJournalPage::prepare() { visual::fillEventJournal(listView10_, plugin().eventJournal()); }

}  // namespace varkell::jx_visual
