/*
 * Reads and writes the energy limit on the sum of all tariffs in two kinds: kind 2 goes in edit21_
 * and kind 1 in edit43_. The ticks decide which kinds a click handles. limitReadKinds turns the
 * ticks into the kinds to read, and planLimitWrites turns ticks and texts into checked writes.
 * Both clicks take the device, the progress and the result checks from the PageContext that
 * prepare stores, so until prepare has run they return at once.
 */
#include "visual-nr/pages/energy_sum_limit_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "visual-common/controls/beside_or_below.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/values/number_text.h"
#include "visual-common/controls/page_messages.h"
#include "visual-nr/limit_plan.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/pages/limit_pages.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace dev = device_api;

namespace {

// One limit: its caption over the edit, the tick before it, the unit after it.
QWidget* limitHalf(QWidget* parent, const QString& caption, QCheckBox* tick, QLineEdit* edit) {
    auto* half = new QWidget(parent);
    auto* grid = new QGridLayout(half);
    // The half has no margins of its own, so the group box's layout alone spaces both halves.
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(caption, half), 0, 1);
    grid->addWidget(tick, 1, 0);
    grid->addWidget(edit, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("кВт*ч"), half), 1, 2);
    return half;
}

}  // namespace

EnergySumLimitPage::EnergySumLimitPage(QWidget* parent)
    : NrPage(kEnergySumLimitPage, "EnergySumLimitPage", parent) {
    QGroupBox* limits = makeGroupBox(this, "GroupBox66", QStringLiteral("Лимиты"));
    checkBox2_ = new QCheckBox(limits);
    checkBox2_->setObjectName(QStringLiteral("CheckBox2"));
    // The current remainder starts ticked, so it is the chosen kind while the ticks are untouched.
    checkBox2_->setChecked(true);
    edit21_ = makeLimitEdit(limits, "Edit21");
    checkBox6_ = new QCheckBox(limits);
    checkBox6_->setObjectName(QStringLiteral("CheckBox6"));
    edit43_ = makeLimitEdit(limits, "Edit43");
    // The two limits side by side, or one under the other where the page
    // area is narrow.
    auto* halves = new visual::BesideOrBelow(limits);
    // Stretch 1 on both halves gives them equal shares of the width.
    halves->addWidget(limitHalf(limits, QStringLiteral("Текущий остаток лимита"), checkBox2_, edit21_), 1);
    halves->addWidget(limitHalf(limits, QStringLiteral("Начальное значение на месяц"), checkBox6_, edit43_), 1);
    auto* inside = new QVBoxLayout(limits);
    inside->addWidget(halves);
    QGroupBox* buttons = makeGroupBox(this, "GroupBox67", QString());
    QPushButton* read = makeButton(buttons, "Button73", QStringLiteral("Считать"));
    QPushButton* write = makeButton(buttons, "WriteButton130", QStringLiteral("Записать"));
    auto* row = new QHBoxLayout(buttons);
    row->addWidget(read);
    row->addWidget(write);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(limits);
    layout->addWidget(buttons);
    layout->addStretch();
    connect(read, &QPushButton::clicked, this, [this] { button73Click(); });
    connect(write, &QPushButton::clicked, this, [this] { writeButton130Click(); });
}

void EnergySumLimitPage::prepare(const PageContext& context) {
    // Each prepare copies the context in, replacing the previous one, and then reshapes the edits
    // to the meter's decimals.
    context_.emplace(context);
    keepMeterDecimals(this, context.meter);
}

void EnergySumLimitPage::button73Click() {
    // Without a prepared context the click does nothing.
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    const std::vector<uint8_t> kinds = limitReadKinds(checkBox2_->isChecked(), checkBox6_->isChecked());
    // An empty kind list means the ticks allow no reading, so the message is shown and nothing is
    // read.
    if (kinds.empty()) {
        visual::showPlainMessage("Для чтения необходимо выбрать только один из видов лимитов");
        return;
    }
    // All values first: a failure leaves both edits as they were.
    std::vector<double> values;
    for (uint8_t kind : kinds) {
        // The function is looked up on every pass. If the library lacks it, the click ends with
        // both edits untouched and progress left at 0.
        auto* read = context_->device->find(dev::kReadLimSumEn);
        if (read == nullptr) return;
        double value = 0.0;
        if (!context_->checkResult(read(&value, kind))) return;
        values.push_back(value);
    }
    // Values pair with kinds by position: kind 2 fills edit21_ and any other kind fills edit43_.
    // Progress reaches 100 only when every read succeeded.
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        (kinds[k] == 2 ? edit21_ : edit43_)->setText(visual::energyText(values[k]));
    }
    context_->progress(100);
}

void EnergySumLimitPage::writeButton130Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    // Only the edits of ticked boxes are sent; an empty one among them is
    // refused by the plan, with its reason.
    const LimitWritePlan plan =
        planLimitWrites({checkBox2_->isChecked(), edit21_->text(), checkBox6_->isChecked(), edit43_->text()},
                        energyLimitRange(context_->meter));
    if (plan.refusal) {
        visual::showInputError(plan.refusal->toUtf8().constData());
        return;
    }
    // With nothing to send, the click shows neither progress 100 nor a success message.
    if (plan.writes.empty()) return;
    // Writes go in plan order and the first failure ends the click. Writes sent before it stay on
    // the meter, and no success is shown.
    for (const LimitWrite& write : plan.writes) {
        auto* send = context_->device->find(dev::kWriteLimSumEn);
        if (send == nullptr) return;
        if (!context_->checkResult(send(write.value, write.kind))) return;
    }
    context_->progress(100);
    visual::showWriteSuccess();
}

}  // namespace varkell::nr_visual
