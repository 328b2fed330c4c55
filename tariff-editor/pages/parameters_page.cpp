/*
 * Shows the meter group as a radio group built from the meterGroups() captions. The code treats a
 * button id as its item index, so index i stands for group i+1. A click asks the Burnlet to change
 * the group, and a refusal puts the selection back.
 */
#include "tariff-editor/pages/parameters_page.h"

#include <QVBoxLayout>

#include "tariff-editor/burnlet.h"
#include "tariff-editor/meter_groups.h"

namespace varkell::tariff_editor {

namespace {

QStringList groupCaptions() {
    QStringList captions;
    for (const MeterGroup& group : meterGroups()) captions << QString::fromUtf8(group.caption);
    return captions;
}

}  // namespace

ParametersPage::ParametersPage(Burnlet& editor, QWidget* parent)
    : QWidget(parent),
      editor_(editor),
      radioGroup1_(new visual::RadioGroup(QStringLiteral("RadioGroup1"), QStringLiteral(" Тип счетчика "),
                                          groupCaptions(), this)) {
    setObjectName(QStringLiteral("ParametersPage"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(radioGroup1_);
    layout->addStretch();
    connect(radioGroup1_->buttons(), &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
    // The first selection comes from the editor's current group.
    showGroup(editor_.meterGroup());
}

void ParametersPage::showGroup(int group) { radioGroup1_->setItemIndex(group - 1); }

// A group the user declined to change to leaves the choice where it was.
void ParametersPage::choose(int index) {
    // The click has already moved the selection, so a refusal restores it. For example, with group
    // 2 active, a click on index 2 that the user declines leaves group 2 and selects index 1
    // again.
    if (!editor_.changeMeterGroup(index + 1)) showGroup(editor_.meterGroup());
}

}  // namespace varkell::tariff_editor
