#include "visual-common/frame/menu_icons.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPainter>

namespace varkell::visual {

namespace {

constexpr int kIconSize = 32;

// A stable number from the name, so each icon keeps its look between runs.
quint32 nameHash(const QByteArray& name) {
    quint32 hash = 2166136261u;
    for (char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

// A coloured tile with a pattern of bars taken from the name: no text, so no
// font is needed to draw it.
QImage drawIcon(const QByteArray& upperName) {
    const quint32 hash = nameHash(upperName);
    QImage image(kIconSize, kIconSize, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tile = QColor::fromHsv(static_cast<int>(hash % 360), 150, 210);
    painter.setPen(QPen(tile.darker(150), 1.5));
    painter.setBrush(tile);
    painter.drawRoundedRect(QRectF(2, 2, kIconSize - 4, kIconSize - 4), 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 220));
    for (int bar = 0; bar < 4; ++bar) {
        const int height = 4 + static_cast<int>((hash >> (bar * 5)) % 16);
        painter.drawRect(QRectF(7 + bar * 5, kIconSize - 7 - height, 3, height));
    }
    painter.end();
    return image;
}

}  // namespace

std::vector<uint8_t> menuIconPng(const std::string& name) {
    const QImage image = drawIcon(QByteArray::fromStdString(name).toUpper());
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {png.begin(), png.end()};
}

}  // namespace varkell::visual
