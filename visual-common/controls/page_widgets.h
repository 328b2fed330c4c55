#pragma once
// Small builders for the controls of the plug-ins' pages.

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <initializer_list>
#include <vector>

#include "interfaces/records.h"

namespace varkell::visual {

QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QString& title);
// A group box holding `content` one under the other.
QGroupBox* makeGroupBox(QWidget* parent, const char* name, const QString& title,
                        std::initializer_list<QWidget*> content);
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text);
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text);
// The visible caption of a control (its buddy, so that it names the control).
QLabel* makeCaption(QWidget* parent, const QString& text, QWidget* control);
// A combo box that only offers its items (typed keys are refused).
QComboBox* makeDateList(QWidget* parent, const char* name);
// A read-only list with whole-row selection.
QTreeWidget* makeListView(QWidget* parent, const char* name, const QStringList& columns);

// Refills a date list (dd.MM.yyyy) and selects `selected`.
void fillDateList(QComboBox* list, const std::vector<DateTime>& dates, int selected);
// Empties a list view and gives it new columns.
void resetListView(QTreeWidget* list, const QStringList& columns);

}  // namespace varkell::visual
