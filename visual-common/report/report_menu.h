#pragma once
// The report menu of a list page: "Печать" and the submenu "Экспорт" with
// "MS Word" and "MS Excel" (and on profile pages "ASKP"), popped up at the
// mouse cursor by the page's glyph button. "Печать" and "Экспорт" are
// enabled only while the list has rows.

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

#include "interfaces/report.h"

namespace varkell::visual {

// objectNames of the menu and its items (the export item is optional).
struct ReportMenuNames {
    const char* menu;        // "PopupMenu1"
    const char* print;       // "N1"
    const char* exportMenu;  // "Export1"
    const char* word;        // "MSWord1"
    const char* excel;       // "MSExcel1"
    const char* askp = nullptr;  // "ASKP1"
};

using RunReport = std::function<void(ReportTarget target)>;

QMenu* makeReportMenu(QWidget* owner, const QTreeWidget* list, const ReportMenuNames& names, RunReport report,
                      std::function<void()> exportProfile = {});

// The glyph button that pops the menu up at the mouse cursor.
QPushButton* makeReportButton(QWidget* owner, const char* name, QMenu* menu);

// Both for a page: the menu over `list` and its button `buttonName`, added
// to `layout` at its left.
QPushButton* addReportButton(QWidget* page, QBoxLayout* layout, const QTreeWidget* list,
                             const ReportMenuNames& names, const char* buttonName, RunReport report,
                             std::function<void()> exportProfile = {});

}  // namespace varkell::visual
