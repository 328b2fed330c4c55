#include "visual-jx/pages/journal_pages.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "platform/bounded_text.h"
#include "platform/cp1251.h"
#include "platform/date_time.h"
#include "platform/qt_text.h"
#include "platform/user_dialogs.h"
#include "visual-common/event_journal.h"
#include "visual-common/event_journal_view.h"
#include "visual-common/page_widgets.h"

namespace varkell::jx_visual {

namespace {

constexpr uint8_t kRead = 1;
constexpr uint8_t kRefine = 0;
constexpr std::size_t kListedLines = 50;

QString twoDigits(int value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); }

}  // namespace

MeterJournalList::MeterJournalList(VisualJx& plugin, QWidget* parent)
    : QWidget(parent),
      plugin_(plugin),
      listView6_(visual::makeListView(this, "ListView6",
                                      {QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Описание")})) {
    auto* buttons = new QHBoxLayout;
    QPushButton* read = visual::makeButton(this, "Button43", QStringLiteral("Считать"));
    connect(read, &QPushButton::clicked, this, [this] { this->read(kRead); });
    buttons->addWidget(read);
    if (plugin.generation().isJx6()) {
        QPushButton* refine = visual::makeButton(this, "Button54", QStringLiteral("Уточнить"));
        connect(refine, &QPushButton::clicked, this, [this] { this->read(kRefine); });
        buttons->addWidget(refine);
    }
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(listView6_, 1);
    layout->addLayout(buttons);
}

void MeterJournalList::read(uint8_t merge) {
    const bool full = merge == kRead;
    if (full || plugin_.generation().isJx6()) plugin_.progressPosition(0);
    listView6_->clear();
    JournalEntry* lines = plugin_.store().Journal;
    for (std::size_t n = 0; n < kJournalLines; ++n) lines[n].Time = 0.0;
    auto* load = plugin_.device().find(device_api::kLoadJournal);
    if (load == nullptr) return;
    plugin_.progressPosition(50);
    if (!plugin_.checkDeviceResult(load(merge, lines))) return;
    for (std::size_t n = 0; n < kListedLines && lines[n].Time != 0.0; ++n) {
        if (!platform::isSplittable(lines[n].Time)) break;
        const platform::CalendarTime at = platform::splitDateTime(lines[n].Time);
        new QTreeWidgetItem(listView6_,
                            {twoDigits(at.day) + QLatin1Char('.') + twoDigits(at.month),
                             twoDigits(at.hour) + QLatin1Char(':') + twoDigits(at.minute),
                             platform::fromCp1251(platform::fieldText(lines[n].Text, sizeof lines[n].Text))});
    }
    plugin_.progressPosition(100);
    if (!full) return;
    plugin_.addEventJournal(visual::readLine(pageCaption(plugin_.generation(), PageId::MeterJournal)));
    platform::showMessage("", platform::cp1251Literal("Чтение произведено успешно!"), VarkellIconNone,
                          VarkellButtonsOk, VarkellAnswerOk);
}

EventJournalPage::EventJournalPage(VisualJx& plugin)
    : JxPage(PageId::EventJournal, "EventJournalPage", plugin),
      listView10_(visual::makeListView(this, "ListView10",
                                       {QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Событие")})) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(listView10_);
}

void EventJournalPage::prepare() { visual::fillEventJournal(listView10_, plugin().eventJournal()); }

}  // namespace varkell::jx_visual
