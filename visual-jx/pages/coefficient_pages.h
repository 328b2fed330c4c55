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

// KT read afresh as "Считать" of "Коэффициент трансформации" reads it (its
// edit shows it when the form is there): progress 0, the read, the store,
// progress 100 and the read line.
void refreshTransformationRatio(VisualJx& plugin);

class CoefficientPage : public JxPage {
public:
    // "Считать".
    void readCoefficient();

protected:
    CoefficientPage(const CoefficientPageLayout& layout, VisualJx& plugin, uint8_t& stored);

private:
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
