#include "platform/qt_file_columns.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace varkell::platform {
namespace {

// The columns of QFileSystemModel.
enum Column { kName = 0, kSize = 1, kType = 2, kDate = 3 };

// Types and icons are found by the name alone: Qt would read each file's
// start to tell its type, and a file whose read never ends (a pipe nobody
// writes) would freeze the dialog, and the program, for good.
class ProgramLocaleTypes final : public QFileIconProvider {
public:
    QString type(const QFileInfo& info) const override {
        if (info.isDir() && !info.isRoot()) return QStringLiteral("Папка");
        if (info.isRoot()) return QStringLiteral("Диск");
        return mimeByName(info).comment();
    }

    QIcon icon(const QFileInfo& info) const override {
        if (info.isDir() || info.isRoot()) return QFileIconProvider::icon(info);
        const QIcon themed = QIcon::fromTheme(mimeByName(info).iconName());
        return themed.isNull() ? QFileIconProvider::icon(QAbstractFileIconProvider::File) : themed;
    }

    using QFileIconProvider::icon;

private:
    static QMimeType mimeByName(const QFileInfo& info) {
        return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    }
};

// Sizes and dates as the program's locale writes them; the dialog's model
// would take the system's.
class ProgramLocaleColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (files == nullptr || role != Qt::DisplayRole || !index.isValid()) {
            return QIdentityProxyModel::data(index, role);
        }
        const QModelIndex source = mapToSource(index);
        if (index.column() == kDate) {
            return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
        }
        if (index.column() == kSize && !files->isDir(source)) {
            return QLocale().formattedDataSize(files->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }
};

}  // namespace

void showColumnsInProgramLocale(QFileDialog& dialog) {
    // The dialog does not own its icon provider, and the thread that reads
    // its folders may still ask it while the dialog goes away: one provider,
    // which holds nothing, serves every dialog for the whole run.
    static auto* const types = new ProgramLocaleTypes;
    dialog.setIconProvider(types);
    dialog.setProxyModel(new ProgramLocaleColumns(&dialog));
}

namespace {

// Each detail column as wide as its widest value among the rows shown and
// its title; never narrower than it is, so a column the user widened stays.
// Then the dialog grows, as far as the screen allows, until the columns fit
// beside the names without scrolling sideways; on a screen too narrow for
// that the names give up the rest, down to `narrowestNames` (a long name is
// shown shortened in the middle, and whole once chosen).
constexpr int kNarrowestNamesPercent = 60;

void fitDetailColumns(QFileDialog& dialog, QTreeView& view, int narrowestNames) {
    QHeaderView* header = view.header();
    for (const int column : {kSize, kType, kDate}) {
        if (header->isSectionHidden(column)) continue;
        const int wanted =
            std::max(static_cast<QAbstractItemView&>(view).sizeHintForColumn(column), header->sectionSizeHint(column));
        if (header->sectionSize(column) < wanted) header->resizeSection(column, wanted);
    }
    int missing = header->length() - view.viewport()->width();
    if (missing <= 0) return;
    if (const QScreen* screen = dialog.screen() != nullptr ? dialog.screen() : QGuiApplication::primaryScreen()) {
        const int frame = dialog.frameGeometry().width() - dialog.width();
        const int widest = screen->availableGeometry().width() - frame;
        const int width = std::max(dialog.width(), std::min(dialog.width() + missing, widest));
        // The view takes what the dialog gains once its layout runs.
        missing -= width - dialog.width();
        dialog.resize(width, dialog.height());
    }
    if (missing <= 0) return;
    const int names = header->sectionSize(kName);
    if (names > narrowestNames) header->resizeSection(kName, std::max(names - missing, narrowestNames));
}

}  // namespace

void showColumnsWhole(QFileDialog& dialog) {
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (view == nullptr || view->model() == nullptr) return;
    // Rows and their details come from the folder-reading thread in bursts:
    // the columns are fitted once a burst has been shown.
    auto* fit = new QTimer(view);
    fit->setSingleShot(true);
    fit->setInterval(0);
    const int narrowestNames = view->header()->sectionSize(kName) * kNarrowestNamesPercent / 100;
    QObject::connect(fit, &QTimer::timeout, view,
                     [&dialog, view, narrowestNames] { fitDetailColumns(dialog, *view, narrowestNames); });
    QAbstractItemModel* model = view->model();
    const auto refit = [fit] { fit->start(); };
    QObject::connect(model, &QAbstractItemModel::rowsInserted, fit, refit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, fit, refit);
    QObject::connect(model, &QAbstractItemModel::layoutChanged, fit, refit);
    QObject::connect(model, &QAbstractItemModel::modelReset, fit, refit);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, fit, refit);
    fit->start();
}

}  // namespace varkell::platform
