#include "visual-nr/pages/date_time_page.h"

#include <QFormLayout>

#include "visual-common/qt_date_time.h"
#include "visual-nr/page_catalog.h"

namespace varkell::nr_visual {

DateTimePage::DateTimePage(QWidget* parent)
    : NrPage(kDateTimePage, "DateTimePage", parent), edit1_(new QLineEdit(this)), edit2_(new QLineEdit(this)) {
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit2_->setObjectName(QStringLiteral("Edit2"));
    edit1_->setReadOnly(true);
    edit2_->setReadOnly(true);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Время счетчика"), edit1_);
    layout->addRow(QStringLiteral("Время компьютера"), edit2_);
}

void DateTimePage::prepare(const PageContext& context) {
    edit1_->setText(clockText(context.meterClock));
    edit2_->setText(clockText(context.computerClock));
}

}  // namespace varkell::nr_visual
