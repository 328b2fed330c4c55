#include "visual-nr/pages/information_page.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/jpeg_image.h"
#include "visual-nr/meter_texts.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pictures/meter_pictures.h"

namespace varkell::nr_visual {

namespace {
QString utf8(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

InformationPage::InformationPage(QWidget* parent)
    : NrPage(kInformationPage, "InformationPage", parent),
      image1_(new QLabel(this)),
      label1_(new QLabel(this)),
      listView1_(new QTreeWidget(this)) {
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
    listView1_->setHeaderHidden(true);
    listView1_->setRootIsDecorated(false);
    listView1_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* text = new QVBoxLayout;
    text->addWidget(label1_);
    text->addWidget(listView1_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(image1_, 0, Qt::AlignTop);
    layout->addLayout(text, 1);
}

void InformationPage::prepare(const PageContext& context) {
    // Without a picture of its own the meter keeps whatever was shown before.
    if (const MeterPicture* picture = findMeterPicture(pictureName(context.meter))) {
        const QImage image = platform::decodeJpeg(picture->data, picture->size);
        if (!image.isNull()) image1_->setPixmap(QPixmap::fromImage(image));
    }
    listView1_->clear();
    label1_->setText(utf8(informationTitle(context.meter)));
    for (const InformationRow& row : informationRows(context.meter)) {
        listView1_->addTopLevelItem(new QTreeWidgetItem({utf8(row.first), utf8(row.second)}));
    }
}

}  // namespace varkell::nr_visual
