// The charts of the pages after a read from a simulated meter, through the
// real device, protocol and channel libraries: what each series holds, and
// axes that span what was read with labels that can be read.

#include <gtest/gtest.h>

#include <QCategoryAxis>
#include <QChartView>
#include <QHeaderView>
#include <QImage>
#include <QLegend>
#include <QLegendMarker>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QXYSeries>

#include <algorithm>
#include <chrono>
#include <set>
#include <string>
#include <vector>

#include "platform/monotonic_clock.h"
#include "sim/jx4/jx4_meter.h"
#include "sim/jx4/jx4_peer.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "tests/charts/hosted_meter.h"
#include "visual-common/controls/page_charts.h"
#include "visual-common/values/number_text.h"
#include "visual-common/values/qt_date_time.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/tariff/tariff_display.h"
#include "visual-common/tests/chart_reading.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::charts_testing {
namespace {

using visual::chartBars;
using visual::chartSeries;
using visual::chartX;
using visual::testing::cutShort;
using visual::testing::dateAxis;
using visual::testing::shownMessages;
using visual::testing::tickLabels;
using visual::testing::valueAxis;

constexpr MeterLibraries kNr210{"Device/MeterNr.so", "Visual/VisualNR.so", "111111"};
constexpr MeterLibraries kJx4{"Device/MeterJX4.so", "Visual/VisualJX4.so", "0"};

// The values of one column of a list, as numbers.
std::vector<double> columnValues(QTreeWidget* list, int column) {
    std::vector<double> values;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        // As numberText writes them: with the program locale's decimal separator.
        values.push_back(QLocale().toDouble(list->topLevelItem(row)->text(column)));
    }
    return values;
}

// The date axis spans every x, at most 13 labels name as many times, and the
// value axis runs from 0 to at least the highest value (and not far above).
// (Whether the page gives the chart room for its texts is the page's layout.)
void expectAxesFit(QChartView* chart, const std::vector<qreal>& xs, double highest) {
    QDateTimeAxis* axis = dateAxis(chart);
    ASSERT_NE(axis, nullptr);
    const auto from = static_cast<qreal>(axis->min().toMSecsSinceEpoch());
    const auto to = static_cast<qreal>(axis->max().toMSecsSinceEpoch());
    for (qreal x : xs) {
        EXPECT_LE(from, x);
        EXPECT_LE(x, to);
    }
    const std::vector<std::string> labels = tickLabels(axis);
    EXPECT_GE(labels.size(), 2u);
    EXPECT_LE(labels.size(), 13u);
    EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()).size(), labels.size()) << labels.front();
    QValueAxis* values = valueAxis(chart);
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->min(), 0.0);
    EXPECT_GE(values->max(), highest);
    EXPECT_LE(values->max(), 2.0 * highest);
}

// The value axis writes its numbers as the list beside it writes energies:
// the program's separator and no decimals beyond a value's own ("0,5", not
// Qt's "0.50").
void expectValueLabelsAsTheList(QChartView* chart) {
    auto* values = qobject_cast<QCategoryAxis*>(valueAxis(chart));
    ASSERT_NE(values, nullptr) << "the value axis is labelled in Qt's own format";
    const QStringList labels = values->categoriesLabels();
    ASSERT_GE(labels.size(), 2);
    bool fraction = false;
    for (const QString& label : labels) {
        EXPECT_EQ(label, visual::energyText(values->endValue(label))) << label.toStdString();
        fraction |= label.contains(QLocale().decimalPoint());
    }
    EXPECT_TRUE(fraction) << labels.join(QLatin1Char('|')).toStdString();
}

// An empty chart's value axis counts in round steps ("0,2", not
// "0,333333333333333"): every label has at most one decimal.
void expectRoundEmptyValueLabels(QChartView* chart) {
    auto* values = qobject_cast<QCategoryAxis*>(valueAxis(chart));
    ASSERT_NE(values, nullptr);
    EXPECT_EQ(values->min(), 0.0);
    EXPECT_EQ(values->max(), 1.0);
    const QStringList labels = values->categoriesLabels();
    ASSERT_GE(labels.size(), 3) << labels.join(QLatin1Char('|')).toStdString();
    for (const QString& label : labels) {
        EXPECT_TRUE(label.contains(QRegularExpression(QStringLiteral("^\\d([,.]\\d)?$")))) << label.toStdString();
    }
}

// Every column of a list is at least as wide as its caption.
void expectColumnsWhole(QTreeWidget* list) {
    ASSERT_NE(list, nullptr);
    const QFontMetrics metrics(list->header()->font());
    for (int column = 0; column < list->columnCount(); ++column) {
        const QString caption = list->headerItem()->text(column);
        EXPECT_GE(list->header()->sectionSize(column), metrics.horizontalAdvance(caption) + 12) << caption.toStdString();
    }
}

std::vector<qreal> xsOf(const QList<QPointF>& points) {
    std::vector<qreal> xs;
    for (const QPointF& point : points) xs.push_back(point.x());
    return xs;
}

class NrCharts : public ::testing::Test {
protected:
    void SetUp() override {
        visual::testing::application();
        shownMessages().clear();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));  // as the program starts
    }
    void TearDown() override { QLocale::setDefault(locale_); }
    const QLocale locale_;
    sim::Nr210Meter meter_;
    sim::Nr210Peer peer_{meter_};
    HostedMeter hosted_{peer_, kNr210};
};

TEST_F(NrCharts, MonthMaximaStandAtTheirMonthsOnFittedAxes) {
    // Every month and tariff has a maximum of its own: 40 + m + t kWh in a half hour.
    meter_.update([](sim::Nr210State& state) {
        state.coreType = 2;
        for (uint8_t month = 1; month <= 13; ++month) {
            for (uint8_t tariff = 0; tariff < 8; ++tariff) {
                state.monthlyMaxima[{month, tariff}] = {15, 37, 40'000u + 1'000u * month + 100u * tariff};
            }
        }
    });
    ASSERT_TRUE(hosted_.start());
    ASSERT_TRUE(hosted_.open("Максимумы за месяцы"));
    hosted_.control<QPushButton>("Button61")->click();
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();

    auto* list = hosted_.control<QTreeWidget>("ListView8");
    auto* chart = hosted_.control<QChartView>("Chart3");
    ASSERT_TRUE(list && chart);
    ASSERT_GT(list->topLevelItemCount(), 0);
    const std::vector<double> powers = columnValues(list, 3);
    const double highest = *std::max_element(powers.begin(), powers.end());
    ASSERT_GT(highest, 0.0);
    std::vector<qreal> xs;
    std::size_t points = 0;
    for (int n = 0; n < 8; ++n) {
        const QList<QPointF> bars = chartBars(chart, n);
        points += static_cast<std::size_t>(bars.size());
        for (const QPointF& bar : bars) {
            xs.push_back(bar.x());
            EXPECT_GT(bar.y(), 0.0);
        }
    }
    EXPECT_EQ(points, static_cast<std::size_t>(list->topLevelItemCount()));
    EXPECT_EQ(std::set<qreal>(xs.begin(), xs.end()).size(), 13u);  // one place per month
    expectAxesFit(chart, xs, highest);

    // The tariffs of a month stand side by side from zero, in their colours.
    const int tariffs = static_cast<int>(list->topLevelItemCount() / 13);
    ASSERT_GT(tariffs, 1);
    for (int n = 0; n < tariffs; ++n) ASSERT_EQ(visual::chartBarAreas(chart, n).size(), 13) << n;
    for (int month = 0; month < 13; ++month) {
        for (int n = 1; n < tariffs; ++n) {
            const QRectF before = visual::chartBarAreas(chart, n - 1)[month];
            const QRectF bar = visual::chartBarAreas(chart, n)[month];
            EXPECT_EQ(bar.top(), 0.0);
            EXPECT_EQ(bar.bottom(), chartBars(chart, n)[month].y());
            EXPECT_LE(before.right(), bar.left()) << "month " << month << ", tariff " << n + 1;
        }
    }
    const auto* legendSeries = chartSeries(chart, 1);
    EXPECT_EQ(legendSeries->color(), QColor(0, 128, 0));
    EXPECT_EQ(chartSeries(chart, 4)->color(), QColor(0, 255, 0));

    // Months by their names as they stand alone, powers grouped by thousands.
    const QStringList months = visual::chartDateLabels(chart);
    ASSERT_FALSE(months.isEmpty());
    for (const QString& label : months) {
        EXPECT_TRUE(label.contains(QRegularExpression(QStringLiteral("^[а-я]+-\\d\\d$")))) << label.toStdString();
        EXPECT_FALSE(label.startsWith(QStringLiteral("мая"))) << label.toStdString();
        EXPECT_FALSE(label.contains(QLatin1Char('.'))) << label.toStdString();
    }
    auto* powerAxis = qobject_cast<QCategoryAxis*>(valueAxis(chart));
    ASSERT_NE(powerAxis, nullptr);
    EXPECT_EQ(powerAxis->categoriesLabels().front(), QStringLiteral("0"));

    // Each month's label stands under that month's bars: the group of bars
    // nearest to a tick is the group of the month the tick names.
    QDateTimeAxis* axis = dateAxis(chart);
    const qint64 from = axis->min().toMSecsSinceEpoch();
    const qint64 to = axis->max().toMSecsSinceEpoch();
    const int ticks = axis->tickCount();
    const QList<QPointF> firstTariff = chartBars(chart, 0);
    const QList<QRectF> firstAreas = visual::chartBarAreas(chart, 0);
    const QList<QRectF> lastAreas = visual::chartBarAreas(chart, tariffs - 1);
    ASSERT_EQ(firstAreas.size(), 13);
    qreal leftmost = firstAreas.front().left(), rightmost = lastAreas.front().right();
    for (int month = 0; month < 13; ++month) {
        leftmost = std::min(leftmost, firstAreas[month].left());
        rightmost = std::max(rightmost, lastAreas[month].right());
    }
    int underBars = 0;
    for (int i = 0; i < ticks; ++i) {
        const qreal tick = static_cast<qreal>(from + (to - from) * i / (ticks - 1));
        if (tick < leftmost || tick > rightmost) continue;
        int nearest = 0;
        for (int month = 1; month < 13; ++month) {
            const qreal middle = (firstAreas[month].left() + lastAreas[month].right()) / 2;
            const qreal best = (firstAreas[nearest].left() + lastAreas[nearest].right()) / 2;
            if (std::abs(middle - tick) < std::abs(best - tick)) nearest = month;
        }
        const QDate labelled = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(tick)).date();
        const QDate barMonth = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(firstTariff[nearest].x())).date();
        EXPECT_EQ(labelled.year() * 12 + labelled.month(), barMonth.year() * 12 + barMonth.month())
            << barMonth.toString(Qt::ISODate).toStdString();
        ++underBars;
    }
    EXPECT_GE(underBars, 6);

    // The legend names the meter's tariffs only.
    for (int n = 0; n < 8; ++n) {
        const QList<QLegendMarker*> markers = chart->chart()->legend()->markers(chart->chart()->series()[n]);
        ASSERT_EQ(markers.size(), 1);
        EXPECT_EQ(markers.front()->isVisible(), n < tariffs) << "Т" << n + 1;
    }
}

// Yellow bars on white: every bar has an edge darker than its fill, so that
// each series can be told from the background.
TEST_F(NrCharts, LightBarsHaveADarkerEdge) {
    meter_.update([](sim::Nr210State& state) {
        state.coreType = 2;
        for (uint8_t month = 1; month <= 13; ++month) {
            for (uint8_t tariff = 0; tariff < 8; ++tariff) state.monthlyMaxima[{month, tariff}] = {15, 37, 40'000u};
        }
    });
    ASSERT_TRUE(hosted_.start());
    hosted_.resizeArea(QSize(1000, 640));
    ASSERT_TRUE(hosted_.open("Максимумы за месяцы"));
    hosted_.control<QPushButton>("Button61")->click();
    auto* chart = hosted_.control<QChartView>("Chart3");
    ASSERT_NE(chart, nullptr);
    QCoreApplication::processEvents();
    const QList<QRectF> areas = visual::chartBarAreas(chart, 0);
    ASSERT_FALSE(areas.isEmpty());
    const QImage picture = chart->grab().toImage();
    QChart* model = chart->chart();
    QAbstractSeries* axes = model->series().front();
    const QRectF bar = areas.front();
    const QPoint topLeft = chart->mapFromScene(model->mapToScene(model->mapToPosition(bar.topLeft(), axes)));
    const QPoint bottomRight = chart->mapFromScene(model->mapToScene(model->mapToPosition(bar.bottomRight(), axes)));
    const QRect shape = QRect(topLeft, bottomRight).normalized();
    ASSERT_GT(shape.width(), 6);
    const QColor fill = picture.pixelColor(shape.center());
    EXPECT_EQ(fill, visual::tariffColour(1));
    int darkerEdge = 0;
    for (int dx = -1; dx <= 1; ++dx) {
        const QColor edge = picture.pixelColor(shape.left() + dx, shape.center().y());
        darkerEdge += edge.lightness() < fill.lightness() - 40 ? 1 : 0;
    }
    EXPECT_GT(darkerEdge, 0);
}

TEST_F(NrCharts, TariffZonesReadFromTheMeterAreBlocks) {
    // Every schedule: tariff 1 from 00:00, 2 from 07:00, 1 again from 23:00.
    meter_.update([](sim::Nr210State& state) {
        state.coreType = 2;
        for (auto& schedule : state.schedules) {
            schedule = {};
            schedule[0] = {14, 2};
            schedule[1] = {46, 1};
            schedule[2] = {0, 1};
        }
    });
    ASSERT_TRUE(hosted_.start());
    ASSERT_TRUE(hosted_.open("Рабочие дни"));
    hosted_.control<QPushButton>("Button51")->click();
    auto* chart = hosted_.control<QChartView>("Chart2");
    ASSERT_NE(chart, nullptr);
    const auto at = [](double hours) { return chartX(hours / 24.0); };
    const QList<QPointF> tariff1 = {{at(0), 0}, {at(0), 1}, {at(7), 1}, {at(7), 0},
                                    {at(23), 0}, {at(23), 1}, {chartX(visual::kEndOfDay), 1}, {chartX(visual::kEndOfDay), 0}};
    const QList<QPointF> tariff2 = {{at(7), 0}, {at(7), 1}, {at(23), 1}, {at(23), 0}};
    EXPECT_EQ(chartSeries(chart, 0)->points(), tariff1);
    EXPECT_EQ(chartSeries(chart, 1)->points(), tariff2);
    QDateTimeAxis* axis = dateAxis(chart);
    ASSERT_NE(axis, nullptr);
    EXPECT_EQ(axis->min(), visual::toQDateTime(0.0));
    EXPECT_EQ(axis->max(), visual::toQDateTime(1.0));
    EXPECT_LE(axis->tickCount(), 13);
    for (const std::string& text : visual::testing::shownTexts(chart)) EXPECT_FALSE(cutShort(text)) << text;
}

TEST_F(NrCharts, AProfilePeriodFillsTheAxesAndTheDayViewStartsAfresh) {
    // Three days before the meter clock (14.03.2010 12:00), one value per half hour.
    const auto first = std::chrono::sys_days{std::chrono::year{2010} / 3 / 11};
    meter_.update([first](sim::Nr210State& state) {
        state.coreType = 2;
        // 0,10 .. 1,53 kWh: the value axis is labelled in fractions of a kWh.
        for (int k = 0; k < 144; ++k) state.profile[first + std::chrono::minutes{30 * k}] = static_cast<uint32_t>(10 + k);
    });
    ASSERT_TRUE(hosted_.start());
    ASSERT_TRUE(hosted_.open("Графики энергии"));
    auto* view = hosted_.control<visual::RadioGroup>("RadioGroup13");
    ASSERT_NE(view, nullptr);
    view->buttons()->button(1)->click();
    hosted_.control<QLineEdit>("DateTimePicker4")->setText(QStringLiteral("11.03.2010"));
    hosted_.control<QLineEdit>("DateTimePicker3")->setText(QStringLiteral("00:00"));
    hosted_.control<QLineEdit>("DateTimePicker6")->setText(QStringLiteral("14.03.2010"));
    hosted_.control<QLineEdit>("DateTimePicker5")->setText(QStringLiteral("00:00"));
    auto* read = hosted_.control<QPushButton>("Button57");
    read->click();
    ASSERT_TRUE(HostedMeter::waitUntilEnabled(read));
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();

    auto* chart = hosted_.control<QChartView>("Chart1");
    const QList<QPointF> bars = chart->property("bars").value<QList<QPointF>>();
    ASSERT_EQ(bars.size(), 144);
    const std::vector<double> energies = columnValues(hosted_.control<QTreeWidget>("ListView3"), 2);
    expectAxesFit(chart, xsOf(bars), *std::max_element(energies.begin(), energies.end()));
    expectValueLabelsAsTheList(chart);

    // Back on the page after another one: the chart still shows what the list holds.
    ASSERT_TRUE(hosted_.open("Максимумы за месяцы"));
    ASSERT_TRUE(hosted_.open("Графики энергии"));
    EXPECT_EQ(hosted_.control<QTreeWidget>("ListView3")->topLevelItemCount(), 144);
    EXPECT_EQ(chart->property("bars").value<QList<QPointF>>().size(), 144);

    // The day view shows one day, from 00:00 to 24:00; the period's bars go.
    view->buttons()->button(0)->click();
    EXPECT_TRUE(chart->property("bars").value<QList<QPointF>>().isEmpty());
    QDateTimeAxis* axis = dateAxis(chart);
    EXPECT_EQ(axis->min(), visual::toQDateTime(0.0));
    EXPECT_EQ(axis->max(), visual::toQDateTime(1.0));
    EXPECT_EQ(valueAxis(chart)->max(), 1.0);
}

// Before a read and after "Очистить" the profile chart shows nothing: its
// value axis still counts in round steps, also after values had other ticks.
TEST_F(NrCharts, AnEmptyProfileChartCountsInRoundSteps) {
    // The morning of the meter's day (its clock: 14.03.2010 12:00), 1,5 kWh
    // a half hour: an axis of 0 .. 1,5 counts in four ticks, which the empty
    // axis must not keep.
    const auto day = std::chrono::sys_days{std::chrono::year{2010} / 3 / 14};
    meter_.update([day](sim::Nr210State& state) {
        state.coreType = 2;
        for (int k = 0; k < 24; ++k) state.profile[day + std::chrono::minutes{30 * k}] = 150u;
    });
    ASSERT_TRUE(hosted_.start());
    ASSERT_TRUE(hosted_.open("Графики энергии"));
    auto* chart = hosted_.control<QChartView>("Chart1");
    ASSERT_NE(chart, nullptr);
    expectRoundEmptyValueLabels(chart);

    hosted_.control<visual::RadioGroup>("RadioGroup13")->buttons()->button(0)->click();
    expectRoundEmptyValueLabels(chart);
    auto* read = hosted_.control<QPushButton>("Button57");
    read->click();
    ASSERT_TRUE(HostedMeter::waitUntilEnabled(read));
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();
    ASSERT_EQ(chartBars(chart, 0).size(), 48);
    EXPECT_GT(valueAxis(chart)->max(), 1.0);
    EXPECT_EQ(valueAxis(chart)->tickCount(), 4);  // 0 .. 1,5 in steps of 0,5

    hosted_.control<QPushButton>("Button59")->click();
    EXPECT_TRUE(chartBars(chart, 0).isEmpty());
    expectRoundEmptyValueLabels(chart);
}

// At the first start's 640x480 window the page area is about 390x330: the
// pages scroll and their charts keep a size at which nothing is cut short.
TEST_F(NrCharts, ChartsStayReadableInASmallWindow) {
    meter_.update([](sim::Nr210State& state) { state.coreType = 2; });
    ASSERT_TRUE(hosted_.start());
    hosted_.resizeArea(QSize(390, 330));
    struct Page {
        const char* caption;
        const char* chart;
        const char* read;
    };
    for (const Page& page : {Page{"Графики энергии", "Chart1", nullptr}, Page{"Максимумы за месяцы", "Chart3", "Button61"}}) {
        SCOPED_TRACE(page.caption);
        ASSERT_TRUE(hosted_.open(page.caption));
        if (page.read != nullptr) hosted_.control<QPushButton>(page.read)->click();
        QCoreApplication::processEvents();
        auto* chart = hosted_.control<QChartView>(page.chart);
        ASSERT_NE(chart, nullptr);
        EXPECT_GE(chart->width(), chart->minimumWidth());
        EXPECT_GE(chart->height(), chart->minimumHeight());
        EXPECT_GE(chart->minimumHeight(), 250);
        for (const std::string& text : visual::testing::shownTexts(chart)) EXPECT_FALSE(cutShort(text)) << text;
        QWidget* up = chart->parentWidget();
        while (up != nullptr && qobject_cast<QScrollArea*>(up) == nullptr) up = up->parentWidget();
        ASSERT_NE(up, nullptr) << "the page does not scroll";
        EXPECT_GT(static_cast<QScrollArea*>(up)->verticalScrollBar()->maximum(), 0);
    }
}

// A JX4 meter hosted with its plug-in, on its "Графики энергии" page.
class JxCharts : public ::testing::Test {
protected:
    void SetUp() override {
        visual::testing::application();
        shownMessages().clear();
        meter_.setVersion(1);
        meter_.setModel(32, 3);
        ASSERT_TRUE(hosted_.start());
        ASSERT_TRUE(hosted_.open("Графики энергии"));
    }
    // Reads the profile of this period through the page's own controls;
    // false when the read never ended.
    bool readProfile(const QDateTime& from, const QDateTime& to) {
        hosted_.control<QLineEdit>("DateTimePicker4")->setText(from.date().toString(QStringLiteral("dd.MM.yyyy")));
        hosted_.control<QLineEdit>("DateTimePicker3")->setText(from.time().toString(QStringLiteral("HH:mm")));
        hosted_.control<QLineEdit>("DateTimePicker6")->setText(to.date().toString(QStringLiteral("dd.MM.yyyy")));
        hosted_.control<QLineEdit>("DateTimePicker5")->setText(to.time().toString(QStringLiteral("HH:mm")));
        auto* read = hosted_.control<QPushButton>("Button23");
        read->click();
        return HostedMeter::waitUntilEnabled(read);
    }
    platform::MonotonicClock monotonic_;
    sim::Jx4Meter meter_{monotonic_};
    sim::Jx4Peer peer_{meter_};
    HostedMeter hosted_{peer_, kJx4};
};

TEST_F(JxCharts, AThreeDayProfileFillsTheAxesAndNamesItsPeriod) {
    const QDateTime clock = visual::toQDateTime(visual::fromQDate(QDate(2024, 1, 1)));
    const QDateTime from = clock.addDays(-3);
    ASSERT_TRUE(readProfile(from, clock));
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();

    auto* list = hosted_.control<QTreeWidget>("ListView3");
    ASSERT_EQ(list->topLevelItemCount(), 144);
    auto* chart = hosted_.control<QChartView>("Chart1");
    const QList<QPointF> points = chartBars(chart, 0);
    ASSERT_FALSE(points.isEmpty());
    for (const QPointF& point : points) {
        EXPECT_GT(point.x(), chartX(visual::fromQDateTime(from)));
        EXPECT_LE(point.x(), chartX(visual::fromQDateTime(clock)));
    }
    const std::vector<double> energies = columnValues(list, 2);
    expectAxesFit(chart, xsOf(points), *std::max_element(energies.begin(), energies.end()));
    expectValueLabelsAsTheList(chart);
    EXPECT_EQ(hosted_.control<QLabel>("Label45")->text(),
              QStringLiteral(" За период: (00:00:00  29.12.2023)-(00:00:00  01.01.2024)"));
}

TEST_F(JxCharts, AnEmptyProfileChartCountsInRoundSteps) {
    auto* chart = hosted_.control<QChartView>("Chart1");
    ASSERT_NE(chart, nullptr);
    expectRoundEmptyValueLabels(chart);
    const QDateTime dayEnd(QDate(2023, 12, 31), QTime(0, 0));
    ASSERT_TRUE(readProfile(dayEnd.addDays(-1), dayEnd));
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();
    ASSERT_FALSE(chartBars(chart, 0).isEmpty());

    hosted_.control<QPushButton>("Button25")->click();
    EXPECT_TRUE(chartBars(chart, 0).isEmpty());
    expectRoundEmptyValueLabels(chart);
}

// The page area of the program's 1280x800 window: the profile list shows
// many rows of its 2,928, each column under a caption shown whole.
TEST_F(NrCharts, TheProfileListShowsManyRowsAtTheUsualWindowSize) {
    meter_.update([](sim::Nr210State& state) { state.coreType = 2; });
    ASSERT_TRUE(hosted_.start());
    hosted_.resizeArea(QSize(1040, 640));
    ASSERT_TRUE(hosted_.open("Графики энергии"));
    QCoreApplication::processEvents();
    auto* list = hosted_.control<QTreeWidget>("ListView3");
    ASSERT_NE(list, nullptr);
    const int rowHeight = list->fontMetrics().height() + 2;
    EXPECT_GE(list->viewport()->height() / rowHeight, 12);
    expectColumnsWhole(list);
}

TEST_F(JxCharts, AOneDayProfileIsLabelledByTheHour) {
    const QDateTime dayEnd(QDate(2023, 12, 31), QTime(0, 0));
    ASSERT_TRUE(readProfile(dayEnd.addDays(-1), dayEnd));
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();
    ASSERT_EQ(hosted_.control<QTreeWidget>("ListView3")->topLevelItemCount(), 48);

    auto* chart = hosted_.control<QChartView>("Chart1");
    const QStringList labels = visual::chartDateLabels(chart);
    ASSERT_GE(labels.size(), 5);
    for (const QString& label : labels) {
        EXPECT_TRUE(label.contains(QRegularExpression(QStringLiteral("^\\d\\d:00$")))) << label.toStdString();
    }
    QDateTimeAxis* axis = dateAxis(chart);
    EXPECT_EQ(axis->min(), QDateTime(QDate(2023, 12, 30), QTime(0, 0)));
    EXPECT_EQ(axis->max(), QDateTime(QDate(2023, 12, 31), QTime(0, 0)));
    expectColumnsWhole(hosted_.control<QTreeWidget>("ListView3"));

    // A longer period is labelled by the day again.
    ASSERT_TRUE(readProfile(dayEnd.addDays(-3), dayEnd));
    for (const QString& label : visual::chartDateLabels(chart)) {
        EXPECT_TRUE(label.contains(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$")))) << label.toStdString();
    }
}

// Each half-hour's bar stands over its own half-hour, inside the day the
// axis shows: the one that ends at midnight (23:30-00:00) is whole at the
// right edge, the first one (00:00-00:30) at the left.
TEST_F(JxCharts, EveryBarOfADayStandsWholeOverItsHalfHour) {
    const QDateTime dayEnd(QDate(2023, 12, 31), QTime(0, 0));
    ASSERT_TRUE(readProfile(dayEnd.addDays(-1), dayEnd));
    EXPECT_TRUE(shownMessages().empty()) << shownMessages().front();
    auto* chart = hosted_.control<QChartView>("Chart1");
    const QList<QPointF> bars = chartBars(chart, 0);
    const QList<QRectF> areas = visual::chartBarAreas(chart, 0);
    ASSERT_EQ(bars.size(), 48);
    ASSERT_EQ(areas.size(), bars.size());
    QDateTimeAxis* axis = dateAxis(chart);
    const auto from = static_cast<qreal>(axis->min().toMSecsSinceEpoch());
    const auto to = static_cast<qreal>(axis->max().toMSecsSinceEpoch());
    constexpr qreal kHalfHour = 30 * 60 * 1000.0;
    for (int n = 0; n < bars.size(); ++n) {
        SCOPED_TRACE(n);
        // A bar stands at the end of its half-hour and is drawn within it.
        EXPECT_GE(areas[n].left(), bars[n].x() - kHalfHour);
        EXPECT_LE(areas[n].right(), bars[n].x());
        EXPECT_GT(areas[n].width(), kHalfHour / 2);
        EXPECT_GE(areas[n].left(), from);
        EXPECT_LE(areas[n].right(), to);
    }
    EXPECT_EQ(bars.back().x(), to);  // 23:30-00:00, at the axis' end
    EXPECT_EQ(bars.front().x(), from + kHalfHour);
}

}  // namespace
}  // namespace varkell::charts_testing
