#pragma once
// A titled group of mutually exclusive choices whose items the pages change
// at run time (items added for some meters, removed for others), with the
// selected index as its value; -1 selects nothing. A long list is laid out
// in columns, filled top to bottom, so that it never needs more height than
// a page area has.

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QStringList>

namespace varkell::visual {

class RadioGroup final : public QGroupBox {
public:
    RadioGroup(const QString& objectName, const QString& title, const QStringList& items,
               QWidget* parent = nullptr);

    int count() const;
    QString item(int index) const;
    QStringList items() const;
    void addItem(const QString& text);
    void removeItem(int index);
    void setItems(const QStringList& items);

    int itemIndex() const;
    // An index outside the items selects nothing.
    void setItemIndex(int index);
    // The buttons, for a page that acts on a click (idClicked).
    QButtonGroup* buttons() const { return buttons_; }

    // The most items one column holds.
    static constexpr int kRowsPerColumn = 8;
    // Fewer rows for a group among many boxes of a page: its items in more
    // columns, the box lower.
    void setRowsPerColumn(int rows);

private:
    void arrangeItems();
    int rowsPerColumn_ = kRowsPerColumn;

    QGridLayout* layout_;
    QButtonGroup* buttons_;
};

}  // namespace varkell::visual
