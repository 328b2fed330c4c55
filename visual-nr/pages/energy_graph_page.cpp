#include "visual-nr/pages/energy_graph_page.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <array>

#include "visual-common/qt_date_time.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

struct IntervalTexts {
    const char* groupCaption;
    const char* dayItem;
    int monthsBack;  // how far back the period starts
};
constexpr std::array<IntervalTexts, 3> kIntervals = {{
    {" Энергия усредненная на 60 минутном интервале ",
     "Энергия усреднённая на 60 минутном интервале за сутки", 4},
    {" Энергия усредненная на 30 минутном интервале ",
     "Энергия усреднённая на 30 минутном интервале за сутки", 2},
    {" Энергия усредненная на 15 минутном интервале ",
     "Энергия усреднённая на 15 минутном интервале за сутки", 1},
}};

QDateTimeEdit* picker(QWidget* parent, const char* name, const QString& format) {
    auto* edit = new QDateTimeEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(format);
    return edit;
}

}  // namespace

EnergyGraphPage::EnergyGraphPage(QWidget* parent)
    : NrPage(kEnergyGraphPage, "EnergyGraphPage", parent),
      radioGroup13_(new visual::RadioGroup(QStringLiteral("RadioGroup13"), QString(),
                                           {QStringLiteral("Энергия усреднённая на 30 минутном интервале за сутки"),
                                            QStringLiteral("Энергия усреднённая на 30 минутном интервале за период")},
                                           this)),
      groupBox59_(makeGroupBox(this, "GroupBox59", QStringLiteral(" Энергия усредненная на 30 минутном интервале "))),
      groupBox60_(makeGroupBox(this, "GroupBox60", QString())),
      dateTimePicker8_(picker(groupBox60_, "DateTimePicker8", QStringLiteral("dd.MM.yyyy"))),
      dateTimePicker3_(picker(groupBox59_, "DateTimePicker3", QStringLiteral("hh:mm"))),
      dateTimePicker4_(picker(groupBox59_, "DateTimePicker4", QStringLiteral("dd MMMM yyyy"))),
      dateTimePicker5_(picker(groupBox59_, "DateTimePicker5", QStringLiteral("hh:mm"))),
      dateTimePicker6_(picker(groupBox59_, "DateTimePicker6", QStringLiteral("dd MMMM yyyy"))),
      label61_(makeLabel(groupBox59_, "Label61", QString())),
      chart1_(makeDateBarChart(this, "Chart1",
                               {{{QStringLiteral("Series1"), QColor(Qt::red)}},
                                QStringLiteral("Дата/время"),
                                QStringLiteral("dd.MM.yyyy"),
                                0,
                                QStringLiteral("Энергия, кВт*ч"),
                                QString(),
                                false})) {
    radioGroup13_->setItemIndex(1);
    groupBox60_->hide();
    auto* period = new QGridLayout(groupBox59_);
    period->addWidget(label61_, 0, 0, 1, 4);
    period->addWidget(new QLabel(QStringLiteral("с"), groupBox59_), 1, 0);
    period->addWidget(dateTimePicker3_, 1, 1);
    period->addWidget(dateTimePicker4_, 1, 2);
    period->addWidget(new QLabel(QStringLiteral("по"), groupBox59_), 2, 0);
    period->addWidget(dateTimePicker5_, 2, 1);
    period->addWidget(dateTimePicker6_, 2, 2);
    auto* day = new QVBoxLayout(groupBox60_);
    day->addWidget(dateTimePicker8_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(radioGroup13_);
    layout->addWidget(groupBox59_);
    layout->addWidget(groupBox60_);
    layout->addWidget(chart1_, 1);
}

void EnergyGraphPage::prepare(const PageContext& context) {
    const QDateTime clock = visual::toQDateTime(context.meterClock);
    dateTimePicker8_->setDate(clock.date());
    const uint8_t code = context.meter.Config.IntervalCode;
    if (code < kIntervals.size()) {
        const IntervalTexts& texts = kIntervals[code];
        groupBox59_->setTitle(QString::fromUtf8(texts.groupCaption));
        // The view chosen stays: only the texts of the two items change.
        const int view = radioGroup13_->itemIndex();
        radioGroup13_->setItems({QString::fromUtf8(texts.dayItem),
                                 groupBox59_->title().trimmed() + QStringLiteral(" за период")});
        radioGroup13_->setItemIndex(view);
    }
    const int monthsBack = code < kIntervals.size() ? kIntervals[code].monthsBack : 2;
    const QDateTime start = clock.addMonths(-monthsBack);
    dateTimePicker3_->setDateTime(start);
    dateTimePicker4_->setDateTime(start);
    dateTimePicker5_->setDateTime(clock);
    dateTimePicker6_->setDateTime(clock);
    label61_->setText(QStringLiteral(" За период: "));

    // One zero point keeps the axis on the present (the period view) or on
    // the start of the day (the day view).
    if (QXYSeries* series1 = chartSeries(chart1_, 0)) {
        series1->clear();
        const bool periodView = radioGroup13_->itemIndex() == 1;
        series1->append(periodView ? chartX(context.meterClock) : chartX(0.0), 0.0);
    }
}

}  // namespace varkell::nr_visual
