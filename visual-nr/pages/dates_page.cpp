#include "visual-nr/pages/dates_page.h"

#include <QDate>
#include <QGridLayout>

#include <array>

#include "visual-common/qt_date_time.h"
#include "visual-common/tariff_display.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

constexpr std::array<const char*, 12> kMonthShort = {"Янв", "Фев", "Мар", "Апр", "Май", "Июн",
                                                     "Июл", "Авг", "Сен", "Окт", "Нояб", "Дек"};
constexpr std::array<const char*, 4> kDayPrograms = {"Особая", "Рабочая", "Субботняя", "Воскресная"};

// "7 Янв": the day without a leading zero and the month's abbreviation.
QString dateCaption(DateTime date) {
    const QDate day = visual::toQDateTime(date).date();
    if (!day.isValid()) return QString();
    return QString::number(day.day()) + QLatin1Char(' ') +
           QString::fromUtf8(kMonthShort[static_cast<std::size_t>(day.month() - 1)]);
}

}  // namespace

SpecialDatesPage::SpecialDatesPage(QWidget* parent)
    : NrPage(kSpecialDatesPage, "SpecialDatesPage", parent),
      tabControl2_(new QTabBar(this)),
      listView6_(makeListView(this, "ListView6", {QStringLiteral("Дата"), QStringLiteral("Программа")})),
      dateTimePicker7_(new QDateTimeEdit(this)),
      comboBox25_(makeDateList(this, "ComboBox25")),
      button106_(makeButton(this, "Button106", QStringLiteral("Считать за все месяцы"))),
      writeButton47_(makeButton(this, "WriteButton47", QStringLiteral("Записать за все месяцы"))) {
    tabControl2_->setObjectName(QStringLiteral("TabControl2"));
    for (const char* month : {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август",
                              "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"}) {
        tabControl2_->addTab(QString::fromUtf8(month));
    }
    dateTimePicker7_->setObjectName(QStringLiteral("DateTimePicker7"));
    dateTimePicker7_->setDisplayFormat(QStringLiteral("dd.MM"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(tabControl2_, 0, 0, 1, 2);
    layout->addWidget(listView6_, 1, 0, 4, 1);
    layout->addWidget(dateTimePicker7_, 1, 1);
    layout->addWidget(comboBox25_, 2, 1);
    layout->addWidget(button106_, 3, 1);
    layout->addWidget(writeButton47_, 4, 1);
    layout->setColumnStretch(0, 1);
}

void SpecialDatesPage::prepare(const PageContext& context) {
    tabControl2_->setCurrentIndex(0);
    tabControl2_->hide();
    comboBox25_->clear();
    comboBox25_->addItems({QStringLiteral("Особый день"), QStringLiteral("Рабочий день"),
                           QStringLiteral("Субботний день"), QStringLiteral("Воскресный день")});
    comboBox25_->setCurrentIndex(0);
    dateTimePicker7_->setDate(QDate(QDate::currentDate().year(), 1, 1));
    button106_->hide();
    writeButton47_->hide();
    if (context.tariff != nullptr) showDates(*context.tariff);
}

void SpecialDatesPage::showDates(visual::TarifTemplateFile& image) {
    visual::sortSpecialDates(image);
    listView6_->clear();
    for (const SpecialDateEntry& entry : image.Dates[0]) {
        if (entry.Date == 0.0) break;
        auto* row = new QTreeWidgetItem(listView6_);
        row->setText(0, dateCaption(entry.Date));
        if (entry.DayType < kDayPrograms.size()) row->setText(1, QString::fromUtf8(kDayPrograms[entry.DayType]));
    }
}

}  // namespace varkell::nr_visual
