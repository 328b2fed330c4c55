// Two parts of a page side by side where the page is wide enough, one under
// the other where it is not, and a page that asks for the room its parts
// then take.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "visual-common/controls/side_by_side_layout.h"
#include "visual-common/controls/wrapping_label.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::visual {
namespace {

void settle() {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

// A page of a list-like part beside a fixed part (a button 200 wide).
struct Page {
    Page() {
        first->setMinimumSize(100, 150);
        second->setFixedSize(200, 40);
        layout->addWidget(first);
        layout->addWidget(second);
    }
    QWidget page;
    QWidget* first = new QWidget(&page);
    QPushButton* second = new QPushButton(QStringLiteral("Считать"), &page);
    SideBySideLayout* layout = new SideBySideLayout(&page);
};

TEST(SideBySideLayout, PartsLieSideBySideWhereThePageIsWideAndOneUnderTheOtherWhereNot) {
    testing::application();
    const struct {
        int width;
        bool sideBySide;
    } cases[] = {{600, true}, {250, false}, {400, true}, {300, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        Page page;
        page.page.resize(c.width, 100);
        page.page.show();
        settle();
        EXPECT_EQ(page.layout->sideBySideAt(c.width), c.sideBySide);
        // Never narrower than the wider part alone.
        EXPECT_LE(page.layout->minimumSize().width(), 250);
        if (c.sideBySide) {
            EXPECT_EQ(page.first->y(), page.second->y());
            EXPECT_LT(page.first->geometry().right(), page.second->x());
            // The fixed part keeps its width, the first takes the rest.
            EXPECT_EQ(page.second->width(), 200);
            EXPECT_EQ(page.second->geometry().right(), c.width - 1 - page.layout->contentsMargins().right());
        } else {
            EXPECT_GT(page.second->y(), page.first->geometry().bottom());
            EXPECT_EQ(page.second->x(), page.first->x());
            // The page asks for the height of both parts one under the other.
            EXPECT_GE(page.page.height(), page.second->geometry().bottom() + 1);
        }
    }
}

TEST(WrappingLabel, KeepsItsLineWhereThereIsRoomAndWrapsWhereThereIsNot) {
    testing::application();
    WrappingLabel label(QStringLiteral("Лимит мощности, кВт"));
    QLabel line(label.text());
    EXPECT_EQ(label.sizeHint().width(), line.sizeHint().width());
    EXPECT_EQ(label.sizeHint().height(), line.sizeHint().height());
    EXPECT_LT(label.minimumSizeHint().width(), line.minimumSizeHint().width());
    EXPECT_GT(label.heightForWidth(label.minimumSizeHint().width()), line.sizeHint().height());
    EXPECT_EQ(label.text(), QStringLiteral("Лимит мощности, кВт"));
}

}  // namespace
}  // namespace varkell::visual
