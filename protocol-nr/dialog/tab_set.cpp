#include "protocol-nr/dialog/tab_set.h"

#include <optional>
#include <utility>

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace varkell::nr {
namespace {

// 0 and values above 65535 do not fit a usable 16-bit setting.
std::optional<uint16_t> settingValue(const QLineEdit* edit) {
    bool ok = false;
    const uint value = edit->text().toUInt(&ok, 10);
    if (!ok || value == 0 || value > 0xFFFF)
        return std::nullopt;
    return static_cast<uint16_t>(value);
}

QLineEdit* makeDigitsEdit(const QString& name, uint16_t value, QWidget* parent) {
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setObjectName(name);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), edit));
    return edit;
}

}  // namespace

CTabSet::CTabSet(LinkSettings current, QWidget* parent) : QWidget(parent), pending_(current) {
    auto* group = new QGroupBox(QString::fromUtf8("Настройка обмена данными"), this);
    group->setObjectName("7011");
    timeLabel_ = QString::fromUtf8("Время ожидания ответа");
    requestLabel_ = QString::fromUtf8("Количество перезапросов");
    auto* timeLabel = new QLabel(timeLabel_, group);
    timeLabel->setObjectName("7016");
    auto* requestLabel = new QLabel(requestLabel_, group);
    requestLabel->setObjectName("7017");
    timeEdit_ = makeDigitsEdit("7014", current.time, group);
    requestEdit_ = makeDigitsEdit("7015", current.request, group);

    auto* grid = new QGridLayout(group);
    grid->addWidget(timeLabel, 0, 0);
    grid->addWidget(timeEdit_, 0, 1);
    grid->addWidget(requestLabel, 1, 0);
    grid->addWidget(requestEdit_, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch();

    connect(timeEdit_, &QLineEdit::textChanged, this, &CTabSet::onEditChanged);
    connect(requestEdit_, &QLineEdit::textChanged, this, &CTabSet::onEditChanged);
}

QLineEdit* CTabSet::unstorableEdit(QString* label) const {
    for (const auto& [edit, text] : {std::pair{timeEdit_, &timeLabel_}, std::pair{requestEdit_, &requestLabel_}}) {
        if (!edit->text().isEmpty() && !settingValue(edit)) {
            if (label != nullptr) *label = *text;
            return edit;
        }
    }
    return nullptr;
}

void CTabSet::showStored(LinkSettings stored) {
    const QSignalBlocker blockTime(timeEdit_);
    const QSignalBlocker blockRequest(requestEdit_);
    timeEdit_->setText(QString::number(stored.time));
    requestEdit_->setText(QString::number(stored.request));
    pending_ = stored;
}

void CTabSet::onEditChanged() {
    // An edit that holds no usable number keeps its last good value.
    if (auto time = settingValue(timeEdit_)) pending_.time = *time;
    if (auto request = settingValue(requestEdit_)) pending_.request = *request;
    emit edited();
}

}  // namespace varkell::nr
