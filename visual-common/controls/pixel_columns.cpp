#include "visual-common/controls/pixel_columns.h"

#include <QHash>

#include <cmath>
#include <cstdint>

namespace varkell::visual {

namespace {

// A pixel is filled when its centre lies in the shape: a one-pixel-wide
// shape from x fills the column whose centre x + 0.5 passes. Too near a
// centre, rounding inside the painter may choose either column: such a
// shape is left as it is.
constexpr qreal kCertainFromCentre = 1.0 / 16;

}  // namespace

QList<QRectF> coveringShapes(const QList<QRectF>& shapes, qreal foot) {
    QList<QRectF> kept;
    kept.reserve(shapes.size());
    // Per column and side of the foot, the index in `kept` of the tallest shape.
    QHash<int64_t, qsizetype> tallest;
    for (const QRectF& shape : shapes) {
        const qreal edge = shape.left() - 0.5;
        const qreal fraction = edge - std::floor(edge);
        const bool standsOnFoot = shape.top() == foot || shape.bottom() == foot;
        if (shape.width() != 1.0 || !standsOnFoot || fraction < kCertainFromCentre ||
            fraction > 1.0 - kCertainFromCentre || !std::isfinite(edge) || std::abs(edge) > 1e9) {
            kept.append(shape);
            continue;
        }
        const auto column = static_cast<int64_t>(std::ceil(edge));
        const bool above = shape.bottom() == foot;
        const int64_t key = column * 2 + (above ? 1 : 0);
        const auto found = tallest.constFind(key);
        if (found == tallest.cend()) {
            tallest.insert(key, kept.size());
            kept.append(shape);
            continue;
        }
        QRectF& held = kept[*found];
        if (shape.height() > held.height()) held = shape;
    }
    return kept;
}

}  // namespace varkell::visual
