/*
 * Lays out the body of an information page. show fills the list and measures the one-line width of
 * each column. arrange then chooses side-by-side or stacked placement and whether the columns
 * wrap. fitRows runs queued, after the list has laid out its rows, and sets the list's minimum
 * height when stacked. The delegate measures wrapped rows at their real column width, so a row's
 * height counts its lines.
 */
#include "visual-common/frame/information_view.h"

#include <QHeaderView>
#include <QPixmap>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/jpeg_image.h"
#include "visual-common/pictures/meter_pictures.h"

namespace varkell::visual {

namespace {
QString utf8(const std::string& text) { return QString::fromStdString(text); }

// A tree list asks for its rows' heights without their column widths; a
// wrapped text needs that width to know how many lines it takes.
class ColumnWidthDelegate final : public QStyledItemDelegate {
public:
    explicit ColumnWidthDelegate(QTreeView* list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!list_->wordWrap()) return QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem sized = option;
        // The section width lets the wrapped text count its lines at that width. A height of at
        // least 1 keeps the rect from being empty.
        sized.rect.setSize(QSize(list_->header()->sectionSize(index.column()), std::max(option.rect.height(), 1)));
        return QStyledItemDelegate::sizeHint(sized, index);
    }

private:
    QTreeView* list_;
};
}  // namespace

InformationView::InformationView(QWidget* parent)
    : QWidget(parent),
      image1_(new QLabel(this)),
      label1_(new QLabel(this)),
      listView1_(new QTreeWidget(this)),
      layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    image1_->setObjectName(QStringLiteral("Image1"));
    // The fixed width enters arrange's side-by-side test, since besideWidth subtracts
    // image1_->width().
    image1_->setFixedSize(160, 200);
    image1_->setAlignment(Qt::AlignCenter);
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = label1_->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 2);
    label1_->setFont(titleFont);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setColumnCount(2);
    listView1_->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Описание")});
    listView1_->setHeaderHidden(true);
    listView1_->setRootIsDecorated(false);
    // This is the unwrapped mode, and arrange switches back to it whenever everything fits.
    listView1_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    listView1_->setItemDelegate(new ColumnWidthDelegate(listView1_));
    connect(listView1_->header(), &QHeaderView::sectionResized, this, [this] {
        // While wrapping, a new column width changes the row heights. Queued, fitRows runs after
        // the header has finished resizing.
        if (listView1_->wordWrap()) QMetaObject::invokeMethod(this, &InformationView::fitRows, Qt::QueuedConnection);
    });

    auto* text = new QVBoxLayout;
    text->addWidget(label1_);
    text->addWidget(listView1_, 1);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->addWidget(image1_, 0, Qt::AlignLeft | Qt::AlignTop);
    layout_->addLayout(text, 1);
}

void InformationView::showPicture(const std::string& name) {
    if (const MeterPicture* picture = findMeterPicture(name)) {
        const QImage image = platform::decodeJpeg(picture->data, picture->size);
        if (!image.isNull()) showPicture(image);
    }
}

void InformationView::showPicture(const QImage& image) { image1_->setPixmap(QPixmap::fromImage(image)); }

void InformationView::show(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows) {
    QList<QStringList> texts;
    for (const auto& [caption, value] : rows) texts.append({utf8(caption), utf8(value)});
    show(utf8(title), texts);
}

void InformationView::show(const QString& title, const QList<QStringList>& rows) {
    // This clears the old rows before the new ones are added, so the rows replace the old ones
    // rather than add to them.
    listView1_->clear();
    label1_->setText(title);
    for (const QStringList& row : rows) listView1_->addTopLevelItem(new QTreeWidgetItem(row));
    // The widths the texts take on one line, measured before any wrapping.
    listView1_->setWordWrap(false);
    const QAbstractItemView* view = listView1_;
    captionWidth_ = view->sizeHintForColumn(0);
    // With captions 120 wide, values 300 wide and a frame of 1, the list needs 422.
    listWidth_ = captionWidth_ + view->sizeHintForColumn(1) + 2 * listView1_->frameWidth();
    arrange();
}

void InformationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void InformationView::arrange() {
    const int needed = listWidth_;
    const int besideWidth = width() - image1_->width() - layout_->spacing();
    // For a width of 600, a 160 image and a spacing of 6, besideWidth is 434. Since 434 >= 422,
    // the list goes beside the picture.
    const bool sideBySide = besideWidth >= needed;
    const int listWidth = sideBySide ? besideWidth : width();
    // Where even the whole width is too narrow, the captions take at most
    // half of it and both columns wrap their texts.
    const bool wrap = listWidth < needed;
    QHeaderView* header = listView1_->header();
    listView1_->setWordWrap(wrap);
    if (wrap) {
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        header->resizeSection(0, std::min(captionWidth_, listWidth / 2));
    } else {
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    // This is read by the queued fitRows, so it must be set before the call is queued.
    stacked_ = !sideBySide;
    // Wrapped rows grow only once the list lays its rows out anew with the new widths.
    QMetaObject::invokeMethod(this, &InformationView::fitRows, Qt::QueuedConnection);
    const auto direction = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    // The direction is set only on a change, so an ordinary resize does not make the layout redo
    // itself.
    if (layout_->direction() != direction) layout_->setDirection(direction);
}

void InformationView::fitRows() {
    // This forces the row geometry now, so visualItemRect gives the heights at the new column
    // widths.
    listView1_->doItemsLayout();
    // Stacked, the list shows every row and the page scrolls as a whole.
    int height = 0;
    for (int row = 0; row < listView1_->topLevelItemCount(); ++row)
        height += listView1_->visualItemRect(listView1_->topLevelItem(row)).height();
    // Side by side, a minimum of 0 lets the list scroll within its space. Stacked, the rows' total
    // plus both frame edges makes the whole list show.
    listView1_->setMinimumHeight(stacked_ && height > 0 ? height + 2 * listView1_->frameWidth() : 0);
}

}  // namespace varkell::visual
