// Every field a user can type into, on every page of every family and in the
// program's dialogs, found by walking them as a user does: each takes a
// typed or pasted text exactly as it was entered, or refuses it with a
// notice at the field; and a write button pressed with the fields empty
// either refuses with a message and sends nothing to the meter, or is one of
// the few that write no typed value. A new field or page is covered without
// a new test.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/form_connect.h"
#include "host/main_window.h"
#include "host/page_menu.h"
#include "platform/cp1251.h"
#include "platform/monotonic_clock.h"
#include "platform/qt_typed_field.h"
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
#include "tests/support/page_menu_captions.h"
#include "tests/support/program_on_a_line.h"
#include "tests/support/staged_program.h"
#include "visual-common/tests/hosted_program.h"
#include "visual-common/tests/qt_application.h"
#include "visual-common/tests/typed_keys.h"

namespace varkell {
namespace {

using testing::menuCaptions;
using testing::settle;
using testing::shownPage;
using visual::testing::shownMessages;
using visual::testing::typeKeys;

const QSize kWindow(1280, 768);

// What was found wrong, one line a field or button.
using Findings = QStringList;

QString fieldName(const QLineEdit* edit) {
    if (!edit->objectName().isEmpty() && !edit->objectName().startsWith(QStringLiteral("qt_")))
        return edit->objectName();
    for (const QWidget* up = edit->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (!up->objectName().isEmpty()) return QStringLiteral("the edit of ") + up->objectName();
    }
    return QStringLiteral("an unnamed edit");
}

// The fields of `area` a user can type into now.
std::vector<QLineEdit*> typedFields(QWidget* area) {
    std::vector<QLineEdit*> fields;
    for (QLineEdit* edit : area->findChildren<QLineEdit*>()) {
        if (!edit->isVisibleTo(area) || !edit->isEnabled() || edit->isReadOnly()) continue;
        // A list chosen from by mouse only shows its choice in a line edit
        // of its own that takes no keys.
        if (auto* list = qobject_cast<QComboBox*>(edit->parentWidget()); list != nullptr && !list->isEditable())
            continue;
        fields.push_back(edit);
    }
    return fields;
}

int notices(const QLineEdit* edit) { return edit->property(platform::kFieldNoticesProperty).toInt(); }

void paste(QLineEdit* edit, const QString& text) {
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// The digits of a text, in order.
QString digitsOf(const QString& text) {
    QString digits;
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    return digits;
}

// Whether an edit of digit places shows `keys` as typed: its digits in
// order, every other key a separator of the places.
bool placesShowAsTyped(const QLineEdit* edit, const QString& keys) {
    if (digitsOf(edit->displayText()) != digitsOf(keys)) return false;
    for (QChar c : keys) {
        if (!(c >= QLatin1Char('0') && c <= QLatin1Char('9')) && !edit->inputMask().contains(c)) return false;
    }
    return true;
}

// What a user types and pastes into every field: a number, a comma and a
// point, a sign, letters (one outside Windows-1251), many decimals, a text
// longer than any field, a blank.
const QStringList kProbes = {
    QStringLiteral("7"),         QStringLiteral("1,5"),  QStringLiteral("1.5"),      QStringLiteral("-1"),
    QStringLiteral("a"),         QStringLiteral("Я"),    QStringLiteral("ü"),        QStringLiteral("1,2345678"),
    QString(41, QLatin1Char('9')), QStringLiteral(" 1"), QStringLiteral("12.05.2027"), QStringLiteral("12:34:56"),
};

// Each probe typed over the field's whole text, and pasted: the field holds
// it exactly, or shows a notice; a refused paste leaves the field as it was.
// The field's own text, pasted whole with the caret inside it, comes back
// whole (a date pasted into a date edit replaces it wherever the caret stands).
void probeField(QLineEdit* edit, const QString& where, Findings& found) {
    const QString name = where + QStringLiteral(" / ") + fieldName(edit);
    if (edit->property(platform::kFieldTakesProperty).toString().isEmpty()) {
        found << name + QStringLiteral(": has no typed-field shape");
        return;
    }
    const bool withPlaces = !edit->inputMask().isEmpty();
    const QString original = edit->text();
    for (const QString& probe : kProbes) {
        for (const bool pasted : {false, true}) {
            edit->setText(original);
            edit->setFocus();
            edit->selectAll();
            const QString before = edit->text();
            const int noticesBefore = notices(edit);
            if (pasted) {
                paste(edit, probe);
            } else {
                typeKeys(edit, probe);
            }
            settle();
            const bool noticed = notices(edit) > noticesBefore;
            const bool asTyped = withPlaces ? placesShowAsTyped(edit, probe) : edit->text() == probe;
            const QString how = (pasted ? QStringLiteral("pasted \"") : QStringLiteral("typed \"")) + probe +
                                QStringLiteral("\" holds \"") + edit->displayText() + QStringLiteral("\"");
            if (!noticed && !asTyped) found << name + QStringLiteral(": ") + how + QStringLiteral(" without a notice");
            if (pasted && noticed && edit->text() != before)
                found << name + QStringLiteral(": a refused paste changed the field: ") + how;
        }
    }
    edit->setText(original);
    if (withPlaces && !digitsOf(original).isEmpty() && edit->hasAcceptableInput()) {
        const QString whole = edit->displayText();
        edit->setCursorPosition(static_cast<int>(whole.size() / 2));
        paste(edit, whole);
        if (edit->displayText() != whole)
            found << name + QStringLiteral(": its own text pasted inside it gives \"") + edit->displayText() +
                         QStringLiteral("\"");
    }
    edit->setText(original);
}

// The buttons of a page that write what its fields hold.
std::vector<QPushButton*> writeButtons(QWidget* page) {
    static const QStringList kWriting = {QStringLiteral("Записать"), QStringLiteral("Установить"),
                                         QStringLiteral("Изменить"), QStringLiteral("Сменить"),
                                         QStringLiteral("Применить"), QStringLiteral("Задать")};
    std::vector<QPushButton*> buttons;
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(page) || !button->isEnabled()) continue;
        for (const QString& word : kWriting) {
            if (button->text().contains(word)) {
                buttons.push_back(button);
                break;
            }
        }
    }
    return buttons;
}

// Each write button of the page pressed with every field of the page empty:
// it refuses with a message and sends nothing, unless it writes no typed
// value (`fieldless`: "page / button" names).
void pressWithFieldsEmpty(QWidget* page, const QString& where, sim::Endpoint& endpoint, const QSet<QString>& fieldless,
                          Findings& found) {
    const std::vector<QLineEdit*> fields = typedFields(page);
    if (fields.empty()) return;
    for (QPushButton* button : writeButtons(page)) {
        std::vector<QString> originals;
        for (QLineEdit* edit : fields) {
            originals.push_back(edit->text());
            edit->setText(QString());
        }
        const QString name = where + QStringLiteral(" / ") + button->objectName();
        shownMessages().clear();
        endpoint.clearReceived();
        button->click();
        settle();
        const bool sent = !endpoint.receivedBytes().empty();
        bool success = false;
        for (const std::string& message : shownMessages()) success = success || message.find("успешно") != std::string::npos;
        const bool refused = !shownMessages().empty() && !success;
        if (refused && sent) found << name + QStringLiteral(": refused the empty fields but sent to the meter");
        if (!refused && (sent || success) && !fieldless.contains(name))
            found << name + QStringLiteral(": wrote with its fields empty");
        if (!refused && !sent && !success) found << name + QStringLiteral(": did nothing and said nothing");
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (fields[i] != nullptr) fields[i]->setText(originals[i]);
        }
    }
}

// Every page of the menu: its fields probed, its write buttons pressed.
Findings sweepEveryPage(host::TForm1& window, const char* family, sim::Endpoint* endpoint,
                        const QSet<QString>& fieldless) {
    Findings found;
    int fieldsSeen = 0;
    for (const std::string& caption : menuCaptions(window)) {
        window.pageMenu()->clickItem(caption);
        settle();
        QWidget* page = shownPage(window).first;
        if (page == nullptr) continue;
        const QString where = QString::fromUtf8(family) + QStringLiteral(" / ") +
                              QString::fromStdString(platform::cp1251ToUtf8(caption));
        for (QLineEdit* edit : typedFields(page)) {
            probeField(edit, where, found);
            ++fieldsSeen;
        }
        if (endpoint != nullptr) pressWithFieldsEmpty(page, where, *endpoint, fieldless, found);
    }
    EXPECT_GT(fieldsSeen, 0) << family;
    return found;
}

using Libraries = testing::StagedLibraries;

Libraries withLine(Libraries libraries) {
    libraries.insert(libraries.end(), {{"COMM", "Cablink.so"}, {"Protocol", "NRp.so"}, {"Journal", "Audit.so"}});
    return libraries;
}

// The family's program on the simulator's line, the meter searched, every
// page swept.
Findings sweepTheMeter(const char* family, const Libraries& libraries, sim::Peer& peer, const char* address,
                       const char* password, const QSet<QString>& fieldless,
                       const std::function<void(host::TForm1&)>& afterSearch = {}) {
    testing::StagedProgram program(libraries);
    EXPECT_TRUE(program.ready);
    sim::Endpoint endpoint(peer);
    EXPECT_TRUE(endpoint.start());
    auto window = testing::searchMeter(program, endpoint, address, password, kWindow);
    EXPECT_TRUE(window && window->isMeterConnected()) << family;
    if (!window || !window->isMeterConnected()) return {};
    if (afterSearch) afterSearch(*window);
    Findings found = sweepEveryPage(*window, family, &endpoint, fieldless);
    window->closePort();
    endpoint.stop();
    return found;
}

class TypedFieldSweep : public ::testing::Test {
protected:
    void SetUp() override {
        visual::testing::application();
        shownMessages().clear();
    }
};

// The write buttons that write no typed value, or for which an empty text
// is a value: pressed with the page's fields empty, they write the
// computer's clock, a list of points, or an empty text (a number text or a
// converter's identifier or key, which the user sees before writing it).
QSet<QString> fieldless(std::initializer_list<const char*> names) {
    QSet<QString> set;
    for (const char* name : names) set.insert(QString::fromUtf8(name));
    return set;
}

TEST_F(TypedFieldSweep, Nr210) {
    const auto now = std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
    sim::Nr210Meter meter(sim::household::householdState(now));
    sim::Nr210Peer peer(meter);
    const Findings found = sweepTheMeter("NR210", withLine({{"Device", "MeterNr.so"}, {"Visual", "VisualNR.so"}}), peer,
                                         "1", "111111",
                                         fieldless({"NR210 / Дата/время / WriteButton2", "NR210 / Особые даты / WriteButton40",
                                                    "NR210 / Абонентский номер / WriteButton8",
                                                    "NR210 / Заводской номер / WriteButton9"}));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TypedFieldSweep, Jx6) {
    platform::MonotonicClock monotonic;
    sim::Jx6Meter meter(monotonic);
    sim::Jx6Peer peer(meter);
    const Findings found = sweepTheMeter("JX6", withLine({{"Device", "JXbu_6.so"}, {"Visual", "VisualJX6.so"}}), peer,
                                         "1", "0",
                                         fieldless({"JX6 / Дата/Время / WriteButton2", "JX6 / Особые даты / WriteButton40",
                                                    "JX6 / Особые даты / WriteButton42",
                                                    "JX6 / Абонентский номер / WriteButton8",
                                                    "JX6 / Заводской номер / WriteButton9"}));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TypedFieldSweep, Jx4) {
    platform::MonotonicClock monotonic;
    sim::Jx4Meter meter(monotonic);
    meter.setVersion(1);  // the version with the most pages
    sim::Jx4Peer peer(meter);
    const Findings found = sweepTheMeter("JX4", withLine({{"Device", "MeterJX4.so"}, {"Visual", "VisualJX4.so"}}),
                                         peer, "1", "0",
                                         fieldless({"JX4 / Дата/Время / WriteButton2", "JX4 / Особые даты / WriteButton40",
                                                    "JX4 / Особые даты / WriteButton42",
                                                    "JX4 / Абонентский номер / WriteButton8",
                                                    "JX4 / Заводской номер / WriteButton9"}));
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TypedFieldSweep, Nr530) {
    sim::Nr530Converter converter;
    sim::Nr530Peer peer(converter);
    const Findings found =
        sweepTheMeter("NR530",
                      {{"COMM", "Cablink.so"}, {"Protocol", "NR_P_530.so"}, {"Device", "MeterNR530.so"},
                       {"Visual", "VisualNR530.so"}},
                      peer, "1", "111111",
                      fieldless({"NR530 / Адреса и идентификаторы / WriteButton2",
                                 "NR530 / Адреса и идентификаторы / WriteButton4", "NR530 / Шифрование / WriteButton27"}),
                      [](host::TForm1& window) {
                          testing::authorizeAtTheConverter(window);
                          EXPECT_EQ(menuCaptions(window).size(), 10u);
                      });
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TypedFieldSweep, TheTariffTemplateEditor) {
    testing::StagedProgram program(Libraries{{"Visual", "Burnlet.so"}});
    ASSERT_TRUE(program.ready);
    auto window = program.start(kWindow);
    ASSERT_TRUE(window);
    window->action("TarifProgram")->trigger();
    settle();
    const Findings found = sweepEveryPage(*window, "Шаблоны", nullptr, {});
    window->action("TarifProgram")->trigger();
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// The program's own dialogs, each page of each: every field probed while the
// dialog shows, then the dialog closed unchanged.
TEST_F(TypedFieldSweep, TheProgramsDialogs) {
    testing::StagedProgram program(Libraries{{"Device", "MeterNr.so"}, {"Protocol", "NRp.so"}, {"COMM", "Cablink.so"}});
    ASSERT_TRUE(program.ready);
    auto window = program.start(kWindow);
    ASSERT_TRUE(window);
    Findings found;
    int fieldsSeen = 0;
    // The account dialogs are the users library's, walked by its own tests.
    for (const char* action : {"PortSettings", "ProgramSettings", "Timings", "Dialling"}) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            shown = true;
            settle();
            const QString where = QString::fromLatin1(action);
            auto* tabs = dialog->findChild<QTabWidget*>();
            for (int tab = 0; tab < (tabs != nullptr ? tabs->count() : 1); ++tab) {
                if (tabs != nullptr) tabs->setCurrentIndex(tab);
                settle();
                for (QLineEdit* edit : typedFields(dialog)) {
                    probeField(edit, where, found);
                    ++fieldsSeen;
                }
            }
            dialog->reject();
        });
        window->action(action)->trigger();
        settle();
        if (!shown) ADD_FAILURE() << action << ": no dialog shown";
    }
    // The connect dialog, as the search shows it.
    host::TForm2* connect = window->connectDialog();
    ASSERT_NE(connect, nullptr);
    for (QLineEdit* edit : typedFields(connect)) {
        probeField(edit, QStringLiteral("ConnectMeter"), found);
        ++fieldsSeen;
    }
    EXPECT_GT(fieldsSeen, 0);
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace varkell
