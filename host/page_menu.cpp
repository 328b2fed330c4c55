#include "host/page_menu.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QListWidget>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <algorithm>
#include <functional>

#include "platform/qt_text.h"

namespace varkell::host {
namespace {

constexpr int kItemHeight = 55;
constexpr int kIconSize = 32;
constexpr int kCaptionRole = Qt::UserRole + 1;
// Room around a caption: the item's own margins and the list's frame.
constexpr int kCaptionMargin = 24;
// What a group's tab keeps beside its caption (the style's text indents),
// beyond kCaptionMargin.
constexpr int kGroupCaptionMargin = 12;

// One group's items, large icons above their captions, one item per row as
// wide as the list. A caption wraps at word boundaries, and its row grows to
// as many lines as it takes, so no caption is cut; a single word wider than
// the list (which the menu's width avoids) still shows whole in its tooltip.
class PageList : public QListWidget {
public:
    // Called with the item the keyboard made current (arrows, Home, End, Page
    // Up and Down): the page shown follows the highlight.
    std::function<void(QListWidgetItem*)> keyMoved;

    PageList() {
        setViewMode(QListView::IconMode);
        setFlow(QListView::TopToBottom);
        setWrapping(false);
        setMovement(QListView::Static);
        setResizeMode(QListView::Adjust);
        setWordWrap(true);
        setTextElideMode(Qt::ElideRight);
        setIconSize(QSize(kIconSize, kIconSize));
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }

    void fitItems() {
        const int width = std::max(1, viewport()->width());
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        for (int row = 0; row < count(); ++row) {
            QListWidgetItem* entry = item(row);
            // The whole row is the item: icon and caption centred in it, the
            // caption on as many lines as it wraps to at this width.
            entry->setSizeHint(QSize(width, std::max(kItemHeight, wrappedHeight(option, *entry, width))));
            const bool cut = longestWordWidth(entry->text()) > width - kCaptionMargin / 2;
            entry->setToolTip(cut ? entry->text() : QString());
        }
        doItemsLayout();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QListWidget::resizeEvent(event);
        fitItems();
    }

    void keyPressEvent(QKeyEvent* event) override {
        QListWidgetItem* before = currentItem();
        QListWidget::keyPressEvent(event);
        QListWidgetItem* now = currentItem();
        if (now != nullptr && now != before && keyMoved) keyMoved(now);
    }

private:
    // The height the style gives the item with its caption wrapped at `width`.
    int wrappedHeight(QStyleOptionViewItem option, const QListWidgetItem& entry, int width) const {
        option.rect = QRect(0, 0, width, 1);
        option.features |= QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasDisplay;
        option.text = entry.text();
        option.displayAlignment = Qt::Alignment(entry.textAlignment());
        option.decorationPosition = QStyleOptionViewItem::Top;
        option.decorationSize = iconSize();
        if (!entry.icon().isNull()) {
            option.features |= QStyleOptionViewItem::HasDecoration;
            option.icon = entry.icon();
        }
        // A little room below the last line, as a one-line item has.
        return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height() + 4;
    }

    int longestWordWidth(const QString& text) const {
        int longest = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            longest = std::max(longest, fontMetrics().horizontalAdvance(word));
        return longest;
    }
};

}  // namespace

PageMenu::PageMenu(QWidget* parent) : QToolBox(parent) {
    setObjectName(QStringLiteral("InspectorBar1"));
    setMinimumWidth(kIconSize + kCaptionMargin);
}

void PageMenu::removeAllPanels() {
    while (count() > 0) {
        QWidget* panel = widget(0);
        removeItem(0);
        delete panel;
    }
    captionsWidth_ = 0;
}

void PageMenu::addPanels(const std::vector<PageMenuGroup>& groups, const std::vector<QIcon>& icons) {
    for (const PageMenuGroup& group : groups) {
        auto* list = new PageList;
        for (const PageMenuItem& item : group.items) {
            auto* row = new QListWidgetItem(platform::fromCp1251(item.caption), list);
            row->setData(kCaptionRole, QByteArray::fromStdString(item.caption));
            row->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
            if (item.imageIndex >= 0 && static_cast<std::size_t>(item.imageIndex) < icons.size())
                row->setIcon(icons[static_cast<std::size_t>(item.imageIndex)]);
            captionsWidth_ = std::max(captionsWidth_, list->fontMetrics().horizontalAdvance(row->text()));
        }
        connect(list, &QListWidget::itemClicked, this, [this](QListWidgetItem* row) {
            emit itemClicked(row->data(kCaptionRole).toByteArray().toStdString());
        });
        list->keyMoved = [this](QListWidgetItem* row) {
            emit itemClicked(row->data(kCaptionRole).toByteArray().toStdString());
        };
        const QString caption = platform::fromCp1251(group.caption);
        const int index = addItem(list, caption);
        setItemToolTip(index, caption);
        // The open group's caption is drawn bold, and its tab keeps a margin
        // on either side of the text.
        QFont bold = font();
        bold.setBold(true);
        const int groupWidth = std::max(fontMetrics().horizontalAdvance(caption),
                                        QFontMetrics(bold).horizontalAdvance(caption)) +
                               kGroupCaptionMargin;
        captionsWidth_ = std::max(captionsWidth_, groupWidth);
        list->fitItems();
    }
}

int PageMenu::preferredWidth() const {
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return std::clamp(captionsWidth_ + kCaptionMargin + scrollBar, kMinimumWidth, kMaximumWidth);
}

std::string PageMenu::firstItemCaption() const {
    for (int i = 0; i < count(); ++i) {
        auto* list = qobject_cast<QListWidget*>(widget(i));
        if (list != nullptr && list->count() > 0)
            return list->item(0)->data(kCaptionRole).toByteArray().toStdString();
    }
    return {};
}

bool PageMenu::selectItem(const std::string& caption) {
    for (int i = 0; i < count(); ++i) {
        auto* list = qobject_cast<QListWidget*>(widget(i));
        if (list == nullptr) continue;
        for (int row = 0; row < list->count(); ++row) {
            if (list->item(row)->data(kCaptionRole).toByteArray().toStdString() == caption) {
                setCurrentIndex(i);
                list->setCurrentRow(row);
                return true;
            }
        }
    }
    return false;
}

void PageMenu::focusCurrentList() {
    if (QWidget* list = currentWidget()) list->setFocus();
}

bool PageMenu::clickItem(const std::string& caption) {
    if (!selectItem(caption)) return false;
    emit itemClicked(caption);
    return true;
}

}  // namespace varkell::host
