#pragma once
// "Управление реле": the states of the alarm relay and of the additional
// relay, switching them on and off, and the load-control configuration.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

#include <optional>

#include "visual-common/controls/radio_group.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class RelayControlPage final : public NrPage {
public:
    explicit RelayControlPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

    // "Определить": the state of the alarm relay (false) or the additional one.
    void readState(bool additional);
    // "Включить" / "Выключить" of one relay (_OnOffNagr mode bits).
    void switchRelay(bool additional, bool on);
    void button74Click();       // read the load configuration
    void writeButton76Click();  // write it

private:
    std::optional<PageContext> context_;
    QGroupBox* groupBox83_;  // alarm relay
    QGroupBox* groupBox79_;  // additional relay
    QLabel* label91_;
    QLabel* label92_;
    QCheckBox* checkBox23_;
    QLineEdit* edit44_;
    visual::RadioGroup* radioGroup4_;
};

}  // namespace varkell::nr_visual
