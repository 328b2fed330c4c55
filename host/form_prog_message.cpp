#include "host/form_prog_message.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "host/time_sync.h"
#include "host/time_text.h"
#include "platform/date_time.h"

namespace varkell::host {

TProgMessage::TProgMessage(HostCells& cells, QWidget* parent)
    // No frame from the window manager, which would put close and maximise
    // buttons on any title bar; the dialog draws its own border, and the
    // caption still names it in the task bar.
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      cells_(cells), clock_([] { return platform::localNow(); }) {
    setObjectName(QStringLiteral("ProgMessage"));
    setWindowTitle(QStringLiteral("Синхронизация времени"));
    setModal(true);
    auto* border = new QFrame(this);
    border->setFrameShape(QFrame::StyledPanel);
    border->setFrameShadow(QFrame::Raised);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(border);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("Text"));
    text_->setAlignment(Qt::AlignCenter);
    text_->setWordWrap(true);
    text_->setMinimumWidth(280);
    button_ = new QPushButton(QStringLiteral("Отмена"), this);
    button_->setObjectName(QStringLiteral("Button"));
    auto* layout = new QVBoxLayout(border);
    layout->addWidget(text_, 1);
    layout->addWidget(button_, 0, Qt::AlignHCenter);
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("TimeSync"));
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, &TProgMessage::tick);
    connect(button_, &QPushButton::clicked, this, &TProgMessage::buttonClicked);
}

void TProgMessage::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (parentWidget() != nullptr)
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
    beginWaiting();
}

void TProgMessage::beginWaiting() {
    button_->setText(QStringLiteral("Отмена"));
    button_->setEnabled(true);
    text_->clear();
    timer_->start();
}

bool TProgMessage::isWaiting() const { return timer_->isActive(); }

void TProgMessage::tick() {
    if (broadcasting_) return;
    cells_.progressPercent = 0;
    const QDateTime now = fromDays(clock_());
    text_->setText(QStringLiteral("Ожидание времени синхронизации...\n") +
                   systemTimeText(now.time()));
    if (now.time().second() != kSyncSecond) return;

    timer_->stop();
    // The first letter is a Latin C, as the program has always shown it.
    text_->setText(QStringLiteral("Cинхронизации произведена:\n") + systemTimeText(now.time()));
    button_->setText(QStringLiteral("OK"));
    // The broadcasts let messages run: nothing may close the dialog meanwhile.
    button_->setEnabled(false);
    broadcasting_ = true;
    if (broadcasts_) broadcasts_();
    broadcasting_ = false;
    button_->setEnabled(true);
}

void TProgMessage::buttonClicked() {
    if (broadcasting_) return;
    timer_->stop();
    accept();
}

void TProgMessage::reject() {
    if (broadcasting_) return;
    timer_->stop();
    QDialog::reject();
}

}  // namespace varkell::host
