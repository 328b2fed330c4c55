/*
 * Builds the settings dialog from a settings page and an about page in tabs, and wires its
 * buttons. Edits on the settings page enable Apply. Apply checks both edits before handing the
 * values to the caller's handler, and OK applies first and closes only when Apply succeeds. Cancel
 * closes without applying, but values already applied stay applied.
 */
#include "protocol-nr/dialog/meter_nrp_dlg.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "protocol-nr/dialog/tab_gen.h"
#include "protocol-nr/dialog/tab_set.h"
#include "platform/cp1251.h"
#include "platform/user_dialogs.h"

namespace varkell::nr {
namespace {

QPushButton* makeButton(const char* name, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // Not auto-default, so a focused button does not take over Enter from OK, the one default
    // button.
    button->setAutoDefault(false);
    return button;
}

}  // namespace

CMeterNRpDlg::CMeterNRpDlg(LinkSettings current, ApplyHandler apply, QWidget* parent)
    : QDialog(parent), apply_(std::move(apply)) {
    setWindowTitle(QString::fromUtf8("Настройки"));

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName("1001");
    settingsPage_ = new CTabSet(current, tabs);
    settingsPage_->setObjectName("7003");
    tabs->addTab(settingsPage_, QString::fromUtf8("Настройки"));
    auto* aboutPage = new CTabGen(tabs);
    aboutPage->setObjectName("7002");
    tabs->addTab(aboutPage, QString::fromUtf8("Общие"));

    auto* okButton = makeButton("1", QString::fromUtf8("ОК"), this);
    okButton->setDefault(true);
    auto* cancelButton = makeButton("2", QString::fromUtf8("Отмена"), this);
    applyButton_ = makeButton("1009", QString::fromUtf8("Применить"), this);
    // Apply starts disabled and only an edit on the settings page enables it.
    applyButton_->setEnabled(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(applyButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &CMeterNRpDlg::onOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton_, &QPushButton::clicked, this, &CMeterNRpDlg::onApply);
    connect(settingsPage_, &CTabSet::edited, this, &CMeterNRpDlg::onEdited);
}

// Any change enables Apply.
void CMeterNRpDlg::onEdited() { applyButton_->setEnabled(true); }

// Each edit's whole text is stored as typed, or refused: a number the
// settings cannot hold (70000 ms, 0 attempts) and an empty edit are never
// stored as some other value the user did not type; after Apply the edits
// show exactly what was stored.
bool CMeterNRpDlg::onApply() {
    QString label;
    // The time edit is checked before attempts. The message, led by that edit's label, is
    // converted to CP1251 for the message box, and the focus returns to the edit with its text
    // selected.
    if (QLineEdit* edit = settingsPage_->unstorableEdit(&label)) {
        const std::string text = label.toStdString() + ": допустимы значения от 1 до 65535.";
        platform::showMessage(platform::cp1251Literal("Ошибка!"), platform::utf8ToCp1251Lossy(text),
                              VarkellIconWarning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    const LinkSettings stored = settingsPage_->typed();
    // The handler may be empty. Either way the edits then show the stored values, and Apply stays
    // disabled until the next edit.
    if (apply_) apply_(stored);
    settingsPage_->showStored(stored);
    applyButton_->setEnabled(false);
    return true;
}

void CMeterNRpDlg::onOk() {
    // A refused value keeps the dialog open.
    if (onApply()) accept();
}

}  // namespace varkell::nr
