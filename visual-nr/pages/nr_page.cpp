/*
 * Base of every NR page; it keeps the page index and names and titles the widget from the
 * catalogue caption for that index.
 */
#include "visual-nr/pages/nr_page.h"

#include "visual-nr/page_catalog.h"

namespace varkell::nr_visual {

NrPage::NrPage(int index, const char* objectName, QWidget* parent) : QWidget(parent), index_(index) {
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(caption());
}

// The size is passed explicitly, so the catalogue text need not end in a terminator.
QString NrPage::caption() const {
    const std::string_view text = pageCaption(index_);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace varkell::nr_visual
