#include "visual-nr/pages/journal_pages.h"

#include <QVBoxLayout>

#include "interfaces/audit_journal.h"
#include "platform/bounded_text.h"
#include "platform/qt_text.h"
#include "visual-common/qt_date_time.h"
#include "visual-common/report_menu.h"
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
    pageControl2_->setObjectName(QStringLiteral("PageControl2"));
    pageControl2_->addTab(radioGroup7_, QStringLiteral("Журнал состояний счетчика"));
    pageControl2_->addTab(radioGroup8_, QStringLiteral("Журнал программирования"));
    pageControl2_->addTab(radioGroup9_, QStringLiteral("Журнал состояния сети"));
    for (visual::RadioGroup* group : {radioGroup7_, radioGroup8_, radioGroup9_}) group->setItemIndex(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pageControl2_);
    layout->addWidget(listView5_, 1);
}

void MeterJournalPage::prepare(const PageContext& context) {
    if (adapted_) return;
    adapted_ = true;
    const uint8_t core = context.meter.Identity.CoreType;
    const uint8_t model = context.meter.Identity.Model;
    if (core != 2) return;
    radioGroup7_->addItem(QStringLiteral("Команды управления нагрузкой"));
    radioGroup7_->addItem(QStringLiteral("Превышения лимитов"));
    radioGroup7_->setItemIndex(0);
    if (model == 3 && radioGroup9_->count() < 3) {
        radioGroup9_->addItem(QStringLiteral("Фиксация пропадания и восстановления фазного напряжения"));
        radioGroup9_->setItemIndex(0);
    }
    if (model == 4) {
        radioGroup9_->removeItem(1);
        radioGroup9_->setItemIndex(0);
    }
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

void EventJournalPage::prepare(const PageContext& context) {
    reports_ = context.reports;
    listView10_->clear();
    if (context.journal != nullptr) readEventJournal(*context.journal);
}

void EventJournalPage::readEventJournal(const visual::EventJournal& journal) {
    for (int32_t index = 1; index <= audit_api::kMaxEventIndex; ++index) {
        const std::optional<JournalEvent> event = journal.readEvent(index);
        if (!event) continue;
        if (event->Time == 0.0) break;
        const std::string_view text = platform::fieldText(event->Text, sizeof event->Text);
        listView10_->addTopLevelItem(new QTreeWidgetItem(
            {visual::dateText(event->Time), visual::timeText(event->Time), platform::fromCp1251(text)}));
    }
}

}  // namespace varkell::nr_visual
