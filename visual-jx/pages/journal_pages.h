#pragma once
// The journal lists: the meter's journal on the page "Журнал счетчика"
// ("Считать", and on JX6 meters "Уточнить" without journal line or
// message), and the program's event journal ("Журнал событий").

#include <QPushButton>
#include <QTreeWidget>

#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

// The list and the read buttons of the meter-journal page.
class MeterJournalList final : public QWidget {
public:
    MeterJournalList(VisualJx& plugin, QWidget* parent);

private:
    // `merge` is _LoadJournal's selector: 1 "Считать", 0 "Уточнить".
    void read(uint8_t merge);

    VisualJx& plugin_;
    QTreeWidget* listView6_;
};

class EventJournalPage final : public JxPage {
public:
    explicit EventJournalPage(VisualJx& plugin);
    // ReadEvenJournal at every entry.
    void prepare() override;

private:
    QTreeWidget* listView10_;
};

}  // namespace varkell::jx_visual
