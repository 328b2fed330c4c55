#pragma once
// "Коэффициент трансформации" (KT, 1..100) and "Коэффициент деления"
// (KD, 1..255): a byte the meter keeps, read into and written from one edit.

#include <QLineEdit>

#include "interfaces/device_library.h"
#include "visual-jx/pages/jx_page.h"

namespace varkell::jx_visual {

struct CoefficientPageLayout {
    PageId id;
    const char* objectName;
    const char* note;
    const char* edit;
    const char* readButton;
    const char* writeButton;
    uint32_t highest;
    const char* refusal;
    ExportName<device_api::ReadKT> read;
    ExportName<device_api::WriteKT> write;
};

class CoefficientPage : public JxPage {
protected:
    CoefficientPage(const CoefficientPageLayout& layout, VisualJx& plugin, uint8_t& stored);
    QLineEdit* edit() const { return edit_; }

private:
    void readCoefficient();
    void writeCoefficient();

    CoefficientPageLayout layout_;
    uint8_t& stored_;
    QLineEdit* edit_;
};

class TransformationRatioPage final : public CoefficientPage {
public:
    explicit TransformationRatioPage(VisualJx& plugin);
};

class DivisionRatioPage final : public CoefficientPage {
public:
    explicit DivisionRatioPage(VisualJx& plugin);
};

}  // namespace varkell::jx_visual
