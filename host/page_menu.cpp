#include "host/page_menu.h"

#include <QListWidget>

#include "platform/qt_text.h"

namespace varkell::host {
namespace {

constexpr int kItemHeight = 55;
constexpr int kIconSize = 32;
constexpr int kCaptionRole = Qt::UserRole + 1;

}  // namespace

PageMenu::PageMenu(QWidget* parent) : QToolBox(parent) {
    setObjectName(QStringLiteral("InspectorBar1"));
}

void PageMenu::removeAllPanels() {
    while (count() > 0) {
        QWidget* panel = widget(0);
        removeItem(0);
        delete panel;
    }
}

void PageMenu::addPanels(const std::vector<PageMenuGroup>& groups, const std::vector<QIcon>& icons) {
    for (const PageMenuGroup& group : groups) {
        auto* list = new QListWidget;
        list->setViewMode(QListView::IconMode);
        list->setFlow(QListView::TopToBottom);
        list->setWrapping(false);
        list->setMovement(QListView::Static);
        list->setIconSize(QSize(kIconSize, kIconSize));
        list->setGridSize(QSize(list->gridSize().width() > 0 ? list->gridSize().width() : 160,
                                kItemHeight));
        list->setResizeMode(QListView::Adjust);
        for (const PageMenuItem& item : group.items) {
            auto* row = new QListWidgetItem(platform::fromCp1251(item.caption), list);
            row->setData(kCaptionRole, QByteArray::fromStdString(item.caption));
            row->setSizeHint(QSize(150, kItemHeight));
            if (item.imageIndex >= 0 && static_cast<std::size_t>(item.imageIndex) < icons.size())
                row->setIcon(icons[static_cast<std::size_t>(item.imageIndex)]);
        }
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* row) {
            emit itemClicked(row->data(kCaptionRole).toByteArray().toStdString());
        });
        addItem(list, platform::fromCp1251(group.caption));
    }
}

std::string PageMenu::firstItemCaption() const {
    for (int i = 0; i < count(); ++i) {
        auto* list = qobject_cast<QListWidget*>(widget(i));
        if (list != nullptr && list->count() > 0)
            return list->item(0)->data(kCaptionRole).toByteArray().toStdString();
    }
    return {};
}

void PageMenu::clickItem(const std::string& caption) {
    for (int i = 0; i < count(); ++i) {
        auto* list = qobject_cast<QListWidget*>(widget(i));
        if (list == nullptr) continue;
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(kCaptionRole).toByteArray().toStdString() == caption) {
                setCurrentIndex(i);
                list->setCurrentRow(row);
                emit itemClicked(caption);
                return;
            }
        }
    }
}

}  // namespace varkell::host
