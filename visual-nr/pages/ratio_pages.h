#pragma once
// "Коэффициент трансформации", "Коэффициент деления" and "Коэффициент
// коррекции": one byte of the meter (1..255), read into an edit and written
// from it. The three pages work alike; a table row says what each uses.

#include <QLineEdit>

#include <cstdint>
#include <optional>

#include "visual-nr/pages/nr_page.h"

namespace varkell::nr_visual {

struct RatioKind;

class PageAction;

class RatioPage : public NrPage {
public:
    // The "Считать" of the page run by a report: the same read, edit,
    // progress and journal line; the value read, nullopt when it did not read.
    std::optional<uint8_t> readForReport();

protected:
    RatioPage(const RatioKind& kind, QWidget* parent);

private:
    std::optional<uint8_t> readRatio(const PageAction& action);
    void writeRatio();

    const RatioKind& kind_;
    QLineEdit* edit_;
};

class TransformationRatioPage final : public RatioPage {
public:
    explicit TransformationRatioPage(QWidget* parent = nullptr);
};

class DivisionRatioPage final : public RatioPage {
public:
    explicit DivisionRatioPage(QWidget* parent = nullptr);
};

class CorrectionRatioPage final : public RatioPage {
public:
    explicit CorrectionRatioPage(QWidget* parent = nullptr);
};

}  // namespace varkell::nr_visual
