#pragma once
// "Журнал счетчика" (its journal choice, adapted to the meter once) and
// "Журнал событий" (the program event journal, listed on every entry).
// Reading the meter journals comes with the journal pages.

#include <QTabWidget>
#include <QTreeWidget>

#include "visual-common/radio_group.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class MeterJournalPage final : public NrPage {
public:
    explicit MeterJournalPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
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
