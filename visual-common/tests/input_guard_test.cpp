// While an operation pumps events, user input is refused but the rest runs.

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "visual-common/controls/input_guard.h"
#include "visual-common/tests/qt_application.h"

namespace varkell::visual {
namespace {

// Posted rather than sent, so the key waits in the event queue until something processes events;
// Qt takes ownership of the posted event.
void postKey(QWidget* target, Qt::Key key, const QString& text) {
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
}

TEST(InputGuard, PumpRefusesTypingButRunsQueuedWork) {
    testing::application();
    QLineEdit edit;
    edit.show();
    bool queuedWorkRan = false;
    // A queued call is also only a posted event, so it stands in the queue beside the key and
    // shows whether the pump still runs non-input work.
    QMetaObject::invokeMethod(&edit, [&queuedWorkRan] { queuedWorkRan = true; }, Qt::QueuedConnection);
    postKey(&edit, Qt::Key_5, QStringLiteral("5"));
    // Both events are waiting here, the queued call first and the key second; the pump must run
    // one of them and drop the other.
    pumpEventsRefusingInput();
    EXPECT_TRUE(queuedWorkRan);
    // The key was refused rather than held back: the later processing below runs only the second
    // key, and the text ends with a single "5".
    EXPECT_TRUE(edit.text().isEmpty());
    // After the operation the same key reaches the edit again.
    postKey(&edit, Qt::Key_5, QStringLiteral("5"));
    QCoreApplication::processEvents();
    EXPECT_EQ(edit.text(), QStringLiteral("5"));
}

TEST(InputGuard, AnAllowedWidgetStillTakesInput) {
    testing::application();
    QLineEdit cancel;
    cancel.show();
    {
        // The allowance is scoped to the block, so the edit is exempt only while the pump runs
        // inside it; the key posted here must reach it.
        InputAllowance allowance(&cancel);
        postKey(&cancel, Qt::Key_1, QStringLiteral("1"));
        pumpEventsRefusingInput();
    }
    EXPECT_EQ(cancel.text(), QStringLiteral("1"));
}

TEST(InputGuard, OperationScopesNest) {
    // No operation may be left running from an earlier test, or the final check would say nothing
    // about the nesting.
    EXPECT_FALSE(OperationScope::isRunning());
    {
        OperationScope outer;
        {
            OperationScope inner;
            EXPECT_TRUE(OperationScope::isRunning());
        }
        // The inner scope has ended but the outer one has not; the running state lasts until the
        // outermost scope closes.
        EXPECT_TRUE(OperationScope::isRunning());
    }
    EXPECT_FALSE(OperationScope::isRunning());
}

}  // namespace
}  // namespace varkell::visual

#include <QComboBox>

#include "visual-common/controls/key_filter.h"

namespace varkell::visual {
namespace {

// A list chosen from by mouse only: no key moves its selection, Tab still
// moves the focus on.
TEST(KeyFilter, ListsChosenByMouseTakeNoKey) {
    testing::application();
    QComboBox list;
    list.addItems({QStringLiteral("Тариф 1"), QStringLiteral("Тариф 2"), QStringLiteral("Тариф 3")});
    list.setCurrentIndex(0);
    // The filter is parented to the list, so it is deleted with the list at the end of the test.
    list.installEventFilter(new KeyRefusal(&list));
    // Each of these keys would normally change a combo box's current item: arrows and paging move
    // it, and a typed letter or digit jumps to a matching item.
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_End, Qt::Key_PageDown, Qt::Key_T, Qt::Key_2}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_2 ? QStringLiteral("2") : QString());
        QCoreApplication::sendEvent(&list, &press);
        EXPECT_EQ(list.currentIndex(), 0) << key;
    }
    // The static check also lets callers ask about a key without a filter; focus keys must pass so
    // the list can still be left.
    EXPECT_TRUE(KeyRefusal::refuses(Qt::Key_Down));
    EXPECT_FALSE(KeyRefusal::refuses(Qt::Key_Tab));
    EXPECT_FALSE(KeyRefusal::refuses(Qt::Key_Backtab));
}

}  // namespace
}  // namespace varkell::visual
