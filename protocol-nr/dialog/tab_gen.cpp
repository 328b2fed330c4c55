/*
 * Lays out the about page as a grid. A title runs across both columns, followed by version and
 * build rows. The build text is the preprocessor's date and time for this file.
 */
#include "protocol-nr/dialog/tab_gen.h"

#include <QGridLayout>
#include <QLabel>

namespace varkell::nr {
namespace {

QLabel* makeLabel(const char* name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

}  // namespace

CTabGen::CTabGen(QWidget* parent) : QWidget(parent) {
    auto* grid = new QGridLayout(this);
    grid->addWidget(makeLabel("1005", QString::fromUtf8("Библиотека протокола MeterNR"), this),
                    0, 0, 1, 2);
    grid->addWidget(makeLabel("1006", QString::fromUtf8("Версия:"), this), 1, 0);
    grid->addWidget(makeLabel("1008", QStringLiteral("1.0"), this), 1, 1);
    grid->addWidget(makeLabel("1007", QString::fromUtf8("Сборка:"), this), 2, 0);
    grid->addWidget(makeLabel("1009", QStringLiteral(__DATE__ "  " __TIME__), this), 2, 1);
    // The stretch in the empty fourth row keeps the labels at the top.
    grid->setRowStretch(3, 1);
}

}  // namespace varkell::nr
