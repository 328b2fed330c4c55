#pragma once
// "Особые даты": the special dates of the year with their day programs, the
// date editor, and the read and write of the year's dates.

#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include "visual-common/tariff_image.h"
#include "visual-nr/pages/nr_page.h"
#include "visual-nr/tariff_session.h"

namespace varkell::nr_visual {

class SpecialDatesPage final : public NrPage {
public:
    explicit SpecialDatesPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;
    void attachSession(const TariffSession* session) { session_ = session; }
    // TarifDatesUpdate: puts every month block of the image in date order
    // and lists the year's special dates (block 1) with their day programs.
    void showDates(visual::TarifTemplateFile& image);

    // The plug-in's image, again.
    void showCurrentDates() { showCurrent(); }

private:
    void showCurrent();
    void addDate();
    void deleteDate();
    void clearDates();
    void selectRow();
    void changeMonth(int tab);
    void readDates();
    void writeDates();

    const TariffSession* session_ = nullptr;
    int meterYear_ = 2000;
    QTabBar* tabControl2_;
    QTreeWidget* listView6_;
    QDateTimeEdit* dateTimePicker7_;
    QComboBox* comboBox25_;
    QPushButton* button35_;
    QPushButton* button36_;
    QPushButton* button43_;
    QPushButton* button105_;
    QPushButton* writeButton40_;
    QPushButton* button106_;
    QPushButton* writeButton47_;
};

}  // namespace varkell::nr_visual
