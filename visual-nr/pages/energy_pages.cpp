#include "visual-nr/pages/energy_pages.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <utility>
#include <vector>

#include "visual-nr/page_catalog.h"
#include "visual-nr/page_entry.h"
#include "visual-nr/pages/page_charts.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

const QStringList kMaximaColumns = {QStringLiteral("Дата"), QStringLiteral("Время"),
                                    QStringLiteral("Тариф"), QStringLiteral("Мощность, кВт")};

struct TariffBox {
    const char* box;
    const char* label;
    const char* button;
};
constexpr std::array<TariffBox, 8> kTariffBoxes = {{
    {"GroupBox1", "Label2", "Button4"},
    {"GroupBox12", "Label7", "Button8"},
    {"GroupBox13", "Label15", "Button9"},
    {"GroupBox18", "Label16", "Button10"},
    {"GroupBox27", "Label33", "Button17"},
    {"GroupBox26", "Label32", "Button16"},
    {"GroupBox25", "Label31", "Button15"},
    {"GroupBox24", "Label30", "Button14"},
}};

DateChartLook maximaChartLook() {
    DateChartLook look{{}, QStringLiteral("Дата/время"), QStringLiteral("MMM-yy"), 90,
                       QStringLiteral("Мощность, кВт"), QStringLiteral("%.2f"), true};
    for (int n = 1; n <= 8; ++n) look.series.push_back({QStringLiteral("Т%1").arg(n), tariffColour(n)});
    return look;
}

QString tariffTitle(int tariff) { return QStringLiteral(" Тариф №%1 ").arg(tariff); }

QGroupBox* registerBox(QWidget* page, const char* box, const QString& title, const char* label,
                       const char* button) {
    QGroupBox* group = makeGroupBox(page, box, title);
    auto* layout = new QHBoxLayout(group);
    QLabel* value = makeLabel(group, label, QStringLiteral("0"));
    QFont large = value->font();
    large.setPointSize(large.pointSize() + 6);
    value->setFont(large);
    layout->addWidget(value, 1);
    layout->addWidget(new QLabel(QStringLiteral("кВт*ч"), group));
    layout->addWidget(makeButton(group, button, QStringLiteral("Считать")));
    return group;
}

// A period page: three date lists over a list view.
// A date list in its box, then the "с" and "по" lists of a period in theirs,
// each list with a visible caption.
QVBoxLayout* periodLayout(QWidget* page, std::initializer_list<QComboBox*> lists, QTreeWidget* view,
                          const QString& singleTitle, const QString& periodTitle) {
    auto* row = new QHBoxLayout;
    const std::vector<QComboBox*> all(lists);
    auto* single = new QGroupBox(singleTitle, page);
    (new QHBoxLayout(single))->addWidget(all.at(0));
    auto* period = new QGroupBox(periodTitle, page);
    auto* periodRow = new QHBoxLayout(period);
    for (const auto& [caption, list] : {std::pair{QStringLiteral("с"), all.at(1)},
                                        std::pair{QStringLiteral("по"), all.at(2)}}) {
        auto* label = new QLabel(caption, period);
        label->setBuddy(list);
        periodRow->addWidget(label);
        periodRow->addWidget(list);
    }
    row->addWidget(single);
    row->addWidget(period);
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(view, 1);
    return layout;
}

void setEnergyColumns(QTreeWidget* view, int tariffs) {
    const QStringList columns = energyColumns(tariffs);
    resetListView(view, columns);
    for (int column = 0; column < columns.size(); ++column) {
        const bool sum = tariffs > 1 && column == columns.size() - 1;
        view->header()->resizeSection(column, sum ? 100 : 80);
    }
}

}  // namespace

CurrentEnergyPage::CurrentEnergyPage(QWidget* parent)
    : NrPage(kCurrentEnergyPage, "CurrentEnergyPage", parent),
      groupBox23_(registerBox(this, "GroupBox23", QStringLiteral(" Сумма по действующим тарифам "), "Label29",
                              "Button13")) {
    auto* layout = new QGridLayout(this);
    for (int n = 0; n < 8; ++n) {
        const TariffBox& names = kTariffBoxes[static_cast<std::size_t>(n)];
        tariffBoxes_[static_cast<std::size_t>(n)] =
            registerBox(this, names.box, tariffTitle(n + 1), names.label, names.button);
        layout->addWidget(tariffBoxes_[static_cast<std::size_t>(n)], n / 2, n % 2);
    }
    layout->addWidget(groupBox23_, 4, 0, 1, 2);
    layout->setRowStretch(5, 1);
}

void CurrentEnergyPage::prepare(const PageContext& context) {
    for (int n = 1; n < 8; ++n) {
        if (auto* button = findChild<QPushButton*>(QString::fromLatin1(kTariffBoxes[static_cast<std::size_t>(n)].button))) {
            button->setEnabled(true);
        }
    }
    if (auto* sum = findChild<QPushButton*>(QStringLiteral("Button13"))) sum->setEnabled(true);
    groupBox23_->setVisible(true);
    if (context.meter.Identity.CoreType == 1) {
        for (int n = 4; n < 8; ++n) tariffBoxes_[static_cast<std::size_t>(n)]->hide();
    }
    const int tariffs = tariffsInUse(context.meter);
    if (tariffs == 1) groupBox23_->hide();
    if (marked_) return;
    for (int n = 0; n < tariffs; ++n) {
        QGroupBox* box = tariffBoxes_[static_cast<std::size_t>(n)];
        box->setTitle(box->title() + QStringLiteral("(используемый тариф) "));
    }
    marked_ = true;
}

void CurrentEnergyPage::clearTariffMarks() {
    for (int n = 0; n < 8; ++n) tariffBoxes_[static_cast<std::size_t>(n)]->setTitle(tariffTitle(n + 1));
    marked_ = false;
}

DailyEnergyPage::DailyEnergyPage(QWidget* parent)
    : NrPage(kDailyEnergyPage, "DailyEnergyPage", parent),
      listView7_(makeListView(this, "ListView7", {})),
      comboBox16_(makeDateList(this, "ComboBox16")),
      comboBox17_(makeDateList(this, "ComboBox17")),
      comboBox18_(makeDateList(this, "ComboBox18")) {
    periodLayout(this, {comboBox16_, comboBox17_, comboBox18_}, listView7_,
                 QStringLiteral(" Суточные значения энергии "),
                 QStringLiteral(" Суточные значения энергии за период "));
}

void DailyEnergyPage::prepare(const PageContext& context) {
    setEnergyColumns(listView7_, tariffsInUse(context.meter));
    const std::vector<DateTime> dates = dailyDates(context.meterClock);
    const int oldest = static_cast<int>(dates.size()) - 1;
    fillDateList(comboBox16_, dates, 0);
    fillDateList(comboBox17_, dates, oldest);
    fillDateList(comboBox18_, dates, 0);
}

MonthEnergyPage::MonthEnergyPage(QWidget* parent)
    : NrPage(kMonthEnergyPage, "MonthEnergyPage", parent),
      listView2_(makeListView(this, "ListView2", {})),
      comboBox3_(makeDateList(this, "ComboBox3")),
      comboBox13_(makeDateList(this, "ComboBox13")),
      comboBox14_(makeDateList(this, "ComboBox14")) {
    periodLayout(this, {comboBox3_, comboBox13_, comboBox14_}, listView2_,
                 QStringLiteral(" Значения энергии на конец месяца "),
                 QStringLiteral(" Значения энергии на конец месяца за период "));
}

void MonthEnergyPage::prepare(const PageContext& context) {
    setEnergyColumns(listView2_, tariffsInUse(context.meter));
    const std::vector<DateTime> ends = monthEnds(context.meterClock);
    const int oldest = static_cast<int>(ends.size()) - 1;
    fillDateList(comboBox13_, ends, oldest);
    fillDateList(comboBox14_, ends, 0);
    fillDateList(comboBox3_, ends, 0);
}

InstantPowerPage::InstantPowerPage(QWidget* parent)
    : NrPage(kInstantPowerPage, "InstantPowerPage", parent),
      groupBox34_(makeGroupBox(this, "GroupBox34", QStringLiteral(" Мощность, усредненная за 30 минутный интервал "))),
      groupBox41_(makeGroupBox(this, "GroupBox41", QStringLiteral(" Мощность, усредненная за 3-х минутный интервал "))) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(groupBox34_);
    layout->addWidget(groupBox41_);
    layout->addStretch();
}

void InstantPowerPage::prepare(const PageContext& context) {
    const uint8_t core = context.meter.Identity.CoreType;
    if (core == 1) groupBox41_->hide();
    if (core == 2) groupBox34_->hide();
}

MonthMaximaPage::MonthMaximaPage(QWidget* parent)
    : NrPage(kMonthMaximaPage, "MonthMaximaPage", parent),
      listView8_(makeListView(this, "ListView8", kMaximaColumns)),
      comboBox21_(makeDateList(this, "ComboBox21")),
      comboBox22_(makeDateList(this, "ComboBox22")),
      comboBox23_(makeDateList(this, "ComboBox23")),
      chart3_(makeDateBarChart(this, "Chart3", maximaChartLook())) {
    periodLayout(this, {comboBox21_, comboBox22_, comboBox23_}, listView8_,
                 QStringLiteral("Максимумы получасовых мощностей  "),
                 QStringLiteral("Максимумы получасовых мощностей  за период "))
        ->addWidget(chart3_, 1);
}

void MonthMaximaPage::prepare(const PageContext& context) {
    const std::vector<DateTime> ends = monthEnds(context.meterClock);
    const int oldest = static_cast<int>(ends.size()) - 1;
    fillDateList(comboBox21_, ends, 0);
    fillDateList(comboBox22_, ends, oldest);
    fillDateList(comboBox23_, ends, 0);
    listView8_->clear();
    // The tariffs in use start with one zero point each, at the meter clock.
    const int tariffs = tariffsInUse(context.meter);
    for (int n = 0; n < 8; ++n) {
        QXYSeries* series = chartSeries(chart3_, n);
        if (series == nullptr) continue;
        series->clear();
        if (n < tariffs) series->append(chartX(context.meterClock), 0.0);
    }
}

DayMaximaPage::DayMaximaPage(QWidget* parent)
    : NrPage(kDayMaximaPage, "DayMaximaPage", parent),
      comboBox26_(makeDateList(this, "ComboBox26")),
      listView9_(makeListView(this, "ListView9", kMaximaColumns)) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(comboBox26_, 0, Qt::AlignLeft);
    layout->addWidget(listView9_, 1);
}

void DayMaximaPage::prepare(const PageContext& context) {
    const std::optional<QStringList> tariffs = dayMaximaTariffs(tariffsInUse(context.meter));
    if (!tariffs) return;
    comboBox26_->clear();
    comboBox26_->addItems(*tariffs);
    comboBox26_->setCurrentIndex(0);
}

}  // namespace varkell::nr_visual
