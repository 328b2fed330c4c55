// Every page of every family as a new user sees it: the program in a
// maximised window of a 1280 x 800 desktop, the meter found on a simulated
// line through the real libraries, each page opened from the page menu. No
// check box, radio button, button, label or group may be narrower or lower
// than its text needs, or cut by the box around it, and a page larger than
// the page area scrolls. In the maximised window every button of an NR, JX
// or NR530 page and of the template editor shows whole without scrolling,
// and a page left scrolled down opens at its top when the user comes back to
// it. The program's dialogs and its page menu are checked the same way at
// the first-start size (640 x 480) and at 1280 x 768, and so are the
// information pages' values, which need no side scroll bar.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/form_connect.h"
#include "host/main_window.h"
#include "host/page_menu.h"
#include "host/user_gate.h"
#include "interfaces/users.h"
#include "platform/cp1251.h"
#include "platform/monotonic_clock.h"
#include "platform/qt_text.h"
#include "platform/serial_ports.h"
#include "tests/support/page_menu_captions.h"
#include "tests/support/program_on_a_line.h"
#include "tests/support/staged_program.h"
#include "sim/endpoint.h"
#include "sim/jx4/jx4_meter.h"
#include "sim/jx4/jx4_peer.h"
#include "sim/jx6/jx6_meter.h"
#include "sim/jx6/jx6_peer.h"
#include "sim/nr210/nr210_household.h"
#include "sim/nr210/nr210_meter.h"
#include "sim/nr210/nr210_peer.h"
#include "sim/nr530/nr530_converter.h"
#include "sim/nr530/nr530_peer.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/program_folder.h"
#include "visual-common/tests/qt_application.h"

namespace varkell {
namespace {

// A maximised window on a 1280 x 800 desktop, less its title bar, and the
// window of the first start on a 640 x 480 screen.
const QSize kMaximised(1280, 800 - 32);
const QSize kFirstStart(640, 480);

// The application on a desktop of 1280 x 800, so that the maximised window is
// as wide as there (the offscreen platform's own screen is 800 x 600).
QApplication& desktopApplication() {
    if (QApplication::instance() == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen:configfile=" DESKTOP_SCREEN_CONFIG, 1);
    return visual::testing::application();
}

using visual::testing::shownMessages;
using varkell::testing::menuCaptions;
using visual::testing::SupervisorGate;
using testing::authorizeAtTheConverter;
using testing::settle;
using testing::shownPage;

QString describe(const QWidget* widget, const QString& text) {
    return widget->objectName() + QStringLiteral(" \"") + text + QStringLiteral("\"");
}

// The text a control shows, or empty for controls that show none.
QString shownText(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->wordWrap() ? QString() : label->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
    return {};
}

// Two blanks between two words (or after a comma) on one line: a slip of
// the keyboard that the user sees as a gap. Two blanks beside a number are
// a form of their own: a date-time's, a designation's fields.
bool hasDoubleBlank(const QString& text) {
    static const QRegularExpression gap(QStringLiteral("[\\p{L},;]  +\\p{L}"));
    return text.contains(gap);
}

// The texts of a page's labels (wrapped ones too), buttons, group titles and
// list headers that have two blanks between words.
QStringList doubleBlanks(QWidget* page) {
    QStringList found;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        QStringList texts;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) texts << button->text();
        if (const auto* box = qobject_cast<const QGroupBox*>(widget)) texts << box->title();
        if (const auto* list = qobject_cast<const QTreeWidget*>(widget)) {
            for (int column = 0; column < list->columnCount(); ++column) texts << list->headerItem()->text(column);
        }
        for (const QString& text : texts) {
            if (hasDoubleBlank(text)) found << describe(widget, text);
        }
    }
    return found;
}

bool insideAScrollingView(const QWidget* widget, const QWidget* page) {
    for (const QWidget* up = widget->parentWidget(); up != nullptr && up != page; up = up->parentWidget()) {
        if (qobject_cast<const QAbstractScrollArea*>(up) != nullptr) return true;
    }
    return false;
}

// The controls of a shown page that do not show their whole text.
QStringList cutControls(QWidget* page) {
    QStringList cut;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        const QString text = shownText(widget);
        if (text.trimmed().isEmpty() || !widget->isVisibleTo(page) || insideAScrollingView(widget, page)) continue;
        QSize need = qobject_cast<QGroupBox*>(widget) ? widget->minimumSizeHint() : widget->sizeHint();
        // A control that wraps its text needs its narrowest width and the
        // height of its lines at the width it has.
        if (widget->hasHeightForWidth())
            need = QSize(widget->minimumSizeHint().width(), widget->heightForWidth(widget->width()));
        if (widget->width() < need.width() || widget->height() < need.height()) {
            cut << describe(widget, text) + QStringLiteral(" is %1x%2, needs %3x%4")
                                                .arg(widget->width())
                                                .arg(widget->height())
                                                .arg(need.width())
                                                .arg(need.height());
            continue;
        }
        const QRect own(widget->mapTo(page, QPoint()), widget->size());
        for (QWidget* up = widget->parentWidget(); up != nullptr && up != page; up = up->parentWidget()) {
            if (!QRect(up->mapTo(page, QPoint()), up->size()).contains(own)) {
                cut << describe(widget, text) + QStringLiteral(" is cut by ") + up->objectName();
                break;
            }
        }
    }
    return cut;
}

// The buttons of a shown page that lie wholly or partly outside the part of
// it the scroll area shows (buttons of lists that scroll themselves left out).
QStringList buttonsOutOfView(QWidget* page, QScrollArea* scroll) {
    QStringList hidden;
    const QRect shown = scroll->viewport()->rect();
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(button) == nullptr && qobject_cast<QToolButton*>(button) == nullptr) continue;
        if (!button->isVisibleTo(page) || insideAScrollingView(button, page)) continue;
        const QRect at(button->mapTo(scroll->viewport(), QPoint()), button->size());
        if (!shown.contains(at)) {
            hidden << describe(button, button->text()) +
                          QStringLiteral(" at %1,%2 %3x%4 outside %5x%6")
                              .arg(at.x())
                              .arg(at.y())
                              .arg(at.width())
                              .arg(at.height())
                              .arg(shown.width())
                              .arg(shown.height());
        }
    }
    return hidden;
}

// Every item caption of every panel of the page menu shows whole: wrapped
// at word boundaries within its row, every word narrower than the row, and
// the row as high as its icon and wrapped lines.
void expectMenuCaptionsWhole(host::TForm1& window) {
    host::PageMenu* menu = window.pageMenu();
    const int shownPanel = menu->currentIndex();
    for (int panel = 0; panel < menu->panelCount(); ++panel) {
        // Taken once settling kept the same list open: a menu rebuild at a
        // tick of the host's timer meanwhile replaces every panel's list and
        // opens the panel of the page shown, and a list built in the last
        // round is not laid out in the menu yet.
        QListWidget* items = nullptr;
        for (int round = 0; round < 10; ++round) {
            menu->setCurrentIndex(panel);
            QWidget* before = menu->widget(panel);
            settle();
            items = qobject_cast<QListWidget*>(menu->widget(panel));
            if (items == before && menu->currentIndex() == panel) break;
        }
        if (items == nullptr) continue;
        const QStyle* style = items->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, items) + 1;
        for (int row = 0; row < items->count(); ++row) {
            const QString caption = items->item(row)->text();
            const QRect shown = items->visualItemRect(items->item(row));
            const int textWidth = shown.width() - 2 * margin;
            const QFontMetrics metrics = items->fontMetrics();
            for (const QString& word : caption.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                EXPECT_LE(metrics.horizontalAdvance(word), textWidth) << caption.toStdString();
            const QRect lines = metrics.boundingRect(QRect(0, 0, textWidth, 10000),
                                                     Qt::TextWordWrap | Qt::AlignHCenter, caption);
            EXPECT_GE(shown.height(), items->iconSize().height() + lines.height()) << caption.toStdString();
            EXPECT_LE(shown.right(), items->viewport()->width()) << caption.toStdString();
        }
    }
    menu->setCurrentIndex(shownPanel);
    settle();
}

// Whether every button of a page must show without scrolling.
enum class Buttons { MayScroll, InView };

// A page that was scrolled down and left opens at its top when the user
// comes back to it from another page.
void expectPagesReopenAtTheirTop(host::TForm1& window, const std::vector<std::string>& scrolled) {
    const std::vector<std::string> captions = menuCaptions(window);
    for (const std::string& caption : scrolled) {
        const std::string name = platform::cp1251ToUtf8(caption);
        window.pageMenu()->clickItem(caption);
        settle();
        QScrollArea* scroll = shownPage(window).second;
        if (scroll == nullptr) continue;
        QWidget* shownBefore = scroll->widget();
        QScrollBar* bar = scroll->verticalScrollBar();
        bar->setValue(bar->maximum());
        ASSERT_GT(bar->value(), 0) << name;
        // Away to the first page that is another one, and back.
        for (const std::string& other : captions) {
            window.pageMenu()->clickItem(other);
            settle();
            if (shownPage(window).first != shownBefore) break;
        }
        ASSERT_NE(shownPage(window).first, shownBefore) << name;
        window.pageMenu()->clickItem(caption);
        settle();
        EXPECT_EQ(shownPage(window).second, scroll) << name;
        EXPECT_EQ(bar->value(), bar->minimum()) << name << ": opens where it was left";
    }
}

// Opens every page of the menu and checks it; answers how many pages scroll.
// No page needs a side scroll bar, in the maximised window or in the page
// area of the 640 x 480 first start; with Buttons::InView every button of
// every page shows whole without scrolling.
int expectEveryPageReadable(host::TForm1& window, Buttons buttons = Buttons::MayScroll) {
    const std::vector<std::string> captions = menuCaptions(window);
    EXPECT_FALSE(captions.empty());
    int scrolling = 0;
    std::vector<std::string> scrolled;
    for (const std::string& caption : captions) {
        const std::string name = platform::cp1251ToUtf8(caption);
        window.pageMenu()->clickItem(caption);
        settle();
        const auto [page, scroll] = shownPage(window);
        EXPECT_NE(page, nullptr) << name;
        if (page == nullptr) continue;
        EXPECT_TRUE(cutControls(page).isEmpty()) << name << ": " << cutControls(page).join(QStringLiteral("; ")).toStdString();
        EXPECT_FALSE(hasDoubleBlank(QString::fromStdString(name))) << name;
        EXPECT_TRUE(doubleBlanks(page).isEmpty()) << name << ": " << doubleBlanks(page).join(QStringLiteral("; ")).toStdString();
        EXPECT_NE(scroll, nullptr) << name << ": the page cannot scroll";
        if (scroll == nullptr) continue;
        if (buttons == Buttons::InView) {
            EXPECT_EQ(scroll->verticalScrollBar()->value(), 0) << name << ": does not open at its top";
            const QStringList hidden = buttonsOutOfView(page, scroll);
            EXPECT_TRUE(hidden.isEmpty()) << name << ": " << hidden.join(QStringLiteral("; ")).toStdString();
        }
        if (scroll->verticalScrollBar()->maximum() > 0) scrolled.push_back(caption);
        // Never squeezed below what its controls need; what does not fit scrolls.
        const QSize need = page->minimumSizeHint();
        EXPECT_GE(page->width(), need.width()) << name;
        EXPECT_GE(page->height(), need.height()) << name;
        const bool tooHigh = page->height() > scroll->viewport()->height();
        const bool tooWide = page->width() > scroll->viewport()->width();
        if (tooHigh) {
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << name;
        }
        if (tooWide) {
            EXPECT_GT(scroll->horizontalScrollBar()->maximum(), 0) << name;
        }
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << name << ": needs side scrolling";
        // Nothing lies under the vertical scroll bar: the page is never wider
        // than what the viewport shows without a side scroll.
        if (!tooWide) {
            EXPECT_LE(page->width(), scroll->viewport()->width()) << name;
        }
        if (tooHigh || tooWide) ++scrolling;
    }
    expectPagesReopenAtTheirTop(window, scrolled);
    return scrolling;
}

// The program in a fresh folder with these libraries; its COM1 is the
// simulator's line.
class ProgramOnALine : public testing::StagedProgram {
public:
    using StagedProgram::StagedProgram;

    std::unique_ptr<host::TForm1> start(QSize size = kMaximised) {
        auto window = StagedProgram::start(size);
        // The size asked for fits the desktop, so the window keeps it.
        if (window) {
            EXPECT_EQ(window->size(), size);
        }
        return window;
    }

    std::unique_ptr<host::TForm1> search(sim::Endpoint& endpoint, const char* address, const char* password,
                                         QSize size = kMaximised) {
        auto window = testing::searchMeter(*this, endpoint, address, password, size);
        // The size asked for fits the desktop, so the window keeps it.
        if (window) {
            EXPECT_EQ(window->size(), size);
        }
        return window;
    }
};

using Libraries = testing::StagedLibraries;

// The program with this family's libraries finds the simulated meter on its
// line in a window of this size; every page it offers is then checked, and
// so is its page menu. Answers how many pages scroll.
int checkEveryPageOfTheMeter(Libraries libraries, sim::Peer& peer, const char* address, const char* password,
                             QSize size) {
    libraries.insert(libraries.end(), {{"COMM", "Cablink.so"}, {"Protocol", "NRp.so"}, {"Journal", "Audit.so"}});
    ProgramOnALine program(libraries);
    EXPECT_TRUE(program.ready);
    sim::Endpoint endpoint(peer);
    EXPECT_TRUE(endpoint.start());
    auto window = program.search(endpoint, address, password, size);
    EXPECT_TRUE(window && window->isMeterConnected());
    if (!window || !window->isMeterConnected()) return 0;
    expectMenuCaptionsWhole(*window);
    // In the maximised window of a 1280 x 800 desktop no button needs scrolling.
    const int scrolling = expectEveryPageReadable(*window, size == kMaximised ? Buttons::InView : Buttons::MayScroll);
    window->closePort();
    endpoint.stop();
    return scrolling;
}

// The template editor at both sizes. Its suite runs before the meter
// families': a chart plug-in unloaded before the editor's first chart leaves
// Qt a dangling container meta-type (the bar chart's QList<QPointF>
// properties), on which the editor's chart view then crashes.
TEST(TheTariffTemplateEditor, ShowsEveryPageWholeMaximisedAndAtTheFirstStart) {
    desktopApplication();
    for (const QSize size : {kMaximised, kFirstStart}) {
        SCOPED_TRACE(size.width());
        shownMessages().clear();
        ProgramOnALine program(Libraries{{"Visual", "Burnlet.so"}});
        ASSERT_TRUE(program.ready);
        auto window = program.start(size);
        ASSERT_TRUE(window);
        window->action("TarifProgram")->trigger();
        ASSERT_TRUE(window->action("TarifProgram")->isChecked());
        settle();
        expectEveryPageReadable(*window, size == kMaximised ? Buttons::InView : Buttons::MayScroll);
        window->action("TarifProgram")->trigger();
    }
}

// Every page of every family in the maximised window of a 1280 x 800 desktop
// and in the 640 x 480 window of the first start.
class PagesOfEveryFamily : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override {
        desktopApplication();
        shownMessages().clear();
    }
};

TEST_P(PagesOfEveryFamily, Nr210) {
    sim::Nr210Meter meter;
    sim::Nr210Peer peer(meter);
    checkEveryPageOfTheMeter({{"Device", "MeterNr.so"}, {"Visual", "VisualNR.so"}}, peer, "1", "111111", GetParam());
}

// The household meter of the demo has both signalling relays: its
// configuration page shows every one of its boxes, and its relay page both
// relays.
TEST_P(PagesOfEveryFamily, Nr210OfAHousehold) {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    sim::Nr210Meter meter(sim::household::householdState(now));
    sim::Nr210Peer peer(meter);
    checkEveryPageOfTheMeter({{"Device", "MeterNr.so"}, {"Visual", "VisualNR.so"}}, peer, "1", "111111", GetParam());
}

TEST_P(PagesOfEveryFamily, Jx6) {
    platform::MonotonicClock monotonic;
    sim::Jx6Meter meter(monotonic);
    sim::Jx6Peer peer(meter);
    checkEveryPageOfTheMeter({{"Device", "JXbu_6.so"}, {"Visual", "VisualJX6.so"}}, peer, "1", "0", GetParam());
}

TEST_P(PagesOfEveryFamily, Jx4) {
    platform::MonotonicClock monotonic;
    sim::Jx4Meter meter(monotonic);
    meter.setVersion(1);  // the version with the most pages
    sim::Jx4Peer peer(meter);
    checkEveryPageOfTheMeter({{"Device", "MeterJX4.so"}, {"Visual", "VisualJX4.so"}}, peer, "1", "0", GetParam());
}

TEST_P(PagesOfEveryFamily, Nr530AfterTheAuthorization) {
    ProgramOnALine program({{"COMM", "Cablink.so"}, {"Protocol", "NR_P_530.so"}, {"Device", "MeterNR530.so"},
                            {"Visual", "VisualNR530.so"}});
    ASSERT_TRUE(program.ready);
    sim::Nr530Converter converter;
    sim::Nr530Peer peer(converter);
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    auto window = program.search(endpoint, "1", "111111", GetParam());
    ASSERT_TRUE(window && window->isMeterConnected());
    authorizeAtTheConverter(*window);
    ASSERT_EQ(menuCaptions(*window).size(), 10u);
    expectMenuCaptionsWhole(*window);
    expectEveryPageReadable(*window, GetParam() == kMaximised ? Buttons::InView : Buttons::MayScroll);
    window->closePort();
    endpoint.stop();
}

INSTANTIATE_TEST_SUITE_P(MaximisedAndFirstStart, PagesOfEveryFamily, ::testing::Values(kMaximised, kFirstStart),
                         [](const ::testing::TestParamInfo<QSize>& size) {
                             return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
                         });

// The program's own windows on the small screen of the first start and on a
// wide one: its dialogs fit the screen and show their whole texts, and the
// page menu shows its group captions whole and leaves the pages their room.
class WindowsOfTheProgram : public ::testing::TestWithParam<QSize> {
protected:
    void SetUp() override {
        desktopApplication();
        shownMessages().clear();
    }

    // A dialog once it shows: checked, then closed.
    static void whenDialogShows(const std::function<void(QDialog*)>& check) {
        QTimer::singleShot(0, [check] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no dialog shown";
                return;
            }
            settle();
            check(dialog);
            dialog->reject();
        });
    }

    void expectFits(QWidget* dialog) {
        const QSize screen = GetParam();
        EXPECT_LE(dialog->frameGeometry().width(), screen.width()) << dialog->objectName().toStdString();
        EXPECT_LE(dialog->frameGeometry().height(), screen.height()) << dialog->objectName().toStdString();
    }
};

TEST_P(WindowsOfTheProgram, TheChannelDialogShowsEveryPageWhole) {
    ProgramOnALine program(Libraries{});
    auto window = program.start();
    ASSERT_TRUE(window);
    window->resize(GetParam());
    int pagesSeen = 0;
    whenDialogShows([&](QDialog* dialog) {
        expectFits(dialog);
        auto* pages = dialog->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        ASSERT_NE(pages, nullptr);
        for (int page = 0; page < pages->count(); ++page) {
            pages->setCurrentIndex(page);
            settle();
            const QStringList cut = cutControls(dialog);
            EXPECT_TRUE(cut.isEmpty()) << pages->tabText(page).toStdString() << ": "
                                       << cut.join(QStringLiteral("; ")).toStdString();
            ++pagesSeen;
        }
    });
    window->action("PortSettings")->trigger();
    EXPECT_EQ(pagesSeen, 4);
}

TEST_P(WindowsOfTheProgram, TheProgramSettingsShowEveryLibraryWhole) {
    ProgramOnALine program({{"Device", "MeterNr.so"}, {"Device", "JXbu_6.so"}, {"Device", "MeterJX4.so"},
                            {"Device", "MeterNR530.so"}, {"Protocol", "NRp.so"}, {"Protocol", "NR_P_530.so"}});
    ASSERT_TRUE(program.ready);
    auto window = program.start();
    ASSERT_TRUE(window);
    window->resize(GetParam());
    ASSERT_EQ(window->deviceRows().size(), 4u);
    bool seen = false;
    whenDialogShows([&](QDialog* dialog) {
        expectFits(dialog);
        auto* tabs = dialog->findChild<QTabWidget*>();
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(1);  // "Библиотеки"
        settle();
        EXPECT_TRUE(cutControls(dialog).isEmpty()) << cutControls(dialog).join(QStringLiteral("; ")).toStdString();
        auto* list = dialog->findChild<QTreeWidget*>(QStringLiteral("RzListView1"));
        ASSERT_NE(list, nullptr);
        QHeaderView* header = list->header();
        const QAbstractItemView* view = list;
        for (int column = 0; column < list->columnCount(); ++column) {
            const std::string name = list->headerItem()->text(column).toStdString();
            // Every row's text and the column's title whole, and the column in view.
            EXPECT_GE(header->sectionSize(column), view->sizeHintForColumn(column)) << name;
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << name;
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column),
                      list->viewport()->width())
                << name;
        }
        seen = true;
    });
    window->action("ProgramSettings")->trigger();
    EXPECT_TRUE(seen);
}

TEST_P(WindowsOfTheProgram, ThePageMenuShowsItsGroupsWholeAndLeavesThePagesRoom) {
    ProgramOnALine program({{"Device", "MeterNr.so"}, {"Visual", "VisualNR.so"}, {"COMM", "Cablink.so"},
                            {"Protocol", "NRp.so"}, {"Journal", "Audit.so"}});
    ASSERT_TRUE(program.ready);
    sim::Nr210Meter meter;
    sim::Nr210Peer peer(meter);
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    std::string error;
    ASSERT_TRUE(platform::mapSerialPort(1, endpoint.slavePath(), &error)) << error;
    auto window = program.start();
    ASSERT_TRUE(window);
    window->resize(GetParam());
    settle();
    window->openPort();
    host::TForm2* dialog = window->connectDialog();
    QTimer::singleShot(0, dialog, [dialog] {
        dialog->findChild<QLineEdit*>(QStringLiteral("EAdress"))->setText(QStringLiteral("1"));
        dialog->findChild<QLineEdit*>(QStringLiteral("EPassword"))->setText(QStringLiteral("111111"));
        dialog->accept();
    });
    window->connectMeter();
    settle();
    ASSERT_TRUE(window->isMeterConnected());
    host::PageMenu* menu = window->pageMenu();
    const auto groups = menu->findChildren<QAbstractButton*>(QStringLiteral("qt_toolbox_toolboxbutton"));
    EXPECT_FALSE(groups.isEmpty());
    for (QAbstractButton* group : groups) {
        if (!group->isVisible()) continue;
        QFont bold = group->font();
        bold.setBold(true);
        // The style indents a group caption by 4 px before it and 8 px after it.
        EXPECT_GE(group->width() - 12, QFontMetrics(bold).horizontalAdvance(group->text()))
            << group->text().toStdString();
    }
    // The pages keep at least two thirds of the window.
    EXPECT_LE(menu->width(), std::max(host::PageMenu::kMinimumWidth, window->width() / 3) + 1);

    // A wide window, then "По умолчанию" with the page open: the menu takes
    // its own width in the 640 x 480 window, and the page needs no side
    // scroll bar.
    window->resize(1280, 768);
    settle();
    window->action("DefaultView")->trigger();
    settle();
    EXPECT_EQ(window->size(), QSize(640, 480));
    EXPECT_LE(menu->width(), std::max(host::PageMenu::kMinimumWidth, window->width() / 3) + 1);
    const auto [page, scroll] = shownPage(*window);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    window->closePort();
    endpoint.stop();
}

// The information page's values whole and in view: neither the page nor its
// list needs a side scroll bar to show them.
void expectInformationValuesInView(host::TForm1& window) {
    window.pageMenu()->clickItem(platform::toCp1251(QStringLiteral("Информация")).toStdString());
    settle();
    const auto [page, scroll] = shownPage(window);
    ASSERT_NE(scroll, nullptr);
    auto* list = page->findChild<QTreeWidget*>(QStringLiteral("ListView1"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->topLevelItemCount(), 0);
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    QHeaderView* header = list->header();
    const QAbstractItemView* view = list;
    // Values too long for the area wrap; the others are whole on one line.
    if (!list->wordWrap()) {
        EXPECT_GE(header->sectionSize(1), view->sizeHintForColumn(1));
    }
    const int valuesRight = header->sectionViewportPosition(1) + header->sectionSize(1);
    EXPECT_LE(valuesRight, list->viewport()->width());
    EXPECT_LE(list->viewport()->mapTo(scroll->viewport(), QPoint(valuesRight, 0)).x(), scroll->viewport()->width());
    // No caption or value cut short: each row is as high as its texts need
    // in their columns, wrapped where the list wraps.
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        for (int column = 0; column < list->columnCount(); ++column) {
            const QModelIndex index = list->model()->index(row, column);
            QStyleOptionViewItem option;
            option.initFrom(list);
            option.rect = QRect(0, 0, header->sectionSize(column), 1);
            if (list->wordWrap()) option.features |= QStyleOptionViewItem::WrapText;
            const QSize need = list->itemDelegate()->sizeHint(option, index);
            const QRect shown = list->visualRect(index);
            const std::string text = index.data().toString().toStdString();
            EXPECT_GE(shown.height(), need.height()) << text;
            if (!list->wordWrap()) {
                EXPECT_GE(shown.width(), need.width()) << text;
            }
        }
    }
}

TEST_P(WindowsOfTheProgram, TheInformationPageShowsItsValuesWithoutSideScrolling) {
    struct Family {
        const char* name;
        Libraries libraries;
        std::function<std::unique_ptr<sim::Peer>()> peer;
        const char* password;
    };
    sim::Nr210Meter nr210;
    platform::MonotonicClock monotonic;
    sim::Jx6Meter jx6(monotonic);
    const Family families[] = {
        {"NR210", {{"Device", "MeterNr.so"}, {"Visual", "VisualNR.so"}},
         [&] { return std::make_unique<sim::Nr210Peer>(nr210); }, "111111"},
        {"JX6", {{"Device", "JXbu_6.so"}, {"Visual", "VisualJX6.so"}},
         [&] { return std::make_unique<sim::Jx6Peer>(jx6); }, "0"},
    };
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        Libraries libraries = family.libraries;
        libraries.insert(libraries.end(),
                         {{"COMM", "Cablink.so"}, {"Protocol", "NRp.so"}, {"Journal", "Audit.so"}});
        ProgramOnALine program(libraries);
        ASSERT_TRUE(program.ready);
        const auto peer = family.peer();
        sim::Endpoint endpoint(*peer);
        ASSERT_TRUE(endpoint.start());
        auto window = program.search(endpoint, "1", family.password);
        ASSERT_TRUE(window && window->isMeterConnected());
        window->resize(GetParam());
        settle();
        expectInformationValuesInView(*window);
        window->closePort();
        endpoint.stop();
    }
}

TEST_P(WindowsOfTheProgram, TheConverterInformationPageShowsItsValuesWithoutSideScrolling) {
    ProgramOnALine program({{"COMM", "Cablink.so"}, {"Protocol", "NR_P_530.so"}, {"Device", "MeterNR530.so"},
                            {"Visual", "VisualNR530.so"}});
    ASSERT_TRUE(program.ready);
    sim::Nr530Converter converter;
    sim::Nr530Peer peer(converter);
    sim::Endpoint endpoint(peer);
    ASSERT_TRUE(endpoint.start());
    auto window = program.search(endpoint, "1", "111111");
    ASSERT_TRUE(window && window->isMeterConnected());
    authorizeAtTheConverter(*window);
    ASSERT_EQ(menuCaptions(*window).size(), 10u);
    window->resize(GetParam());
    settle();
    expectInformationValuesInView(*window);
    window->closePort();
    endpoint.stop();
}

INSTANTIATE_TEST_SUITE_P(FirstStartAndWide, WindowsOfTheProgram, ::testing::Values(QSize(640, 480), QSize(1280, 768)),
                         [](const ::testing::TestParamInfo<QSize>& size) {
                             return std::to_string(size.param.width()) + "x" + std::to_string(size.param.height());
                         });

}  // namespace
}  // namespace varkell
