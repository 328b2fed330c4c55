#pragma once
// "Лимиты по энергии" and "Лимиты по мощности": one box per tariff and a
// box for all tariffs; the entry shows the boxes of the tariffs in use.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>

#include <array>
#include <optional>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

// A limit edit: empty until a read fills it (a "0" there would read as the
// meter's limit); it holds a number as typed, or refuses the key or paste.
QLineEdit* makeLimitEdit(QWidget* parent, const char* name);
// The limit edits of `page` take no more decimals than `meter` keeps.
void keepMeterDecimals(QWidget* page, const MeterDescriptionNr& meter);

// The boxes of one limit page.
struct LimitBoxNames {
    std::array<const char*, 8> tariffs;
    const char* all;
};

class LimitBoxesPage : public NrPage {
public:
    LimitBoxesPage(int index, const char* objectName, const LimitBoxNames& names, QWidget* parent);
    void prepare(const PageContext& context) override;

protected:
    QGroupBox* tariffBox(int tariff) const { return tariffBoxes_[static_cast<std::size_t>(tariff - 1)]; }
    QGroupBox* allBox() const { return allBox_; }
    int tariffs() const;

    std::optional<PageContext> context_;

private:
    std::array<QGroupBox*, 8> tariffBoxes_{};
    QGroupBox* allBox_;
};

class EnergyLimitsPage final : public LimitBoxesPage {
public:
    explicit EnergyLimitsPage(QWidget* parent = nullptr);

    void readTariff(int tariff);   // Button89Click and its twins
    void writeTariff(int tariff);  // WriteButton16Click and its twins
    void button91Click();          // "Считать все"
    void writeButton33Click();     // "Записать все"

private:
    struct Row {
        QCheckBox* current;  // left: the current remainder, kind 2
        QLineEdit* currentEdit;
        QCheckBox* initial;  // right: the month's initial value, kind 1
        QLineEdit* initialEdit;
    };
    // What the writes of one tariff came to: none asked for (neither box
    // ticked), all written, or one failed or the edits refused them.
    enum class TariffWrite { Nothing, Written, Failed };
    TariffWrite writeLimits(int tariff);
    const Row& row(int tariff) const { return rows_[static_cast<std::size_t>(tariff - 1)]; }

    std::array<Row, 8> rows_{};
};

class PowerLimitsPage final : public LimitBoxesPage {
public:
    explicit PowerLimitsPage(QWidget* parent = nullptr);

    void readTariff(int tariff);   // Button68Click and its twins
    void writeTariff(int tariff);  // WriteButton107Click and its twins
    void button126Click();         // "Считать все"
    void writeButton127Click();    // "Записать все"

private:
    std::optional<double> readLimit(int tariff);
    void writeLimit(int tariff, double value);
    QLineEdit* edit(int tariff) const { return edits_[static_cast<std::size_t>(tariff - 1)]; }

    std::array<QLineEdit*, 8> edits_{};
};

}  // namespace varkell::nr_visual
