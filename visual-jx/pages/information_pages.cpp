#include "visual-jx/pages/information_pages.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/dynamic_library.h"
#include "platform/jpeg_image.h"
#include "visual-common/pictures/meter_pictures.h"
#include "visual-jx/meter_texts.h"

namespace varkell::jx_visual {

namespace {
QString utf8(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

InformationPage::InformationPage(VisualJx& plugin)
    : JxPage(PageId::Information, "InformationPage", plugin),
      image1_(new QLabel(this)),
      label1_(new QLabel(this)),
      listView1_(new QTreeWidget(this)) {
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setFixedSize(160, 200);
    image1_->setAlignment(Qt::AlignCenter);
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = label1_->font();
    titleFont.setBold(true);
    label1_->setFont(titleFont);
    listView1_->setObjectName(QStringLiteral("ListView1"));
    listView1_->setColumnCount(2);
    listView1_->setHeaderLabels({QStringLiteral("Наименование"), QStringLiteral("Описание")});
    listView1_->setRootIsDecorated(false);
    listView1_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    auto* text = new QVBoxLayout;
    text->addWidget(label1_);
    text->addWidget(listView1_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(image1_, 0, Qt::AlignTop);
    layout->addLayout(text, 1);
}

void InformationPage::prepare() {
    TMeterDevice& store = plugin().store();
    const MeterDescriptionJx& meter = store.Description;
    // A model without a picture of its own keeps whatever was shown before.
    if (const visual::MeterPicture* picture = visual::findMeterPicture(pictureName(meter))) {
        const QImage image = platform::decodeJpeg(picture->data, picture->size);
        if (!image.isNull()) image1_->setPixmap(QPixmap::fromImage(image));
    }
    listView1_->clear();
    label1_->setText(utf8(ratedDataText(meter)));
    if (plugin().generation().isJx6()) store.DecimalPlaces = decimalPlacesOf(meter.Config.DecimalCode);
    for (const InformationRow& row : informationRows(plugin().generation(), meter)) {
        listView1_->addTopLevelItem(new QTreeWidgetItem({utf8(row.first), utf8(row.second)}));
    }
}

DescriptionPage::DescriptionPage(VisualJx& plugin)
    : JxPage(PageId::Description, "DescriptionPage", plugin), webBrowser1_(new visual::MhtmlBrowser(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(webBrowser1_);
}

void DescriptionPage::prepare() {
    if (!webBrowser1_) return;
    const std::string file = pictureName(plugin().meter()) + ".mht";
    webBrowser1_->openArchive(QString::fromStdString(platform::joinPath(plugin().programFolder(), "help", file)));
}

void DescriptionPage::release() { delete webBrowser1_.data(); }

}  // namespace varkell::jx_visual
