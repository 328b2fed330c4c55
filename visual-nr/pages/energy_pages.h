#pragma once
// Energy and power pages ("Данные"): what they show on entry. Their read
// buttons and handlers come with the energy pages.

#include <QChartView>
#include <QComboBox>
#include <QGroupBox>
#include <QTreeWidget>

#include <array>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class CurrentEnergyPage final : public NrPage {
public:
    explicit CurrentEnergyPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;
    // The writes that change the tariffs in use drop the marks; the next
    // entry marks the tariffs again (ClearCaptionTarif).
    void clearTariffMarks();

private:
    std::array<QGroupBox*, 8> tariffBoxes_{};
    QGroupBox* groupBox23_;  // the sum
    bool marked_ = false;
};

class DailyEnergyPage final : public NrPage {
public:
    explicit DailyEnergyPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QTreeWidget* listView7_;
    QComboBox* comboBox16_;
    QComboBox* comboBox17_;
    QComboBox* comboBox18_;
};

class MonthEnergyPage final : public NrPage {
public:
    explicit MonthEnergyPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QTreeWidget* listView2_;
    QComboBox* comboBox3_;
    QComboBox* comboBox13_;
    QComboBox* comboBox14_;
};

class InstantPowerPage final : public NrPage {
public:
    explicit InstantPowerPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QGroupBox* groupBox34_;  // 30-minute power
    QGroupBox* groupBox41_;  // 3-minute power
};

class MonthMaximaPage final : public NrPage {
public:
    explicit MonthMaximaPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QTreeWidget* listView8_;
    QComboBox* comboBox21_;
    QComboBox* comboBox22_;
    QComboBox* comboBox23_;
    QChartView* chart3_;  // series n - 1 for tariff n
};

class DayMaximaPage final : public NrPage {
public:
    explicit DayMaximaPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

private:
    QComboBox* comboBox26_;
    QTreeWidget* listView9_;
};

}  // namespace varkell::nr_visual
