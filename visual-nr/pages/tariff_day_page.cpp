#include "visual-nr/pages/tariff_day_page.h"

#include <QVBoxLayout>

#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

TariffDayPage::TariffDayPage(QWidget* parent)
    : NrPage(kTariffDayPage, "TariffDayPage", parent),
      tabControl1_(new QTabBar(this)),
      button49_(makeButton(this, "Button49", QStringLiteral("<< Одинаково для всех месяцев"))) {
    tabControl1_->setObjectName(QStringLiteral("TabControl1"));
    for (const char* month : {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август",
                              "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"}) {
        tabControl1_->addTab(QString::fromUtf8(month));
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabControl1_);
    layout->addWidget(button49_, 0, Qt::AlignLeft);
    layout->addStretch();
}

void TariffDayPage::openForDayType(DayType dayType) {
    dayType_ = dayType;
    const bool special = dayType == DayType::Special;
    if (special) tabControl1_->setCurrentIndex(0);
    tabControl1_->setVisible(!special);
    button49_->setVisible(!special);
}

}  // namespace varkell::nr_visual
