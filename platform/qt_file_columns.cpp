#include "platform/qt_file_columns.h"

#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>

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

}  // namespace varkell::platform
