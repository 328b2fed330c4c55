#include "visual-nr/pages/energy_graph_page.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include <array>

#include "visual-common/qt_date_time.h"
#include "visual-nr/page_catalog.h"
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
      groupBox59_(makeGroupBox(this, "GroupBox59", QString())),
      radioGroup13_(new visual::RadioGroup(QStringLiteral("RadioGroup13"), QString(), {QString(), QString()}, this)),
      dateTimePicker8_(picker(this, "DateTimePicker8", QStringLiteral("dd.MM.yyyy"))),
      dateTimePicker3_(picker(this, "DateTimePicker3", QStringLiteral("dd.MM.yyyy"))),
      dateTimePicker4_(picker(this, "DateTimePicker4", QStringLiteral("hh:mm"))),
      dateTimePicker5_(picker(this, "DateTimePicker5", QStringLiteral("dd.MM.yyyy"))),
      dateTimePicker6_(picker(this, "DateTimePicker6", QStringLiteral("hh:mm"))),
      label61_(makeLabel(this, "Label61", QString())) {
    radioGroup13_->setItemIndex(0);
    auto* period = new QGridLayout(groupBox59_);
    period->addWidget(radioGroup13_, 0, 0, 1, 4);
    period->addWidget(dateTimePicker8_, 1, 0);
    period->addWidget(label61_, 2, 0);
    period->addWidget(dateTimePicker3_, 2, 1);
    period->addWidget(dateTimePicker4_, 2, 2);
    period->addWidget(dateTimePicker5_, 3, 1);
    period->addWidget(dateTimePicker6_, 3, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox59_);
    layout->addStretch();
}

void EnergyGraphPage::prepare(const PageContext& context) {
    const QDateTime clock = visual::toQDateTime(context.meterClock);
    dateTimePicker8_->setDate(clock.date());
    const uint8_t code = context.meter.Config.IntervalCode;
    if (code < kIntervals.size()) {
        const IntervalTexts& texts = kIntervals[code];
        groupBox59_->setTitle(QString::fromUtf8(texts.groupCaption));
        radioGroup13_->setItems({QString::fromUtf8(texts.dayItem),
                                 groupBox59_->title().trimmed() + QStringLiteral(" за период")});
        radioGroup13_->setItemIndex(0);
    }
    const int monthsBack = code < kIntervals.size() ? kIntervals[code].monthsBack : 2;
    const QDateTime start = clock.addMonths(-monthsBack);
    dateTimePicker3_->setDateTime(start);
    dateTimePicker4_->setDateTime(start);
    dateTimePicker5_->setDateTime(clock);
    dateTimePicker6_->setDateTime(clock);
    label61_->setText(QStringLiteral(" За период: "));
}

}  // namespace varkell::nr_visual
