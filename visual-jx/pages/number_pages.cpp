#include "visual-jx/pages/number_pages.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include <array>
#include <cstring>
#include <optional>

#include "platform/qt_text.h"
#include "visual-common/controls/page_messages.h"
#include "visual-jx/form_visual.h"
#include "visual-common/controls/key_filter.h"
#include "visual-common/controls/page_widgets.h"

namespace varkell::jx_visual {

namespace {

constexpr NumberPageLayout kSubscriber{PageId::SubscriberNumber, "SubscriberNumberPage",
                                       "Абонентский номер счетчика", "Edit7", "Button1", "WriteButton8",
                                       device_api::kReadAbonentNumber, device_api::kWriteAbonentNumber};
constexpr NumberPageLayout kFactory{PageId::FactoryNumber, "FactoryNumberPage", "Заводской номер счетчика",
                                    "Edit8", "Button2", "WriteButton9", device_api::kReadFactoryNumber,
                                    device_api::kWriteFactoryNumber};
constexpr int kSubscriberLength = 16;
constexpr int kJx4FactoryLength = 8;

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
    buffer.back() = '\0';
    std::memcpy(storedText, buffer.data(), buffer.size());
    plugin.progressPosition(100);
    plugin.journalRead();
    return true;
}

void refreshMeterNumbers(VisualJx& plugin) {
    for (const NumberPageLayout* layout : {&kFactory, &kSubscriber}) {
        const std::optional<int> index = pageIndex(plugin.generation(), layout->id);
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
    if (readMeterNumber(plugin(), layout_.read, storedText_)) edit_->setText(platform::fromCp1251(storedText_));
}

void NumberPage::writeNumber() {
    if (visual::refuseTextWithoutMeterForm(edit_->text())) return;
    const bool factory = layout_.id == PageId::FactoryNumber;
    if (!factory) progress(0);
    auto* write = deviceExport(layout_.write);
    if (write == nullptr) return;
    std::array<char, kNumberTextSize> buffer{};
    const QByteArray text = platform::toCp1251(edit_->text()).left(kNumberTextSize - 1);
    std::memcpy(buffer.data(), text.constData(), static_cast<std::size_t>(text.size()));
    if (!succeeded(write(buffer.data()))) return;
    std::memcpy(storedText_, buffer.data(), buffer.size());
    // The factory-number write shows no progress.
    writeDone(kWritten, true, !factory);
}

SubscriberNumberPage::SubscriberNumberPage(VisualJx& plugin)
    : NumberPage(kSubscriber, plugin, plugin.store().SubscriberNumber) {
    edit()->setMaxLength(kSubscriberLength);
    if (!plugin.generation().isJx6()) edit()->installEventFilter(visual::CharacterFilter::digits(edit()));
}

void SubscriberNumberPage::prepare() { edit()->setMaxLength(kSubscriberLength); }

FactoryNumberPage::FactoryNumberPage(VisualJx& plugin) : NumberPage(kFactory, plugin, plugin.store().FactoryNumber) {
    if (plugin.generation().isJx6()) return;
    edit()->setMaxLength(kJx4FactoryLength);
    edit()->installEventFilter(new visual::CharacterFilter(QString::fromLatin1(kJx4NumberCharacters), edit()));
}

}  // namespace varkell::jx_visual
