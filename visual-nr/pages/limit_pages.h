#pragma once
// "Лимиты по энергии" and "Лимиты по мощности": one box per tariff and a
// box for all tariffs; the entry shows the boxes of the tariffs in use. The
// edits and buttons come with the limit pages.

#include <QGroupBox>

#include <array>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

// The boxes of one limit page.
struct LimitBoxNames {
    std::array<const char*, 8> tariffs;
    const char* all;
};

class LimitBoxesPage : public NrPage {
public:
    LimitBoxesPage(int index, const char* objectName, const LimitBoxNames& names, QWidget* parent);
    void prepare(const PageContext& context) override;

private:
    std::array<QGroupBox*, 8> tariffBoxes_{};
    QGroupBox* allBox_;
};

class EnergyLimitsPage final : public LimitBoxesPage {
public:
    explicit EnergyLimitsPage(QWidget* parent = nullptr);
};

class PowerLimitsPage final : public LimitBoxesPage {
public:
    explicit PowerLimitsPage(QWidget* parent = nullptr);
};

}  // namespace varkell::nr_visual
