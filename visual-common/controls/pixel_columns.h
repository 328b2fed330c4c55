#pragma once
// Bars of one colour, a pixel wide, stand many to a pixel column when a long
// period is charted on a narrow plot: of those that share a column and stand
// on the same line the tallest covers every other, so only it needs drawing.

#include <QList>
#include <QRectF>

namespace varkell::visual {

// Of `shapes` (device rectangles, filled without antialiasing, one opaque
// colour, no edge), those that cover every pixel all of them cover. Shapes
// exactly one pixel wide whose pixel column is certain are merged per column
// and side of `foot` (the zero line they stand on); every other shape is kept.
QList<QRectF> coveringShapes(const QList<QRectF>& shapes, qreal foot);

}  // namespace varkell::visual
