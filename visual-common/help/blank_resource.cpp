#include "visual-common/help/blank_resource.h"

#include <QByteArray>
#include <QImage>
#include <QTextDocument>

namespace varkell::visual {

QVariant blankResource(int type) {
    if (type != QTextDocument::ImageResource) return QByteArray();
    // A null image would not do: the document treats it as no answer.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(Qt::transparent);
    return pixel;
}

}  // namespace varkell::visual
