#include "visual-common/frame/information_view.h"

#include <QHeaderView>
#include <QPixmap>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/jpeg_image.h"
#include "visual-common/pictures/meter_pictures.h"

namespace varkell::visual {

namespace {
QString utf8(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

InformationView::InformationView(QWidget* parent)
    : QWidget(parent),
      image1_(new QLabel(this)),
      label1_(new QLabel(this)),
      listView1_(new QTreeWidget(this)),
      layout_(new QBoxLayout(QBoxLayout::LeftToRight, this)) {
    image1_->setObjectName(QStringLiteral("Image1"));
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
    listView1_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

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
    listView1_->clear();
    label1_->setText(title);
    for (const QStringList& row : rows) listView1_->addTopLevelItem(new QTreeWidgetItem(row));
    arrange();
}

void InformationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

int InformationView::listWidthNeeded() const {
    const QAbstractItemView* view = listView1_;
    int columns = 0;
    for (int column = 0; column < listView1_->columnCount(); ++column) columns += view->sizeHintForColumn(column);
    return columns + 2 * listView1_->frameWidth();
}

void InformationView::arrange() {
    const int needed = listWidthNeeded();
    const int besideWidth = width() - image1_->width() - layout_->spacing();
    const bool sideBySide = besideWidth >= needed;
    const int listWidth = sideBySide ? besideWidth : width();
    // Where even the whole width is too narrow, the captions take at most
    // two fifths of it and both columns wrap their texts.
    const bool wrap = listWidth < needed;
    QHeaderView* header = listView1_->header();
    listView1_->setWordWrap(wrap);
    if (wrap) {
        const QAbstractItemView* view = listView1_;
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        header->resizeSection(0, std::min(view->sizeHintForColumn(0), listWidth * 2 / 5));
    } else {
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    // Stacked, the list shows its rows at full height and the page scrolls as a whole.
    const int rows = listView1_->topLevelItemCount();
    const int listHeight = rows == 0 ? 0 : rows * listView1_->sizeHintForRow(0) + 2 * listView1_->frameWidth();
    listView1_->setMinimumHeight(sideBySide ? 0 : listHeight);
    const auto direction = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (layout_->direction() != direction) layout_->setDirection(direction);
}

}  // namespace varkell::visual
