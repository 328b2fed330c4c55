#include "visual-nr/pages/tariff_day_page.h"

#include <QGridLayout>
#include <QXYSeries>

#include "visual-common/tariff_display.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

// The points of a day a meter keeps.
constexpr std::size_t kListedPoints = kPointsPerDay;

}  // namespace

TariffDayPage::TariffDayPage(QWidget* parent)
    : NrPage(kTariffDayPage, "TariffDayPage", parent),
      tabControl1_(new QTabBar(this)),
      chart2_(makeTariffDayChart(this, "Chart2")),
      listView4_(makeListView(this, "ListView4",
                              {QStringLiteral("№"), QStringLiteral("Время"), QStringLiteral("Тариф")})),
      comboBox19_(makeDateList(this, "ComboBox19")),
      comboBox20_(makeDateList(this, "ComboBox20")),
      button49_(makeButton(this, "Button49", QStringLiteral("<< Одинаково для всех месяцев"))),
      button54_(makeButton(this, "Button54", QStringLiteral("Считать за все месяцы"))),
      writeButton37_(makeButton(this, "WriteButton37", QStringLiteral("Записать за все месяцы"))) {
    tabControl1_->setObjectName(QStringLiteral("TabControl1"));
    for (const char* month : {"Январь", "Февраль", "Март", "Апрель", "Май", "Июнь", "Июль", "Август",
                              "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"}) {
        tabControl1_->addTab(QString::fromUtf8(month));
    }
    for (int halfHour = 0; halfHour < 48; ++halfHour) {
        comboBox19_->addItem(QStringLiteral("%1:%2")
                                 .arg(halfHour / 2, 2, 10, QLatin1Char('0'))
                                 .arg(halfHour % 2 * 30, 2, 10, QLatin1Char('0')));
    }
    auto* layout = new QGridLayout(this);
    layout->addWidget(tabControl1_, 0, 0, 1, 3);
    layout->addWidget(chart2_, 1, 0, 1, 3);
    layout->addWidget(listView4_, 2, 0, 5, 1);
    layout->addWidget(comboBox19_, 2, 1);
    layout->addWidget(comboBox20_, 2, 2);
    layout->addWidget(button49_, 3, 1, 1, 2);
    layout->addWidget(button54_, 4, 1, 1, 2);
    layout->addWidget(writeButton37_, 5, 1, 1, 2);
    layout->setRowStretch(1, 1);
}

void TariffDayPage::openForDayType(DayType dayType, const visual::TarifTemplateFile& image, int editorTariffs) {
    dayType_ = dayType;
    prepareEditor(editorTariffs);
    if (dayType == DayType::Special) button49_->hide();
    showSchedule(image, dayType == DayType::Special ? 1 : month(), dayType);
}

void TariffDayPage::prepareEditor(int editorTariffs) {
    listView4_->clear();
    comboBox20_->clear();
    for (int n = 1; n <= visual::kChartTariffs; ++n) {
        if (QAbstractSeries* series = chart2_->chart()->series().value(n - 1)) series->setVisible(n <= editorTariffs);
    }
    for (int n = 1; n <= editorTariffs; ++n) comboBox20_->addItem(QString::number(n));
    comboBox19_->setCurrentIndex(0);
    comboBox20_->setCurrentIndex(0);
    button49_->show();
}

void TariffDayPage::showSchedule(const visual::TarifTemplateFile& image, int month, DayType dayType) {
    const bool special = dayType == DayType::Special;
    if (special) tabControl1_->setCurrentIndex(0);
    tabControl1_->setVisible(!special);
    button54_->setVisible(!special);
    writeButton37_->setVisible(!special);

    for (int n = 0; n < visual::kChartTariffs; ++n) {
        if (QXYSeries* series = chartSeries(chart2_, n)) series->clear();
    }
    listView4_->clear();
    if (month < 1 || month > static_cast<int>(visual::kTariffMonths)) return;
    const DaySchedule& day = image.Days[month - 1][static_cast<std::size_t>(dayType) % visual::kTariffDayTypes];

    for (const visual::ScheduleRow& row : visual::scheduleRows(day, kListedPoints)) {
        auto* item = new QTreeWidgetItem(listView4_);
        item->setText(0, QString::number(row.number));
        item->setText(1, row.time);
        item->setText(2, QString::number(row.tariff));
    }
    const visual::TariffSteps steps = visual::scheduleSteps(day, kListedPoints);
    for (int n = 0; n < visual::kChartTariffs; ++n) {
        QXYSeries* series = chartSeries(chart2_, n);
        if (series == nullptr) continue;
        for (const visual::StepPoint& point : steps[static_cast<std::size_t>(n)]) series->append(chartX(point.x), point.y);
    }
}

}  // namespace varkell::nr_visual
