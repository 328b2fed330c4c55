/*
 * Builds the pages' common widgets, each given the Latin-1 object name passed in, and fills date
 * lists and row lists. List views are flat, row-selecting and read-only; resetListView clears a
 * list and sets its columns.
 */
#include "visual-common/controls/page_widgets.h"

#include <QHeaderView>

#include "visual-common/values/qt_date_time.h"

namespace varkell::visual {

QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QString& title) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QString& title,
                        std::initializer_list<QWidget*> content) {
    QGroupBox* box = makeGroupBox(parent, name, title);
    // The layout belongs to the box, and each widget added to it is placed in the box, in the
    // order given.
    auto* layout = new QVBoxLayout(box);
    for (QWidget* widget : content) layout->addWidget(widget);
    return box;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QLabel* makeCaption(QWidget* parent, const QString& text, QWidget* control) {
    auto* caption = new QLabel(text, parent);
    // The caption's mnemonic moves focus to the control; the caption gets no object name.
    caption->setBuddy(control);
    return caption;
}

QComboBox* makeDateList(QWidget* parent, const char* name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    return list;
}

QTreeWidget* makeListView(QWidget* parent, const char* name, const QStringList& columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resetListView(list, columns);
    return list;
}

void fillDateList(QComboBox* list, const std::vector<DateTime>& dates, int selected) {
    list->clear();
    // Each item keeps its date-time as item data beside the text dateText writes.
    for (DateTime date : dates) list->addItem(dateText(date), date);
    // selected indexes into dates; -1 leaves no item chosen.
    list->setCurrentIndex(selected);
}

void resetListView(QTreeWidget* list, const QStringList& columns) {
    list->clear();
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(columns);
}

}  // namespace varkell::visual
