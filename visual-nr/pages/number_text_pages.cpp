/*
 * One page class serves both the subscriber number and the factory number, with the differences
 * kept in a NumberTextKind. A read fills the edit and the description's field from the library's
 * CP1251 text. A write first refuses text the meter cannot hold, then sends CP1251 bytes and
 * copies them into the same field once the meter accepts them. readForReport runs a read inside an
 * operation that is already under way.
 */
#include "visual-nr/pages/number_text_pages.h"

#include <QFormLayout>
#include <QPushButton>

#include <array>

#include "interfaces/device_library.h"
#include "platform/bounded_text.h"
#include "platform/qt_text.h"
#include "platform/qt_typed_field.h"
#include "visual-common/controls/page_messages.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/page_action.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

struct NumberTextKind {
    int page;
    const char* pageName;
    const char* editName;
    const char* lengthMessage;  // the refusal of a text longer than the meter keeps
    const char* readName;
    const char* writeName;
    ExportName<device_api::ReadFactoryNumber> readExport;
    ExportName<device_api::WriteFactoryNumber> writeExport;
    // A pointer to a member array, so one page writes to whichever description field its kind
    // names.
    char (MeterDescriptionNr::*field)[kNumberTextSize];  // the description's copy
};

namespace {

// The meter keeps either number in fifteen blocks of eight characters.
constexpr int kMostCharacters = 120;

// Subscriber number: page, widget names, exports and description field.
const NumberTextKind kSubscriber{kSubscriberNumberPage, "SubscriberNumberPage", "Edit7",
                                 "Абонентский номер должен содержать не больше 120 символов", "Button1",
                                 "WriteButton8", device_api::kReadAbonentNumber, device_api::kWriteAbonentNumber,
                                 &MeterDescriptionNr::SubscriberNumber};
// Factory number: page, widget names, exports and description field.
const NumberTextKind kFactory{kFactoryNumberPage, "FactoryNumberPage", "Edit8",
                              "Заводской номер должен содержать не больше 120 символов", "Button2", "WriteButton9",
                              device_api::kReadFactoryNumber, device_api::kWriteFactoryNumber,
                              &MeterDescriptionNr::FactoryNumber};

}  // namespace

NumberTextPage::NumberTextPage(const NumberTextKind& kind, QWidget* parent)
    : NrPage(kind.page, kind.pageName, parent), kind_(kind), edit_(new QLineEdit(this)) {
    edit_->setObjectName(QString::fromLatin1(kind.editName));
    // The edit takes at most 120 characters, the same bound writeText checks.
    platform::shapeField(edit_, platform::FieldShape::text(kMostCharacters));
    auto* read = makeButton(this, kind.readName, QStringLiteral("Считать"));
    auto* write = makeButton(this, kind.writeName, QStringLiteral("Записать"));
    connect(read, &QPushButton::clicked, this, [this] {
        const PageAction action(*this);
        if (action) readText(action);
    });
    connect(write, &QPushButton::clicked, this, [this] { writeText(); });
    auto* layout = new QFormLayout(this);
    layout->addRow(caption(), edit_);
    layout->addRow(read, write);
}

// For reports: the read joins the running operation rather than starting its own.
bool NumberTextPage::readForReport() {
    const PageAction action(*this, PageAction::WithinOperation{});
    return action && readText(action);
}

bool NumberTextPage::readText(const PageAction& action) {
    auto* read = action.find(kind_.readExport);
    if (read == nullptr) return false;
    // Zero-filled, so a short text from the library is already terminated.
    std::array<char, kNumberTextSize> buffer{};
    if (!action.check(read(buffer.data()))) return false;
    buffer.back() = '\0';  // the library's text ends within the buffer, whatever it wrote
    // The description's copy is updated before the edit, from the same terminated buffer.
    platform::copyToField(action.services().meter().*kind_.field, kNumberTextSize, buffer.data());
    edit_->setText(platform::fromCp1251(buffer.data()));
    action.progress(100);
    action.readLine();
    return true;
}

void NumberTextPage::writeText() {
    // The whole text as typed, or nothing: never a shortened one, never one with '?'.
    if (visual::refuseTextWithoutMeterForm(edit_->text())) return;
    // The length is counted in characters as typed; each one becomes one CP1251 byte.
    if (edit_->text().size() > kMostCharacters) return visual::showInputError(kind_.lengthMessage);
    PageAction action(*this);
    if (!action) return;
    auto* write = action.find(kind_.writeExport);
    if (write == nullptr) return;
    const QByteArray text = platform::toCp1251(edit_->text());
    if (!action.check(write(text.constData()))) return;
    // The copy takes the exact byte count of the text that was sent, not a terminated string.
    platform::copyToField(action.services().meter().*kind_.field, kNumberTextSize,
                          std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    action.progress(100);
    action.correctionLine();
    visual::showWriteSuccess();
}

SubscriberNumberPage::SubscriberNumberPage(QWidget* parent) : NumberTextPage(kSubscriber, parent) {}

FactoryNumberPage::FactoryNumberPage(QWidget* parent) : NumberTextPage(kFactory, parent) {}

}  // namespace varkell::nr_visual
