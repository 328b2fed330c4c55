// Only the tallest of the pixel-wide bars in one column is drawn: the
// picture is the same, pixel for pixel, as with every bar drawn.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <random>

#include "visual-common/controls/pixel_columns.h"

namespace varkell::visual {
namespace {

QImage drawn(const QList<QRectF>& shapes, const QRectF& clip) {
    QImage image(420, 320, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(clip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::red));
    painter.drawRects(shapes.constData(), static_cast<int>(shapes.size()));
    return image;
}

// Bars of a long period as the chart places them: left edges anywhere
// (also right at a pixel's centre), a pixel wide or wider, up from or down
// from the zero line, a few sticking out of the plot.
TEST(CoveringShapes, DrawTheSamePixelsAsEveryBar) {
    std::mt19937 random(20260314);
    std::uniform_real_distribution<qreal> x(-5.0, 425.0), height(0.0, 300.0), wide(1.0, 6.0);
    const QRectF plot(10.5, 8.25, 390.0, 300.0);
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE(trial);
        const qreal foot = 160.0 + trial * 0.37;
        QList<QRectF> shapes;
        for (int k = 0; k < 1500; ++k) {
            qreal left = x(random);
            if (k % 7 == 0) left = std::floor(left) + 0.5;  // on a centre
            if (k % 11 == 0) left = std::floor(left) + 0.5 + 1.0 / 64;
            const qreal width = k % 13 == 0 ? wide(random) : 1.0;
            const qreal up = height(random) * (k % 5 == 0 ? -0.4 : 1.0);
            shapes.append(QRectF(QPointF(left, foot - up), QPointF(left + width, foot)).normalized());
        }
        const QList<QRectF> covering = coveringShapes(shapes, foot);
        EXPECT_LT(covering.size(), shapes.size() * 3 / 4);
        EXPECT_TRUE(drawn(covering, plot) == drawn(shapes, plot));
    }
}

}  // namespace
}  // namespace varkell::visual
