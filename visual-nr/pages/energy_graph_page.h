#pragma once
// "Графики энергии": the load profile of one day or of a period, read in
// pieces from the event loop into the profile store and shown as bars and
// rows; the values the meter saved for the repeated October hour.

#include <QChartView>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <memory>
#include <optional>

#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/radio_group.h"
#include "visual-common/controls/time_edit.h"
#include "visual-nr/pages/nr_page.h"
#include "visual-common/controls/date_bar_chart.h"
#include "visual-common/profile/profile_show_queue.h"
#include "visual-nr/profile_read.h"

namespace varkell::nr_visual {

class EnergyGraphPage final : public NrPage {
public:
    explicit EnergyGraphPage(QWidget* parent = nullptr);
    ~EnergyGraphPage() override;
    void prepare(const PageContext& context) override;

    bool isReading() const { return read_ && read_->isRunning(); }
    // The last read (or the running one), for its timing; null before any.
    const ProfileRead* lastRead() const { return read_.get(); }
    // Ends a running read before the next piece (the plug-in is let go).
    void stopRead();

    // The handlers, by the buttons they belong to.
    void button57Click();  // "Считать"
    void button58Click();  // "Отмена"
    void button59Click();  // "Очистить"
    void button69Click();  // "Дополнительно"
    void radioGroup13Click();
    // The report menu: the profile report of the period the pickers show,
    // and the exchange-file export of the profile store.
    void printProfile(ReportTarget target);
    void askp1Click();

private:
    bool periodView() const { return radioGroup13_->itemIndex() == 1; }
    // The period the pickers name in civil minutes, [start, end); a typed
    // date or time that names none is refused with a message and nothing
    // is returned.
    std::optional<std::pair<int64_t, int64_t>> takePeriod() const;
    // Empties the list and the chart; `zeroPointAt` below 0: no zero point.
    void clearShown(DateTime zeroPointAt);
    // The chart without bars, Series1 holding one zero point at `at` (none
    // when `at` is below 0), which keeps the date axis in place.
    void showZeroPoint(DateTime at);
    bool readPiece(DateTime start, int count, PeriodEnergy* records);
    void showRecord(const PeriodEnergy& record, double step);
    void readEnded(ProfileReadEnd end);
    void setReadButtons(bool enabled);
    // One day from 00:00 to the next 00:00, or the pickers' period; nothing
    // when a picker's text was refused.
    std::optional<std::pair<DateTime, DateTime>> reportPeriod() const;

    std::optional<PageContext> context_;
    std::unique_ptr<ProfileRead> read_;
    visual::RadioGroup* radioGroup13_;  // 0: one day, 1: a period
    QGroupBox* groupBox59_;             // the period
    QGroupBox* groupBox60_;             // the day
    visual::FullDateEdit* dateTimePicker8_;  // the day of the day view
    visual::TimeEdit* dateTimePicker3_;  // period start: time
    visual::FullDateEdit* dateTimePicker4_;  // period start: date
    visual::TimeEdit* dateTimePicker5_;  // period end: time
    visual::FullDateEdit* dateTimePicker6_;  // period end: date
    QLabel* label61_;
    QPushButton* button57_;
    QPushButton* button58_;
    QPushButton* button59_;
    QPushButton* button69_;
    visual::DateBarChartView* chart1_;
    QTreeWidget* listView3_;
    visual::ProfileShowQueue shown_{chart1_, listView3_};
};

}  // namespace varkell::nr_visual
