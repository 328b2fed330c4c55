#pragma once
// The load-profile page ("Графики энергии"): the half-hour energies of a
// period read in pieces of at most six intervals into the plug-in's profile
// store, listed and charted as they come, with "Отмена", "Очистить" and the
// saved intervals of the autumn clock change ("Дополнительно").

#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

#include "interfaces/device_records.h"
#include "interfaces/report.h"
#include "visual-common/controls/date_bar_chart.h"
#include "visual-common/controls/full_date_edit.h"
#include "visual-common/controls/time_edit.h"
#include "visual-common/profile/profile_read.h"
#include "visual-common/profile/profile_show_queue.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

// Whether the profile read asks the meter to keep the repeated hour first:
// on the last Sunday of October of JX6 meters of version 2.
bool keepsRepeatedHour(const Generation& generation, uint8_t versionCode, DateTime meterClock);

class EnergyGraphPage final : public JxPage {
public:
    explicit EnergyGraphPage(VisualJx& plugin);
    ~EnergyGraphPage() override;
    // Proposes a period ending at the meter clock.
    void prepare() override;
    void release() override;

    bool isReading() const { return read_ && read_->isRunning(); }

private:
    void startRead();
    bool readPiece(DateTime start, int count, PeriodEnergy* records);
    void showRecord(const PeriodEnergy& record, double step);
    void readEnded(visual::ProfileReadEnd end);
    void clearProfile();
    void readSaved();
    void runReport(ReportTarget target);
    // The list and the chart emptied, one zero point at the meter clock.
    void clearShown();
    // " За период: (from)-(to)" in Label45.
    void showPeriod(DateTime from, DateTime to);

    visual::TimeEdit* dateTimePicker3_;  // start time
    visual::FullDateEdit* dateTimePicker4_;  // start date
    visual::TimeEdit* dateTimePicker5_;  // end time
    visual::FullDateEdit* dateTimePicker6_;  // end date
    QLabel* label45_;
    QPushButton* button23_;
    visual::DateBarChartView* chart1_;
    QTreeWidget* listView3_;
    visual::ProfileShowQueue shown_{chart1_, listView3_};
    std::unique_ptr<visual::ProfileRead> read_;
};

}  // namespace varkell::jx_visual
