#pragma once
// "Шаблоны": the template between the editor and template files (*.tp), and
// the clears of the template.

#include <QWidget>

namespace varkell::tariff_editor {

class Burnlet;

class TemplatesPage final : public QWidget {
public:
    TemplatesPage(Burnlet& editor, QWidget* parent);
};

}  // namespace varkell::tariff_editor
