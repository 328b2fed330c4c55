#pragma once
// "Дата/время": the meter clock and the computer clock, refreshed every
// second while the page is shown. Its buttons come with the clock pages.

#include <QLineEdit>

#include "visual-common/qt_date_time.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class DateTimePage final : public NrPage {
public:
    explicit DateTimePage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QLineEdit* edit1_;  // meter clock
    QLineEdit* edit2_;  // computer clock
};

using visual::clockText;

}  // namespace varkell::nr_visual
