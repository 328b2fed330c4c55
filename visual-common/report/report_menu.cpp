/*
 * Builds a page's report menu and the button that pops it up. Each item calls the shared report
 * callback with its own target. An aboutToShow handler checks the list's row count each time the
 * menu opens, so the items follow the list without any other signal.
 */
#include "visual-common/report/report_menu.h"

#include <QCursor>
#include <QStyle>

namespace varkell::visual {

namespace {

QAction* addItem(QMenu* menu, const char* name, const QString& text, std::function<void()> action) {
    QAction* item = menu->addAction(text);
    item->setObjectName(QString::fromLatin1(name));
    // The callback is moved into the lambda. With the menu as context, the connection goes when
    // the menu is destroyed.
    QObject::connect(item, &QAction::triggered, menu, [action = std::move(action)] { action(); });
    return item;
}

}  // namespace

QMenu* makeReportMenu(QWidget* owner, const QTreeWidget* list, const ReportMenuNames& names, RunReport report,
                      std::function<void()> exportProfile) {
    // Parented to the owner, so Qt deletes the menu together with the page.
    auto* menu = new QMenu(owner);
    menu->setObjectName(QString::fromLatin1(names.menu));
    QAction* print = addItem(menu, names.print, QStringLiteral("Печать"), [report] { report(ReportTarget::Print); });
    QMenu* exports = menu->addMenu(QStringLiteral("Экспорт"));
    exports->setObjectName(QString::fromLatin1(names.exportMenu));
    addItem(exports, names.word, QStringLiteral("MS Word"), [report] { report(ReportTarget::Word); });
    addItem(exports, names.excel, QStringLiteral("MS Excel"), [report] { report(ReportTarget::Excel); });
    // The ASKP item is added only when both its name and a callback are given.
    if (names.askp != nullptr && exportProfile) addItem(exports, names.askp, QStringLiteral("ASKP"), exportProfile);
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, print, exports, list] {
        const bool rows = list != nullptr && list->topLevelItemCount() > 0;
        print->setEnabled(rows);
        exports->setEnabled(rows);
        // The submenu's own action is disabled as well, so its entry in the parent menu also greys
        // out.
        exports->menuAction()->setEnabled(rows);
    });
    return menu;
}

QPushButton* makeReportButton(QWidget* owner, const char* name, QMenu* menu) {
    auto* button = new QPushButton(owner->style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), owner);
    button->setObjectName(QString::fromLatin1(name));
    // Pops up at the current mouse position, not under the button.
    QObject::connect(button, &QPushButton::clicked, menu, [menu] { menu->popup(QCursor::pos()); });
    return button;
}

QPushButton* addReportButton(QWidget* page, QBoxLayout* layout, const QTreeWidget* list,
                             const ReportMenuNames& names, const char* buttonName, RunReport report,
                             std::function<void()> exportProfile) {
    QMenu* menu = makeReportMenu(page, list, names, std::move(report), std::move(exportProfile));
    QPushButton* button = makeReportButton(page, buttonName, menu);
    layout->addWidget(button, 0, Qt::AlignLeft);
    return button;
}

}  // namespace varkell::visual
