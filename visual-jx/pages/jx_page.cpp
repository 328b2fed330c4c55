/*
 * Holds the helpers that every JX page shares, each forwarding to the VisualJx plug-in. They give
 * the caption from the page catalogue for the plug-in's generation, the progress position, the
 * device-result check, and the read and correction journal lines. They also show messages,
 * converting UTF-8 text to CP1251 for the platform message box.
 */
#include "visual-jx/pages/jx_page.h"

#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::jx_visual {

JxPage::JxPage(PageId id, const char* objectName, VisualJx& plugin, QWidget* parent)
    : QWidget(parent), id_(id), plugin_(plugin) {
    setObjectName(QString::fromLatin1(objectName));
    // The title is taken at construction, so the plug-in's generation must already be known when a
    // page is built.
    setWindowTitle(caption());
}

QString JxPage::caption() const {
    const std::string_view text = pageCaption(plugin_.generation(), id_);
    // The catalogue text is a string_view, so its length is passed explicitly rather than relying
    // on a terminator.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool JxPage::succeeded(uint8_t result) const { return plugin_.checkDeviceResult(result); }

void JxPage::progress(double x) const { plugin_.progressPosition(x); }

void JxPage::progressWithoutPump(double x) const { plugin_.progressWithoutPump(x); }

void JxPage::readDone() const {
    progress(100);
    plugin_.journalRead();
}

void JxPage::journalWrite() const { plugin_.journalCorrection(); }

// The order is progress, then the journal line, then the message. An empty confirmation shows no
// message.
void JxPage::writeDone(std::string_view confirmation, bool journal, bool withProgress) const {
    if (withProgress) progress(100);
    if (journal) journalWrite();
    if (!confirmation.empty()) tell(confirmation);
}

void JxPage::refuse(const InputCheck& check, const char* caption) const {
    // A range error gets the caption and a warning icon. Any other refusal becomes a plain
    // message.
    if (check.rangeError) {
        platform::showMessage(platform::utf8ToCp1251Lossy(caption), platform::utf8ToCp1251Lossy(check.refusal),
                              VarkellIconWarning, VarkellButtonsOk, VarkellAnswerOk);
    } else {
        tell(check.refusal);
    }
}

void JxPage::tell(std::string_view text) const {
    // showMessage takes CP1251 text, so characters without a CP1251 form are lost in the
    // conversion.
    platform::showMessage("", platform::utf8ToCp1251Lossy(text), VarkellIconNone, VarkellButtonsOk, VarkellAnswerOk);
}

}  // namespace varkell::jx_visual
