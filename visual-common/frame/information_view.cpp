#include "visual-common/frame/information_view.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QVBoxLayout>

#include "platform/jpeg_image.h"
#include "visual-common/pictures/meter_pictures.h"

namespace varkell::visual {

namespace {
QString utf8(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

InformationView::InformationView(QWidget* parent)
    : QWidget(parent), image1_(new QLabel(this)), label1_(new QLabel(this)), listView1_(new QTreeWidget(this)) {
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
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(image1_, 0, Qt::AlignTop);
    layout->addLayout(text, 1);
}

void InformationView::showPicture(const std::string& name) {
    if (const MeterPicture* picture = findMeterPicture(name)) {
        const QImage image = platform::decodeJpeg(picture->data, picture->size);
        if (!image.isNull()) image1_->setPixmap(QPixmap::fromImage(image));
    }
}

void InformationView::show(const std::string& title, const std::vector<std::pair<std::string, std::string>>& rows) {
    listView1_->clear();
    label1_->setText(utf8(title));
    for (const auto& [caption, value] : rows) {
        listView1_->addTopLevelItem(new QTreeWidgetItem({utf8(caption), utf8(value)}));
    }
}

}  // namespace varkell::visual
