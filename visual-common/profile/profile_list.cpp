#include "visual-common/profile/profile_list.h"

#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>

#include "visual-common/controls/page_widgets.h"

namespace varkell::visual {

QTreeWidget* makeProfileList(QWidget* parent, const char* name) {
    QTreeWidget* list = makeListView(
        parent, name,
        {QStringLiteral("Дата"), QStringLiteral("Время"), QStringLiteral("Значение, кВт*ч"), QStringLiteral("Статус")});
    // Every row is one line of the same font: the view takes the first row's
    // height for all instead of measuring each row's texts again whenever it
    // lays out or paints a list that grows by a second's rows during a read.
    list->setUniformRowHeights(true);
    QHeaderView* header = list->header();
    header->setMinimumSectionSize(80);
    // Each column at least as wide as its caption or its widest usual text
    // ("23:30-00:00", "Данных нет, и не будет").
    const QFontMetrics metrics(header->font());
    const QStringList widest = {QStringLiteral("00.00.0000"), QStringLiteral("00:00-00:00"),
                                QStringLiteral("Значение, кВт*ч"), QStringLiteral("Данных нет, и не будет")};
    for (int column = 0; column < widest.size(); ++column) {
        const int text = metrics.horizontalAdvance(widest[column]);
        const int caption = metrics.horizontalAdvance(list->headerItem()->text(column));
        header->resizeSection(column, std::max({80, text, caption}) + 24);
    }
    // Never narrower than its columns: a page that has room shows them whole.
    list->setMinimumWidth(header->length() + list->verticalScrollBar()->sizeHint().width() + 2 * list->frameWidth());
    return list;
}

}  // namespace varkell::visual
