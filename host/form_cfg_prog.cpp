/*
 * The program settings dialog holds a splash-screen switch and a checkable list of device
 * libraries. It edits the caller's DeviceRow vector by reference, so refreshRows must run once the
 * rows are filled, and each check change goes straight into the rows. OK also writes all marks
 * into the settings file through writeMarks and saveMarks. fitColumns sizes the list to its texts
 * after each refill and again when the dialog is shown.
 */
#include "host/form_cfg_prog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "host/config_file.h"
#include "host/messages.h"
#include "platform/ini_file.h"
#include "platform/qt_text.h"

namespace varkell::host {

// rows_ is a reference, so the host's vector must outlive the dialog, and after any change to its
// length refreshRows is needed to keep list positions matching row indices.
TFormCFGProg::TFormCFGProg(std::vector<DeviceRow>& rows, std::string configPath, QWidget* parent)
    : QDialog(parent), rows_(rows), configPath_(std::move(configPath)) {
    setObjectName(QStringLiteral("FormCFGProg"));
    setWindowTitle(QStringLiteral("Настройки программы"));
    pages_ = new QTabWidget(this);

    auto* programPage = new QWidget;
    auto* programLayout = new QVBoxLayout(programPage);
    splashBox_ = new QCheckBox(QStringLiteral("Отключить стартовое окно"), programPage);
    splashBox_->setObjectName(QStringLiteral("CheckBox1"));
    programLayout->addWidget(splashBox_);
    programLayout->addStretch();
    pages_->addTab(programPage, QStringLiteral("Программа"));

    auto* libraryPage = new QWidget;
    auto* libraryLayout = new QVBoxLayout(libraryPage);
    list_ = new QTreeWidget(libraryPage);
    list_->setObjectName(QStringLiteral("RzListView1"));
    list_->setColumnCount(3);
    list_->setHeaderLabels({QStringLiteral("Название"), QStringLiteral("Файл"),
                            QStringLiteral("Версия")});
    list_->headerItem()->setToolTip(
        2, QStringLiteral("Библиотеки Linux не несут номера версии: показана дата изменения файла"));
    list_->setRootIsDecorated(false);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setStyleSheet(QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"));
    list_->header()->setStretchLastSection(true);
    libraryLayout->addWidget(list_);
    pages_->addTab(libraryPage, QStringLiteral("Библиотеки"));

    markAllButton_ = new QPushButton(QStringLiteral("Отметить все"), this);
    markAllButton_->setObjectName(QStringLiteral("Button3"));
    auto* ok = new QPushButton(QStringLiteral("ОК"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Отмена"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(markAllButton_);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons);

    // The button shows only on tab index 1, the library page, which is the second tab added.
    markAllButton_->setVisible(false);
    connect(pages_, &QTabWidget::currentChanged, this,
            [this](int page) { markAllButton_->setVisible(page == 1); });
    connect(markAllButton_, &QPushButton::clicked, this, &TFormCFGProg::markAll);
    connect(ok, &QPushButton::clicked, this, [this] {
        writeMarks();
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // refreshRows sets check states while it fills the list, and that emits itemChanged; the
        // flag stops those signals from writing back into rows_.
        if (filling_) return;
        // An item's position equals its rows_ index because refreshRows adds one item per row in
        // order. Changes land in rows_ at once, so Cancel does not undo them.
        const int row = list_->indexOfTopLevelItem(item);
        if (row >= 0 && static_cast<std::size_t>(row) < rows_.size())
            rows_[static_cast<std::size_t>(row)].checked = item->checkState(0) == Qt::Checked;
    });
}

void TFormCFGProg::refreshRows() {
    filling_ = true;
    list_->clear();
    for (const DeviceRow& row : rows_) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, platform::fromCp1251(row.caption));
        item->setText(1, platform::fromCp1251(row.deviceFile));
        item->setText(2, platform::fromCp1251(row.version));
        // ItemIsEditable is absent, so the check box is the only thing the user can change.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(0, row.checked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    fitColumns();
}

void TFormCFGProg::fitColumns() {
    // Whole names, file names and versions: the columns as wide as their
    // texts, and the list as wide as its columns, so that none of them hides
    // behind a scroll bar; on a screen too narrow for that, the list scrolls.
    const QAbstractItemView* view = list_;  // the column hint is public there
    int columns = 0;
    for (int column = 0; column < list_->columnCount(); ++column) {
        list_->resizeColumnToContents(column);
        // Each column gets either its widest cell or its header text, whichever needs more, so a
        // short column still shows its title.
        columns += std::max(view->sizeHintForColumn(column), list_->header()->sectionSizeHint(column));
    }
    // This adds room for the frame on both sides, a vertical scroll bar and 4 spare pixels: with
    // columns totalling 300, a frame of 1 and a bar of 16, the list wants 300 + 2 + 16 + 4 = 322.
    const int chrome = 2 * list_->frameWidth() + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_) + 4;
    int wanted = columns + chrome;
    // The width is capped at 90 per cent of the screen's free width; past that the list scrolls.
    if (const QScreen* shownOn = screen()) wanted = std::min(wanted, shownOn->availableGeometry().width() * 9 / 10);
    // The list is never narrower than 36 'M' widths, even with short texts or a small screen cap.
    list_->setMinimumWidth(std::max(wanted, list_->fontMetrics().horizontalAdvance(QLatin1Char('M')) * 36));
}

void TFormCFGProg::showEvent(QShowEvent* event) {
    // The style and the fonts are final once the dialog shows.
    fitColumns();
    QDialog::showEvent(event);
}

bool TFormCFGProg::splashOff() const { return splashBox_->isChecked(); }
void TFormCFGProg::setSplashOff(bool off) { splashBox_->setChecked(off); }

void TFormCFGProg::markAll() {
    if (list_->topLevelItemCount() == 0) return;
    // The toggle goes by the first item: if it is unchecked, all items become checked, otherwise
    // all become unchecked. Each setCheckState fires itemChanged with filling_ false, so rows_
    // follows.
    const bool mark = list_->topLevelItem(0)->checkState(0) != Qt::Checked;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        list_->topLevelItem(i)->setCheckState(0, mark ? Qt::Checked : Qt::Unchecked);
}

void TFormCFGProg::writeMarks() {
    // No settings file this session (the user heard why at start): the marks
    // last for the session, and no message names an empty file.
    if (configPath_.empty()) return;
    // The file is loaded first, so every other setting in it is kept and only what writeDllCheck
    // writes changes.
    platform::IniFile ini;
    std::string error;
    // A file that cannot be read is left alone, not replaced by the marks
    // alone; either failure is told, as at exit.
    if (!ini.loadPrivate(configPath_, &error) || !saveMarks(ini, &error))
        showHostMessage(kCaptionError, configNotSavedText(configPath_, error), VarkellIconError);
}

bool TFormCFGProg::saveMarks(platform::IniFile& ini, std::string* error) const {
    // Every row is written, checked or not, and then the whole file is saved once.
    for (const DeviceRow& row : rows_) writeDllCheck(ini, row.deviceFile, row.checked);
    return ini.save(configPath_, error);
}

}  // namespace varkell::host
