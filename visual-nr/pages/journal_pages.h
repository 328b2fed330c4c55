#pragma once
// "Журнал счетчика" (one journal, all journals by time, or all journals by
// journal; its journal choice is adapted to the meter once) and "Журнал
// событий" (the program event journal, listed on every entry).

#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "visual-common/controls/radio_group.h"
#include "visual-nr/meter_journal.h"
#include "visual-nr/pages/nr_page.h"
#include "visual-nr/pages/page_action.h"

namespace varkell::nr_visual {

class MeterJournalPage final : public NrPage {
public:
    explicit MeterJournalPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;
    // Whether the list holds an all-journals reading (the journal report
    // tells them apart).
    bool listsAllJournals() const { return allJournals_; }
    std::string readJournalName() const;

private:
    void readOne();
    void readAll(bool grouped);
    // Empties the list and the date-times (and texts) of the plug-in's
    // journal buffer.
    void startReading(const PageAction& action, bool allJournals, bool clearTexts);
    // _LoadJournal of one journal into the buffer; the entries the library
    // skipped as damaged are added to the reading's count.
    bool load(const PageAction& action, uint8_t number);
    void showRows(const std::vector<JournalRow>& rows);
    // Progress 100, the read line and the message, which names the damaged
    // entries skipped.
    void finishReading(const PageAction& action);

    NrReports* reports_ = nullptr;
    uint8_t core_ = 0;
    uint8_t model_ = 0;
    bool allJournals_ = false;
    int32_t damagedEntries_ = 0;
    QTabWidget* pageControl2_;
    visual::RadioGroup* radioGroup7_;
    visual::RadioGroup* radioGroup8_;
    visual::RadioGroup* radioGroup9_;
    QTreeWidget* listView5_;
    bool adapted_ = false;
};

class EventJournalPage final : public NrPage {
public:
    explicit EventJournalPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    // ReadEvenJournal: the newest hundred events of the program journal.
    void readEventJournal(const visual::EventJournal& journal);

    QTreeWidget* listView10_;
    NrReports* reports_ = nullptr;
};

}  // namespace varkell::nr_visual
