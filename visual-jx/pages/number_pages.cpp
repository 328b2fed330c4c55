/*
 * Serves the subscriber and factory number pages through NumberPage. Its layout constant gives the
 * object names, the label and the read and write export names, and a NumberField chosen by page
 * and generation gives the edit's shape and the input check. A read goes into a zeroed buffer,
 * which is terminated, copied into the meter store's text and shown decoded from Windows-1251. A
 * write checks the edit, encodes it to Windows-1251 in a zeroed buffer, sends it, and copies the
 * buffer into the store only on success. refreshMeterNumbers rereads both numbers, through the
 * page where the form has one.
 */
#include "visual-jx/pages/number_pages.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include <array>
#include <cstring>
#include <optional>

#include "platform/qt_text.h"
#include "platform/qt_typed_field.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/page_widgets.h"
#include "visual-jx/form_visual.h"

namespace varkell::jx_visual {

namespace {

constexpr NumberPageLayout kSubscriber{PageId::SubscriberNumber, "SubscriberNumberPage",
                                       "Абонентский номер счетчика", "Edit7", "Button1", "WriteButton8",
                                       device_api::kReadAbonentNumber, device_api::kWriteAbonentNumber};
constexpr NumberPageLayout kFactory{PageId::FactoryNumber, "FactoryNumberPage", "Заводской номер счетчика",
                                    "Edit8", "Button2", "WriteButton9", device_api::kReadFactoryNumber,
                                    device_api::kWriteFactoryNumber};
// The most characters each field takes; each caps both the edit's shape and the check.
constexpr int kSubscriberLength = 16;
constexpr int kFactoryLength = 8;
constexpr char kDigits[] = "0123456789";

// What a number edit takes: the characters the meter keeps in its field.
struct NumberField {
    int most;
    const char* allowed;  // nullptr: any character with a Windows-1251 form
    const char* refusal;  // UTF-8, shown under "Ошибка!"
};

// JX6 takes any character with a Windows-1251 form; other generations take digits alone.
NumberField subscriberField(const Generation& generation) {
    if (generation.isJx6()) {
        return {kSubscriberLength, nullptr, "Абонентский номер счетчика должен содержать от 1 до 16 символов"};
    }
    return {kSubscriberLength, kDigits, "Абонентский номер счетчика должен содержать от 1 до 16 цифр"};
}

NumberField factoryField(const Generation& generation) {
    if (generation.isJx6()) {
        return {kFactoryLength, nullptr, "Заводской номер счетчика должен содержать от 1 до 8 символов"};
    }
    // Other generations take only the characters of kJx4NumberCharacters.
    return {kFactoryLength, kJx4NumberCharacters,
            "Заводской номер счетчика должен содержать от 1 до 8 символов: цифры и буквы D, N"};
}

platform::FieldShape shapeOf(const NumberField& field) {
    // A null allowed set becomes an empty string for FieldShape::text.
    return platform::FieldShape::text(field.most, field.allowed != nullptr ? QString::fromLatin1(field.allowed)
                                                                           : QString());
}

// The whole text as the meter's field takes it (nothing empty, nothing
// longer, no other character); false after the refusal was shown.
bool takesWhole(const NumberField& field, const QString& text) {
    // Text without a Windows-1251 form is refused by this first check with its own message. Only
    // an empty text, or one the shape refuses, shows field.refusal.
    if (visual::refuseTextWithoutMeterForm(text)) return false;
    if (text.isEmpty() || shapeOf(field).refusal(text)) {
        visual::showInputError(field.refusal);
        return false;
    }
    return true;
}

}  // namespace

NumberPage::NumberPage(const NumberPageLayout& layout, VisualJx& plugin, char* storedText)
    : JxPage(layout.id, layout.objectName, plugin), layout_(layout), storedText_(storedText), edit_(new QLineEdit(this)) {
    edit_->setObjectName(QString::fromLatin1(layout.edit));
    auto* read = visual::makeButton(this, layout.readButton, QStringLiteral("Считать"));
    auto* write = visual::makeButton(this, layout.writeButton, QStringLiteral("Записать"));
    auto* form = new QFormLayout;
    form->addRow(QString::fromUtf8(layout.label), edit_);
    auto* box = new QVBoxLayout(this);
    box->addLayout(form);
    box->addWidget(read, 0, Qt::AlignLeft);
    box->addWidget(write, 0, Qt::AlignLeft);
    box->addStretch();
    connect(read, &QPushButton::clicked, this, [this] { readNumber(); });
    connect(write, &QPushButton::clicked, this, [this] { writeNumber(); });
}

bool readMeterNumber(VisualJx& plugin, ExportName<device_api::ReadFactoryNumber> name, char* storedText) {
    plugin.progressPosition(0);
    auto* read = plugin.device().find(name);
    if (read == nullptr) return false;
    std::array<char, kNumberTextSize> buffer{};
    if (!plugin.checkDeviceResult(read(buffer.data()))) return false;
    // The last byte is zeroed so the stored text is terminated even when the meter fills the whole
    // buffer.
    buffer.back() = '\0';
    // The whole buffer is copied, so storedText must hold kNumberTextSize bytes. After a failed
    // read above, the store is left unchanged.
    std::memcpy(storedText, buffer.data(), buffer.size());
    plugin.progressPosition(100);
    plugin.journalRead();
    return true;
}

void refreshMeterNumbers(VisualJx& plugin) {
    // The factory number is read before the subscriber number.
    for (const NumberPageLayout* layout : {&kFactory, &kSubscriber}) {
        const std::optional<int> index = pageIndex(plugin.generation(), layout->id);
        // A page is used only when the form exists, the generation has the page and the page is a
        // NumberPage; otherwise the read goes straight into the store.
        auto* page = plugin.form() != nullptr && index ? dynamic_cast<NumberPage*>(plugin.form()->page(*index)) : nullptr;
        if (page != nullptr) {
            page->readNumber();
        } else {
            TMeterDevice& store = plugin.store();
            readMeterNumber(plugin, layout->read,
                            layout->id == PageId::FactoryNumber ? store.FactoryNumber : store.SubscriberNumber);
        }
    }
}

void NumberPage::readNumber() {
    // The edit changes only after a successful read.
    if (readMeterNumber(plugin(), layout_.read, storedText_)) edit_->setText(platform::fromCp1251(storedText_));
}

void NumberPage::writeNumber() {
    const bool factory = layout_.id == PageId::FactoryNumber;
    const NumberField field = factory ? factoryField(plugin().generation()) : subscriberField(plugin().generation());
    if (!factory) progress(0);
    if (!takesWhole(field, edit_->text())) return;
    auto* write = deviceExport(layout_.write);
    if (write == nullptr) return;
    std::array<char, kNumberTextSize> buffer{};
    const QByteArray text = platform::toCp1251(edit_->text());
    // The bytes past the text stay zero, which ends the string sent.
    std::memcpy(buffer.data(), text.constData(), static_cast<std::size_t>(text.size()));
    if (!succeeded(write(buffer.data()))) return;
    // The store takes the bytes sent, not the edit's text, and only after the meter accepted them.
    std::memcpy(storedText_, buffer.data(), buffer.size());
    // The factory-number write shows no progress.
    writeDone(kWritten, true, !factory);
}

SubscriberNumberPage::SubscriberNumberPage(VisualJx& plugin)
    : NumberPage(kSubscriber, plugin, plugin.store().SubscriberNumber) {
    // The edit is shaped once, for the generation the plugin has at construction.
    platform::shapeField(edit(), shapeOf(subscriberField(plugin.generation())));
}

FactoryNumberPage::FactoryNumberPage(VisualJx& plugin) : NumberPage(kFactory, plugin, plugin.store().FactoryNumber) {
    platform::shapeField(edit(), shapeOf(factoryField(plugin.generation())));
}

}  // namespace varkell::jx_visual
