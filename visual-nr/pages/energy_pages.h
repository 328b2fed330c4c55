#pragma once
// Energy and power pages ("Данные"): the current registers, the daily
// values, the month-end values and the power values.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

#include <array>
#include <optional>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

class CurrentEnergyPage final : public NrPage {
public:
    explicit CurrentEnergyPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;
    // The writes that change the tariffs in use drop the marks; the next
    // entry marks the tariffs again (ClearCaptionTarif).
    void clearTariffMarks();
    // Button4Click .. Button13Click: tariff 1..8, 0 the sum.
    void readRegister(uint8_t tariff);

private:
    std::optional<PageContext> context_;
    std::array<QGroupBox*, 8> tariffBoxes_{};
    QGroupBox* groupBox23_;  // the sum
    bool marked_ = false;
};

class DailyEnergyPage final : public NrPage {
public:
    explicit DailyEnergyPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

    void button40Click();  // the day of ComboBox16
    void button42Click();  // all 45 days, into the day table
    void button46Click();  // the days from ComboBox17 to ComboBox18
    void button47Click();  // "Очистить"

private:
    bool readDay(int index, double step, double* dayRecord);
    void clearRows();

    std::optional<PageContext> context_;
    QTreeWidget* listView7_;
    QComboBox* comboBox16_;
    QComboBox* comboBox17_;
    QComboBox* comboBox18_;
};

class MonthEnergyPage final : public NrPage {
public:
    explicit MonthEnergyPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

    void button27Click();  // the month of ComboBox3
    void button28Click();  // all 13 months
    void button29Click();  // the months from ComboBox13 to ComboBox14
    void button30Click();  // "Очистить": the columns built anew

private:
    bool readMonth(int index, double step);

    std::optional<PageContext> context_;
    QTreeWidget* listView2_;
    QComboBox* comboBox3_;
    QComboBox* comboBox13_;
    QComboBox* comboBox14_;
};

class InstantPowerPage final : public NrPage {
public:
    explicit InstantPowerPage(QWidget* parent = nullptr);
    void prepare(const PageContext& context) override;

    void button31Click();  // 30-minute power: twice the half-hour energy
    void button32Click();  // minute power
    void button33Click();  // 3-minute power

private:
    std::optional<PageContext> context_;
    QGroupBox* groupBox34_;  // 30-minute power
    QGroupBox* groupBox39_;  // minute power
    QGroupBox* groupBox41_;  // 3-minute power
    QLineEdit* edit15_;
    QLineEdit* edit4_;
    QLineEdit* edit9_;
};

}  // namespace varkell::nr_visual
