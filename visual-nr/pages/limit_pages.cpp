/*
 * Builds the per-tariff limit pages and the limit edits shared with the energy sum page.
 * LimitBoxesPage lays out eight tariff boxes and one box for all tariffs. Its prepare stores the
 * PageContext, shows only the boxes the meter's tariffs call for and reshapes every edit to the
 * meter's decimals. EnergyLimitsPage gives each tariff a current and an initial energy limit, and
 * PowerLimitsPage gives each one power limit. Both read and write through library functions looked
 * up on each call, pass the tariff as a zero-based index and check typed values against the
 * meter's range before sending. Until prepare has run, every click does nothing.
 */
#include "visual-nr/pages/limit_pages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "interfaces/device_library.h"
#include "platform/qt_typed_field.h"
#include "visual-common/controls/flow_layout.h"
#include "visual-common/controls/input_guard.h"
#include "visual-common/values/number_text.h"
#include "visual-common/controls/page_messages.h"
#include "visual-common/controls/wrapping_buttons.h"
#include "visual-nr/limit_plan.h"
#include "visual-nr/page_catalog.h"
#include "visual-nr/page_entry.h"
#include "visual-nr/pages/page_widgets.h"

namespace varkell::nr_visual {

namespace {

namespace nr = device_api::nr;

// Object names of the eight tariff boxes in tariff order, then of the box for all tariffs.
const LimitBoxNames kEnergyLimitBoxes = {
    {"GroupBox68", "GroupBox69", "GroupBox70", "GroupBox71", "GroupBox72", "GroupBox73", "GroupBox74",
     "GroupBox75"},
    "GroupBox76"};
const LimitBoxNames kPowerLimitBoxes = {
    {"GroupBox53", "GroupBox92", "GroupBox93", "GroupBox94", "GroupBox95", "GroupBox96", "GroupBox97",
     "GroupBox98"},
    "GroupBox99"};

// Object names of one tariff's energy controls: its two buttons, then the tick and edit for the
// current value and for the initial value.
struct EnergyRowNames {
    const char* read;
    const char* write;
    const char* currentBox;
    const char* currentEdit;
    const char* initialBox;
    const char* initialEdit;
};
// Entry k names the controls of tariff k + 1.
constexpr std::array<EnergyRowNames, 8> kEnergyRows = {{
    {"Button89", "WriteButton16", "CheckBox8", "Edit28", "CheckBox7", "Edit12"},
    {"Button87", "WriteButton17", "CheckBox10", "Edit27", "CheckBox9", "Edit13"},
    {"Button85", "WriteButton18", "CheckBox12", "Edit26", "CheckBox11", "Edit29"},
    {"Button83", "WriteButton19", "CheckBox14", "Edit25", "CheckBox13", "Edit30"},
    {"Button81", "WriteButton20", "CheckBox16", "Edit24", "CheckBox15", "Edit31"},
    {"Button79", "WriteButton30", "CheckBox18", "Edit23", "CheckBox17", "Edit32"},
    {"Button77", "WriteButton31", "CheckBox20", "Edit22", "CheckBox19", "Edit33"},
    {"Button75", "WriteButton32", "CheckBox22", "Edit14", "CheckBox21", "Edit34"},
}};

struct PowerRowNames {
    const char* edit;
    const char* read;
    const char* write;
};
// Entry k holds the edit, read and write names for power tariff k + 1.
constexpr std::array<PowerRowNames, 8> kPowerRows = {{
    {"Edit35", "Button68", "WriteButton107"},
    {"Edit36", "Button108", "WriteButton111"},
    {"Edit37", "Button113", "WriteButton114"},
    {"Edit38", "Button115", "WriteButton116"},
    {"Edit39", "Button117", "WriteButton118"},
    {"Edit40", "Button119", "WriteButton121"},
    {"Edit41", "Button122", "WriteButton123"},
    {"Edit42", "Button124", "WriteButton125"},
}};

}  // namespace

QLineEdit* makeLimitEdit(QWidget* parent, const char* name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    // Until a meter is known: the hundredths most meters keep.
    platform::shapeField(edit, limitShape(2));
    return edit;
}

void keepMeterDecimals(QWidget* page, const MeterDescriptionNr& meter) {
    // Energy and power limits are kept in the same unit steps.
    const platform::FieldShape shape = limitShape(energyLimitRange(meter).decimals);
    // findChildren searches all descendants, so it also reaches the edits inside the group boxes.
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) platform::shapeField(edit, shape);
}

LimitBoxesPage::LimitBoxesPage(int index, const char* objectName, const LimitBoxNames& names, QWidget* parent)
    : NrPage(index, objectName, parent), allBox_(makeGroupBox(this, names.all, QString())) {
    // The tariffs in two even columns where the page area allows, one under
    // the other on a narrow one; the box for all tariffs below them.
    auto* layout = new QVBoxLayout(this);
    auto* columns = new visual::FlowLayout(nullptr);
    columns->setEvenColumns(true);
    columns->setMaximumColumns(2);
    for (int n = 0; n < 8; ++n) {
        QGroupBox* box = makeGroupBox(this, names.tariffs[static_cast<std::size_t>(n)],
                                      QStringLiteral(" Тариф %1 ").arg(n + 1));
        // tariffBoxes_ holds the boxes in tariff order, with index 0 for tariff 1.
        tariffBoxes_[static_cast<std::size_t>(n)] = box;
        columns->addWidget(box);
    }
    layout->addLayout(columns);
    layout->addWidget(allBox_);
    layout->addStretch();
}

void LimitBoxesPage::prepare(const PageContext& context) {
    context_.emplace(context);
    // limitBoxes decides, from the tariffs in use, how many tariff boxes show and whether the
    // all-tariffs box does. For example, with a count of 3, boxes 1 to 3 show and 4 to 8 are
    // hidden.
    const LimitBoxes shown = limitBoxes(tariffsInUse(context.meter));
    for (int n = 0; n < 8; ++n) tariffBoxes_[static_cast<std::size_t>(n)]->setVisible(n < shown.tariffBoxes);
    allBox_->setVisible(shown.allBox);
    keepMeterDecimals(this, context.meter);
}

// This is 0 before prepare, so the all-tariffs loops then do nothing.
int LimitBoxesPage::tariffs() const { return context_ ? tariffsInUse(context_->meter) : 0; }

// --- "Лимиты по энергии"

EnergyLimitsPage::EnergyLimitsPage(QWidget* parent)
    : LimitBoxesPage(kEnergyLimitsPage, "EnergyLimitsPage", kEnergyLimitBoxes, parent) {
    for (int n = 1; n <= 8; ++n) {
        const EnergyRowNames& names = kEnergyRows[static_cast<std::size_t>(n - 1)];
        QGroupBox* box = tariffBox(n);
        Row& shown = rows_[static_cast<std::size_t>(n - 1)];
        shown.current = new visual::WrappingCheckBox(QStringLiteral("Текущие значения"), box);
        shown.current->setObjectName(QString::fromLatin1(names.currentBox));
        // The current value starts ticked; the initial one does not.
        shown.current->setChecked(true);
        shown.currentEdit = makeLimitEdit(box, names.currentEdit);
        shown.initial = new visual::WrappingCheckBox(QStringLiteral("Начальные на месяц"), box);
        shown.initial->setObjectName(QString::fromLatin1(names.initialBox));
        shown.initialEdit = makeLimitEdit(box, names.initialEdit);
        QPushButton* read = makeButton(box, names.read, QStringLiteral("Считать"));
        QPushButton* write = makeButton(box, names.write, QStringLiteral("Записать"));
        // Grid layout: the two ticks sit in row 0, the edits in row 1 each with its unit to its
        // right, and the buttons in row 2 under their columns.
        auto* layout = new QGridLayout(box);
        layout->addWidget(shown.current, 0, 0);
        layout->addWidget(shown.initial, 0, 2);
        layout->addWidget(shown.currentEdit, 1, 0);
        layout->addWidget(new QLabel(QStringLiteral("кВт*ч"), box), 1, 1);
        layout->addWidget(shown.initialEdit, 1, 2);
        layout->addWidget(new QLabel(QStringLiteral("кВт*ч"), box), 1, 3);
        layout->addWidget(read, 2, 0);
        layout->addWidget(write, 2, 2);
        // n is captured by value, so each box's buttons act on their own tariff.
        connect(read, &QPushButton::clicked, this, [this, n] { readTariff(n); });
        connect(write, &QPushButton::clicked, this, [this, n] { writeTariff(n); });
    }
    QPushButton* readAll = makeButton(allBox(), "Button91", QStringLiteral("Считать все"));
    QPushButton* writeAll = makeButton(allBox(), "WriteButton33", QStringLiteral("Записать все"));
    auto* layout = new QHBoxLayout(allBox());
    layout->addWidget(readAll);
    layout->addWidget(writeAll);
    connect(readAll, &QPushButton::clicked, this, [this] { button91Click(); });
    connect(writeAll, &QPushButton::clicked, this, [this] { writeButton33Click(); });
}

void EnergyLimitsPage::readTariff(int tariff) {
    if (!context_) return;
    const visual::OperationScope operation;
    const Row& shown = row(tariff);
    // Each ticked kind is read on its own, kind 2 into the current edit and any other kind into
    // the initial one. A failure in one kind does not stop the other.
    for (uint8_t kind : limitReadKinds(shown.current->isChecked(), shown.initial->isChecked())) {
        QLineEdit* edit = kind == 2 ? shown.currentEdit : shown.initialEdit;
        context_->progress(0);
        // The library call takes the tariff zero-based, so tariff 3 is sent as 2.
        auto* read = context_->device->find(nr::kReadLimEn);
        if (read == nullptr) return;
        double value = 0.0;
        // A failed read leaves its edit empty, never a 0 that a later write
        // would send as a limit.
        if (!context_->checkResult(read(static_cast<uint8_t>(tariff - 1), &value, kind))) {
            edit->clear();
            continue;
        }
        edit->setText(visual::energyText(value));
        context_->progress(100);
    }
}

// Needs a stored context, which the callers check. A refusal is shown with the tariff number
// prefixed, and nothing is sent. Returns Nothing when the plan has no writes, Written when each
// write succeeded, and Failed otherwise. For example, with both kinds ticked, a failed first write
// and a good second still give Failed.
EnergyLimitsPage::TariffWrite EnergyLimitsPage::writeLimits(int tariff) {
    const Row& shown = row(tariff);
    const LimitWritePlan plan = planLimitWrites({shown.current->isChecked(), shown.currentEdit->text(),
                                                 shown.initial->isChecked(), shown.initialEdit->text()},
                                                energyLimitRange(context_->meter));
    if (plan.refusal) {
        visual::showInputError(
            (QStringLiteral("Тариф %1: ").arg(tariff) + *plan.refusal).toUtf8().constData());
        return TariffWrite::Failed;
    }
    bool allWritten = true;
    for (const LimitWrite& write : plan.writes) {
        context_->progress(0);
        auto* send = context_->device->find(nr::kWriteLimEn);
        // A missing library function ends the tariff as Failed and skips any writes still left.
        if (send == nullptr) return TariffWrite::Failed;
        // A failed write does not stop the other write of the click.
        if (!context_->checkResult(send(static_cast<uint8_t>(tariff - 1), write.value, write.kind))) {
            allWritten = false;
            continue;
        }
        context_->progress(100);
        visual::showWriteSuccess();
    }
    if (plan.writes.empty()) return TariffWrite::Nothing;
    return allWritten ? TariffWrite::Written : TariffWrite::Failed;
}

void EnergyLimitsPage::writeTariff(int tariff) {
    if (!context_) return;
    const visual::OperationScope operation;
    // Here success is shown only when the tariff came back Written.
    if (writeLimits(tariff) != TariffWrite::Written) return;
    context_->progress(100);
    visual::showWriteSuccess();
}

void EnergyLimitsPage::button91Click() {
    // Each tariff's read is its own operation with its own progress; without a context tariffs()
    // is 0 and nothing is read.
    for (int n = 1; n <= tariffs(); ++n) readTariff(n);
}

void EnergyLimitsPage::writeButton33Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    // Every edit that would be sent is checked before the first write.
    for (int n = 1; n <= tariffs(); ++n) {
        const Row& shown = row(n);
        const LimitWritePlan plan = planLimitWrites({shown.current->isChecked(), shown.currentEdit->text(),
                                                     shown.initial->isChecked(), shown.initialEdit->text()},
                                                     energyLimitRange(context_->meter));
        // The first refused tariff is named, and the click ends before anything is sent.
        if (plan.refusal) {
            visual::showInputError((QStringLiteral("Тариф %1: ").arg(n) + *plan.refusal).toUtf8().constData());
            return;
        }
    }
    bool allWritten = true;
    // A failed tariff does not stop the tariffs after it, and each tariff that is written shows
    // its own success.
    for (int n = 1; n <= tariffs(); ++n) {
        // A tariff with neither box ticked writes nothing, and fails nothing.
        const TariffWrite written = writeLimits(n);
        if (written == TariffWrite::Failed) allWritten = false;
        if (written != TariffWrite::Written) continue;
        context_->progress(100);
        visual::showWriteSuccess();
    }
    // The closing progress and message come only when no tariff failed, which includes the case
    // where every tariff wrote nothing.
    if (!allWritten) return;
    context_->progress(100);
    visual::showWriteSuccess();
}

// --- "Лимиты по мощности"

PowerLimitsPage::PowerLimitsPage(QWidget* parent)
    : LimitBoxesPage(kPowerLimitsPage, "PowerLimitsPage", kPowerLimitBoxes, parent) {
    for (int n = 1; n <= 8; ++n) {
        const PowerRowNames& names = kPowerRows[static_cast<std::size_t>(n - 1)];
        QGroupBox* box = tariffBox(n);
        // Empty until a read fills it: a "0" there would read as the meter's limit.
        edits_[static_cast<std::size_t>(n - 1)] = makeLimitEdit(box, names.edit);
        QPushButton* read = makeButton(box, names.read, QStringLiteral("Считать"));
        QPushButton* write = makeButton(box, names.write, QStringLiteral("Записать"));
        // Row layout: the edit, its unit, then the read and write buttons.
        auto* layout = new QHBoxLayout(box);
        layout->addWidget(edit(n));
        layout->addWidget(new QLabel(QStringLiteral("кВт"), box));
        layout->addWidget(read);
        layout->addWidget(write);
        connect(read, &QPushButton::clicked, this, [this, n] { readTariff(n); });
        connect(write, &QPushButton::clicked, this, [this, n] { writeTariff(n); });
    }
    QPushButton* readAll = makeButton(allBox(), "Button126", QStringLiteral("Считать все"));
    QPushButton* writeAll = makeButton(allBox(), "WriteButton127", QStringLiteral("Записать все"));
    auto* layout = new QHBoxLayout(allBox());
    layout->addWidget(readAll);
    layout->addWidget(writeAll);
    connect(readAll, &QPushButton::clicked, this, [this] { button126Click(); });
    connect(writeAll, &QPushButton::clicked, this, [this] { writeButton127Click(); });
}

// Returns no value when the library lacks the function or the read fails; progress reaches 100
// only on success.
std::optional<double> PowerLimitsPage::readLimit(int tariff) {
    context_->progress(0);
    auto* read = context_->device->find(nr::kReadLimPwr);
    if (read == nullptr) return std::nullopt;
    double value = 0.0;
    if (!context_->checkResult(read(static_cast<uint8_t>(tariff - 1), &value))) return std::nullopt;
    context_->progress(100);
    return value;
}

// A failed write returns after the result check, so success is shown only for tariffs that were
// written.
void PowerLimitsPage::writeLimit(int tariff, double value) {
    context_->progress(0);
    auto* write = context_->device->find(nr::kWriteLimPwr);
    if (write == nullptr) return;
    if (!context_->checkResult(write(static_cast<uint8_t>(tariff - 1), value))) return;
    context_->progress(100);
    visual::showWriteSuccess();
}

namespace {
// A failed read empties the edit: "0" would be a limit a later write sends.
void showLimit(QLineEdit* edit, std::optional<double> value) {
    if (value) {
        edit->setText(visual::powerText(*value));
    } else {
        edit->clear();
    }
}
}  // namespace

void PowerLimitsPage::readTariff(int tariff) {
    if (!context_) return;
    const visual::OperationScope operation;
    showLimit(edit(tariff), readLimit(tariff));
}

void PowerLimitsPage::writeTariff(int tariff) {
    if (!context_) return;
    const visual::OperationScope operation;
    // limitValue parses the text and checks it against the meter's power range. Without a value,
    // its refusal text is shown and nothing is sent.
    const LimitValue value = limitValue(edit(tariff)->text(), powerLimitRange(context_->meter));
    if (!value.value) {
        visual::showInputError(value.refusal.toUtf8().constData());
        return;
    }
    writeLimit(tariff, *value.value);
}

void PowerLimitsPage::button126Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    std::vector<std::optional<double>> values;
    // All tariffs are read before any edit changes, and a failed read gives no value without
    // stopping the later tariffs. Each edit is then filled, or emptied where its read failed.
    for (int n = 1; n <= tariffs(); ++n) values.push_back(readLimit(n));
    for (int n = 1; n <= tariffs(); ++n) showLimit(edit(n), values[static_cast<std::size_t>(n - 1)]);
    context_->progress(100);
}

void PowerLimitsPage::writeButton127Click() {
    if (!context_) return;
    const visual::OperationScope operation;
    context_->progress(0);
    // Every value of the tariffs in use is checked before the first write;
    // an empty edit (nothing read or typed) names its tariff.
    std::vector<double> values;
    for (int n = 1; n <= tariffs(); ++n) {
        const LimitValue value = limitValue(edit(n)->text(), powerLimitRange(context_->meter));
        if (!value.value) {
            visual::showInputError((QStringLiteral("Тариф %1: ").arg(n) + value.refusal).toUtf8().constData());
            return;
        }
        values.push_back(*value.value);
    }
    // Writes run for every tariff in use, and a failure does not stop the next tariff. The closing
    // progress 100 follows either way.
    for (int n = 1; n <= tariffs(); ++n) writeLimit(n, values[static_cast<std::size_t>(n - 1)]);
    context_->progress(100);
}

}  // namespace varkell::nr_visual
