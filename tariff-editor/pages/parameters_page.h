#pragma once
// "Параметры": the meter group the template is made for.

#include <QWidget>

#include "visual-common/controls/radio_group.h"

namespace varkell::tariff_editor {

class Burnlet;

class ParametersPage final : public QWidget {
public:
    ParametersPage(Burnlet& editor, QWidget* parent);
    void showGroup(int group);

private:
    void choose(int index);

    Burnlet& editor_;
    visual::RadioGroup* radioGroup1_;
};

}  // namespace varkell::tariff_editor
