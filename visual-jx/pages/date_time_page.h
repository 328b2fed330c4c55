#pragma once
// "Дата/Время": the meter clock beside the computer clock, refreshed every
// second, and the five clock buttons. The page clock is the plug-in's
// running meter clock, so a write never turns the status-bar time back.

#include <QLineEdit>

#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

class DateTimePage final : public JxPage {
public:
    explicit DateTimePage(VisualJx& plugin);
    void prepare() override;

private:
    void writeComputerTime();
    void readTime();
    void readDate();
    void writeTime();
    void writeDate();
    // Sets the meter clock after a written value and applies the program;
    // true when both calls succeeded.
    bool applyClockWrite(DateTime written);
    // The date a written time joins: the meter's, or today's while the meter clock is unknown.
    DateTime baseClock() const;

    QLineEdit* edit1_;
    QLineEdit* edit2_;
    visual::TimeEdit* dateTimePicker1_;
    visual::FullDateEdit* dateTimePicker2_;
};

}  // namespace varkell::jx_visual
