#pragma once
// Small settings pages: "Защита" (the protection jumper) and "Ресурс
// батареи" (the battery resource).

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class ProtectionPage final : public NrPage {
public:
    explicit ProtectionPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    void readFlag();  // Button18

    QLabel* label25_;
};

class BatteryPage final : public NrPage {
public:
    explicit BatteryPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    void readBattery();   // Button52
    void writeBattery();  // WriteButton129

    QGroupBox* groupBox51_;
    QProgressBar* gauge1_;
    QComboBox* comboBox15_;
};

}  // namespace varkell::nr_visual
