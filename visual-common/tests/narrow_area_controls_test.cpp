// The controls that let a page fit a narrow page area (the 640 x 480 first
// start) and keep its wide look on a wide screen, in a scroll area as the
// program shows its pages.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "visual-common/controls/beside_or_below.h"
#include "visual-common/controls/flow_layout.h"
#include "visual-common/controls/wrapping_group_box.h"
#include "visual-common/controls/wrapping_label.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::visual {
namespace {

// A resize can post further layout requests, and handling those can post more; several rounds let
// such chains finish before geometry is checked.
void settle() {
    for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
}

// A page in a scroll area of this viewport width, shown.
struct ShownPage {
    explicit ShownPage(int width) {
        // A resizable widget makes the page follow the viewport width, so the page only grows
        // wider than the viewport, and scrolls sideways, when its minimum width does not fit.
        scroll.setWidgetResizable(true);
        scroll.setWidget(page);
        scroll.resize(width, 600);
        scroll.show();
    }
    void settleAt(int width) {
        scroll.resize(width, 600);
        settle();
    }
    // A horizontal scroll bar maximum above zero means the page is wider than the viewport.
    bool sideScrolls() const { return scroll.horizontalScrollBar()->maximum() > 0; }

    QScrollArea scroll;
    // After setWidget the scroll area owns the page.
    QWidget* page = new QWidget;
};

TEST(BesideOrBelow, ShowsTheListBesideTheChartWhereBothFitAndUnderItWhereNot) {
    testing::application();
    ShownPage shown(1000);
    auto* layout = new QVBoxLayout(shown.page);
    auto* parts = new BesideOrBelow(shown.page);
    auto* chart = new QWidget;
    chart->setMinimumSize(360, 300);
    auto* list = new QTreeWidget;
    list->setMinimumWidth(500);  // its columns whole
    parts->addWidget(chart, 1);
    parts->addList(list);
    layout->addWidget(parts, 1);

    struct Case {
        int width;
        bool beside;
    };
    // At 1000 the list's 500 and the chart's 360 fit side by side; at 420 they do not. Going back
    // to 1000 checks that the list returns beside the chart and does not stay below it.
    for (const Case& area : {Case{1000, true}, Case{420, false}, Case{1000, true}}) {
        SCOPED_TRACE(area.width);
        shown.settleAt(area.width);
        EXPECT_EQ(parts->isBeside(), area.beside);
        EXPECT_FALSE(shown.sideScrolls());
        if (area.beside) {
            EXPECT_EQ(list->y(), chart->y());
            EXPECT_GE(list->width(), 500);
            EXPECT_GE(chart->x() + chart->width(), 360);
        } else {
            // Below the chart, the list must fit the viewport width and keep at least its
            // preferred height instead of being squeezed.
            EXPECT_GE(list->y(), chart->y() + chart->height());
            EXPECT_LE(list->width(), shown.scroll.viewport()->width());
            EXPECT_GE(list->height(), list->sizeHint().height());
        }
    }
}

TEST(FlowLayout, KeepsAtMostItsColumnsAndSharesTheRowAmongFewerBoxes) {
    testing::application();
    ShownPage shown(1000);
    auto* flow = new FlowLayout(shown.page);
    // With even columns and a limit of two, four 150-pixel boxes that could fit six to a
    // 1000-pixel row still fill just two columns, which widen to share the row.
    flow->setEvenColumns(true);
    flow->setMaximumColumns(2);
    QList<QWidget*> boxes;
    for (int n = 0; n < 4; ++n) {
        auto* box = new QPushButton(QStringLiteral("Тариф %1").arg(n + 1));
        box->setFixedHeight(30);
        box->setMinimumWidth(150);
        flow->addWidget(box);
        boxes << box;
    }
    shown.settleAt(1000);
    // Room for six; two columns, filling the row.
    EXPECT_EQ(boxes[1]->y(), boxes[0]->y());
    EXPECT_GT(boxes[2]->y(), boxes[0]->y());
    // The second box reaches to within 20 pixels of the right edge, so the two columns take up the
    // row rather than keeping their minimum width.
    EXPECT_GE(boxes[1]->x() + boxes[1]->width(), shown.scroll.viewport()->width() - 20);
    // One box shown takes the whole row.
    for (int n = 1; n < 4; ++n) boxes[n]->hide();
    shown.settleAt(1000);
    // With the other boxes hidden, the lone box widens to the whole row, leaving at most 40 pixels
    // for margins.
    EXPECT_GE(boxes[0]->width(), shown.scroll.viewport()->width() - 40);
    // A narrow area: one under the other.
    for (QWidget* box : boxes) box->show();
    // 200 pixels holds only one 150-pixel box per row, so the boxes stack without a side scroll
    // bar.
    shown.settleAt(200);
    EXPECT_GT(boxes[1]->y(), boxes[0]->y());
    EXPECT_FALSE(shown.sideScrolls());
}

TEST(WrappingGroupBox, WrapsALongTitleWhereTheAreaIsNarrowAndKeepsItWhole) {
    testing::application();
    const QString title = QStringLiteral(" Мгновенная мощность, раcсчитанная за минутный интервал ");
    ShownPage shown(1000);
    auto* layout = new QVBoxLayout(shown.page);
    auto* box = new WrappingGroupBox(title, shown.page);
    auto* row = new QHBoxLayout(box);
    auto* value = new QLineEdit(box);
    row->addWidget(value);
    row->addWidget(new QPushButton(QStringLiteral("Считать"), box));
    layout->addWidget(box);
    layout->addStretch();
    QGroupBox plain(title);
    plain.setLayout(new QHBoxLayout);
    plain.layout()->addWidget(new QLineEdit);
    plain.layout()->addWidget(new QPushButton(QStringLiteral("Считать")));
    // A plain group box cannot be narrower than its one-line title, so its minimum width is the
    // reference for a width the title needs whole.
    const int oneLine = plain.minimumSizeHint().width();

    shown.settleAt(1000);
    EXPECT_EQ(box->title(), title);
    EXPECT_EQ(box->contentsMargins(), plain.contentsMargins());
    const int wideTop = value->y();
    const int wideHeight = box->height();

    // Narrower than the title: no side scroll bar, and the contents lower.
    shown.settleAt(oneLine - 60);
    EXPECT_FALSE(shown.sideScrolls());
    EXPECT_LT(box->minimumSizeHint().width(), oneLine);
    EXPECT_GT(value->y(), wideTop);
    EXPECT_GE(box->height(), box->minimumSizeHint().height());
    EXPECT_GT(box->height(), wideHeight);
    EXPECT_GE(value->y(), box->contentsRect().top());
    EXPECT_EQ(box->title(), title);

    shown.settleAt(1000);
    // Back at the wide width the contents return exactly where they were, so the wrapping is
    // undone.
    EXPECT_EQ(value->y(), wideTop);
}

TEST(WrappingGroupBox, TakesANarrowerPlaceBesideATallBoxInAPackedFlow) {
    testing::application();
    const QString title = QStringLiteral(" Блокировка счетчика по вводу трех неверных паролей ");
    ShownPage shown(1000);
    auto* flow = new FlowLayout(shown.page);
    flow->setPacked(true);
    auto* tall = new QWidget;
    tall->setFixedSize(600, 300);
    flow->addWidget(tall);
    auto* box = new WrappingGroupBox(title);
    auto* row = new QHBoxLayout(box);
    auto* on = new QPushButton(QStringLiteral("Включить"), box);
    row->addWidget(on);
    row->addWidget(new QPushButton(QStringLiteral("Выключить"), box));
    flow->addWidget(box);
    const int oneLine = box->sizeHint().width();
    const int lineHeight = box->fontMetrics().height();
    // At its one-line width the box asks for its normal height; at its narrowest it needs at least
    // one more text line.
    EXPECT_EQ(box->heightForWidth(oneLine), box->sizeHint().height());
    EXPECT_GE(box->heightForWidth(box->minimumSizeHint().width()), box->sizeHint().height() + lineHeight);

    // Its one-line width does not fit beside the tall box, its narrowest does.
    const int width = 600 + box->minimumSizeHint().width() + 40;
    ASSERT_LT(width, 600 + oneLine);
    shown.settleAt(width);
    EXPECT_FALSE(shown.sideScrolls());
    EXPECT_EQ(box->y(), tall->y());
    EXPECT_GT(box->x(), tall->x() + tall->width());
    EXPECT_LT(box->width(), oneLine);
    // Placed beside the tall box at a reduced width, the box must get the height its wrapped title
    // needs, with the buttons inside its contents and within its height.
    EXPECT_GE(box->height(), box->heightForWidth(box->width()));
    EXPECT_GE(on->y(), box->contentsRect().top());
    EXPECT_LE(on->y() + on->height(), box->height());
    EXPECT_EQ(box->title(), title);

    // Where its line fits beside, it keeps the line.
    shown.settleAt(600 + oneLine + 60);
    EXPECT_EQ(box->y(), tall->y());
    EXPECT_EQ(box->height(), box->sizeHint().height());
}

TEST(WrappingLabel, KeepsItsLineWhereThereIsRoomAndWrapsWhereThereIsNot) {
    testing::application();
    WrappingLabel label(QStringLiteral("Лимит мощности, кВт"));
    QLabel line(label.text());
    // Where there is room, the label sizes like an ordinary one-line QLabel; only its minimum
    // width is narrower, and at that width it asks for more height.
    EXPECT_EQ(label.sizeHint().width(), line.sizeHint().width());
    EXPECT_EQ(label.sizeHint().height(), line.sizeHint().height());
    EXPECT_LT(label.minimumSizeHint().width(), line.minimumSizeHint().width());
    EXPECT_GT(label.heightForWidth(label.minimumSizeHint().width()), line.sizeHint().height());
    EXPECT_EQ(label.text(), QStringLiteral("Лимит мощности, кВт"));

    // A text that breaks its own lines keeps them where there is room.
    WrappingLabel note(QStringLiteral("Внимание! Управление реле возможно в том случае, когда в конфигурации \n"
                                      "установлены соответствующие настройки реле сигнализации"));
    QLabel lines(note.text());
    EXPECT_EQ(note.sizeHint(), lines.sizeHint());
    EXPECT_LT(note.minimumSizeHint().width(), lines.minimumSizeHint().width());
    EXPECT_GT(note.heightForWidth(note.minimumSizeHint().width()), lines.sizeHint().height());
}

}  // namespace
}  // namespace varkell::visual
