/*
 * Draws the converter's picture once at construction, sends it through a JPEG encode and decode,
 * and gives the result to the InformationView. prepare builds identity rows from the services'
 * current converter block. If there are any, it shows the converter's name with them; if there are
 * none, it shows only "Тип устройства неизвестен".
 */
#include "visual-nr530/pages/information_page.h"

#include <QPainter>
#include <QVBoxLayout>

#include "platform/jpeg_image.h"
#include "visual-nr530/converter_identity.h"
#include "visual-nr530/converter_services.h"

namespace varkell::nr530_visual {

namespace {

constexpr const char* kDeviceName = "NR530";

// The converter's picture: a DIN-rail case with its three line sockets.
QImage converterPicture() {
    // The image is 160×200 px. The case is inset 20 px on every side (120×160), and the name band
    // spans x 30..130 and y 40..70.
    QImage image(160, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xE8, 0xE8, 0xE0));
    painter.drawRoundedRect(20, 20, 120, 160, 8, 8);
    painter.setBrush(QColor(0x30, 0x60, 0xA0));
    painter.drawRect(30, 40, 100, 30);
    painter.setPen(Qt::white);
    painter.drawText(QRect(30, 40, 100, 30), Qt::AlignCenter, QString::fromLatin1(kDeviceName));
    painter.setPen(Qt::black);
    painter.setBrush(QColor(0x40, 0x40, 0x40));
    // The three sockets are drawn 30 px apart at x = 40, 70 and 100, each 20×24 px starting at y
    // 140.
    for (int socket = 0; socket < 3; ++socket) painter.drawRect(40 + socket * 30, 140, 20, 24);
    // The painter is ended before the image is returned, so the image is no longer being painted.
    painter.end();
    return image;
}

}  // namespace

InformationPage::InformationPage(ConverterServices& services, QWidget* parent)
    : ConverterPage(services, "InformationPage", parent), view_(new visual::InformationView(this)) {
    // The view is shown the picture as decodeJpeg returns it from the encoded bytes, not the drawn
    // QImage itself.
    const std::vector<uint8_t> jpeg = platform::encodeJpeg(converterPicture());
    view_->showPicture(platform::decodeJpeg(jpeg.data(), jpeg.size()));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(view_);
}

void InformationPage::prepare() {
    const auto identity = converterIdentity(services_.converter());
    // An empty identity means no recognised converter, so no name is shown and the row list is
    // empty.
    if (identity.empty()) {
        view_->show(QStringLiteral("Тип устройства неизвестен"), {});
        return;
    }
    view_->show(converterName(), identity);
}

}  // namespace varkell::nr530_visual
