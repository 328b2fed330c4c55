#pragma once
// "Дата/время": the meter clock and the computer clock, refreshed every
// second while the page is shown; reads of the meter's time and date, and
// writes of the computer time, of a time of day and of a date.

#include <QLineEdit>
#include <QPushButton>

#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class DateTimePage final : public NrPage {
public:
    explicit DateTimePage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    void writeComputerTime();  // WriteButton2
    void readTime();           // Button3
    void readDate();           // Button5
    void writeTime();          // WriteButton4
    void writeDate();          // WriteButton6
    void read(uint8_t kind);

    QLineEdit* edit1_;  // meter clock
    QLineEdit* edit2_;  // computer clock
    visual::TimeEdit* dateTimePicker1_;
    visual::FullDateEdit* dateTimePicker2_;
};

using visual::clockText;

// The meter clock after a write of only the time of day or only the date:
// the other part stays.
DateTime clockWithTimeOf(DateTime clock, DateTime time);
DateTime clockWithDateOf(DateTime clock, DateTime date);

}  // namespace varkell::nr_visual
