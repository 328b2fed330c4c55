#pragma once
// The editor's form: the tariff-day page, "Шаблоны", "Особые даты", the empty
// page "Особые дни" and "Параметры", in this order, one shown at a time.

#include "tariff-editor/meter_groups.h"
#include "visual-common/frame/page_form.h"
#include "visual-common/tariff/special_dates_editor.h"
#include "visual-common/tariff/tariff_day_editor.h"

namespace varkell::tariff_editor {

class Burnlet;
class ParametersPage;

class EditorForm final : public visual::PageForm {
public:
    EditorForm(Burnlet& editor, QWidget* parent);

    // A menu item: the tariff-day page with its day type, or a page with its entry.
    void openPage(const PageRequest& request);
    // After a group change: the pages take the group's rules.
    void applyMeterGroup();
    // The page "Параметры" shows the group.
    void showMeterGroup();

    visual::TariffDayEditor* dayPage() const { return dayPage_; }
    visual::SpecialDatesEditor* datesPage() const { return datesPage_; }

private:
    Burnlet& editor_;
    visual::TariffDayEditor* dayPage_;
    visual::SpecialDatesEditor* datesPage_;
    ParametersPage* parameters_;
};

}  // namespace varkell::tariff_editor
