#pragma once
// "Конфигурация": the meter's configuration switches, set on entry from the
// plug-in's copy of the meter description. The read and write handlers come
// with the configuration pages.

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "visual-common/radio_group.h"
#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class ConfigurationPage final : public NrPage {
public:
    explicit ConfigurationPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    visual::RadioGroup* radioGroup2_;   // current tariff
    visual::RadioGroup* radioGroup5_;   // display time
    visual::RadioGroup* radioGroup3_;   // averaging interval
    visual::RadioGroup* radioGroup6_;   // interface speed
    visual::RadioGroup* radioGroup11_;  // alarm relay
    visual::RadioGroup* radioGroup10_;  // additional alarm relay
    QGroupBox* groupBox47_;
    QGroupBox* groupBox52_;
    QGroupBox* groupBox54_;
    QGroupBox* groupBox85_;
    QGroupBox* groupBox87_;
    QGroupBox* groupBox91_;
    QGroupBox* groupBox77_;
    QGroupBox* groupBox86_;
    QGroupBox* groupBox78_;
    QGroupBox* groupBox65_;
    QGroupBox* groupBox22_;  // wrong-password lock; shown by "Служебные команды"
    QCheckBox* checkBox3_;
    QCheckBox* checkBox5_;
    QCheckBox* checkBox1_;
    QCheckBox* checkBox4_;
    QCheckBox* checkBox25_;
    QCheckBox* checkBox26_;
    QCheckBox* checkBox27_;
    QPushButton* writeButton42_;
    QPushButton* writeButton128_;
    QLabel* label56_;
    QLabel* label65_;
};

// "  T1, T2, ..., T<tariffs>": the tariffs in use as the page names them.
QString tariffsInUseText(int tariffs);

}  // namespace varkell::nr_visual
