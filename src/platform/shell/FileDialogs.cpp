#include "platform/shell/FileDialogs.h"

#include "platform/shell/ModalDialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <utility>

namespace tv::shell {

namespace {

FileHandler& Handler() {
    static FileHandler handler;
    return handler;
}

// Qt's listing keeps the patterns it read from the filter's text; ours replace them.
void ApplyPatterns(QFileDialog& dialog) {
    auto* model = dialog.findChild<QFileSystemModel*>();
    if (!model) return;
    const QStringList patterns = FilterPatterns(dialog.selectedNameFilter());
    model->setNameFilters(patterns.isEmpty() ? QStringList{QStringLiteral("*")} : patterns);
}

// Icons and type names of the listing by the file's name alone. Qt's own provider reads a file
// whose name says nothing of its type, and closing what it read drops every lock the program
// holds on that file (POSIX locks belong to the process and the file, not to a descriptor): a
// database open beside it would lose its locks to a mere listing of its folder.
class NameTypedIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override {
        if (!info.isFile()) return QFileIconProvider::icon(info);
        const QMimeType type = mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
        return QIcon::fromTheme(type.iconName(), QFileIconProvider::icon(QFileIconProvider::File));
    }
    QString type(const QFileInfo& info) const override {
        if (info.isDir()) return QStringLiteral("파일 폴더");  // Qt's own name stays English
        if (!info.isFile()) return QFileIconProvider::type(info);
        return mimes_.mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
    }

private:
    QMimeDatabase mimes_;
};

// The listing's sizes and dates in the program's locale (QLocale()), where Qt's own listing takes
// the system's.
class LocalListing : public QIdentityProxyModel {
public:
    LocalListing(QFileSystemModel& model, QObject* parent) : QIdentityProxyModel(parent), files_(&model) {
        setSourceModel(&model);
    }
    QVariant data(const QModelIndex& index, int role) const override {
        enum { kSize = 1, kDate = 3 };
        if (role == Qt::DisplayRole && index.isValid() && (index.column() == kSize || index.column() == kDate)) {
            const QModelIndex source = mapToSource(index);
            if (index.column() == kDate) return QLocale().toString(files_->lastModified(source), QLocale::ShortFormat);
            if (!files_->isDir(source)) return QLocale().formattedDataSize(files_->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    QFileSystemModel* files_;
};

// Lives with its dialog: gives the listing its icons, its sizes and dates in the program's
// locale, and lets the listing follow its folder's changes only while the dialog is shown, so
// that a dialog kept hidden watches no folder. Shown again, the dialog reads its folder anew.
class ListingKeeper : public QObject {
public:
    ListingKeeper(QFileDialog& dialog, QFileSystemModel& model) : QObject(&dialog), model_(&model) {
        setObjectName(Name());
        dialog.setIconProvider(&icons_);
        dialog.setProxyModel(new LocalListing(model, &dialog));
        model.setOption(QFileSystemModel::DontWatchForChanges, !dialog.isVisible());
        dialog.installEventFilter(this);
    }

    static QString Name() { return QStringLiteral("tvListingKeeper"); }

    bool eventFilter(QObject* target, QEvent* e) override {
        // The dialog is the parent; it is compared as an object, since it also sends events while
        // it is being destroyed, when it is no longer a file dialog.
        if (target != parent() || !model_) return false;
        if (e->type() == QEvent::Hide) {
            model_->setOption(QFileSystemModel::DontWatchForChanges, true);
        } else if (e->type() == QEvent::Show && model_->testOption(QFileSystemModel::DontWatchForChanges)) {
            model_->setOption(QFileSystemModel::DontWatchForChanges, false);
            // A folder that is the root again is read anew (and watched); the step away is not
            // told to the dialog, so that its history stays as it was.
            const QString folder = model_->rootPath();
            {
                const QSignalBlocker quiet(model_);
                model_->setRootPath(QString());
            }
            if (auto* dialog = qobject_cast<QFileDialog*>(target)) dialog->setDirectory(folder);
        }
        return false;
    }

private:
    QPointer<QFileSystemModel> model_;
    NameTypedIcons icons_;
};

}  // namespace

QStringList FilterPatterns(const QString& filter) {
    QString text = filter.trimmed();
    const qsizetype open = text.lastIndexOf(u'(');
    if (open >= 0 && text.endsWith(u')')) text = text.mid(open + 1, text.size() - open - 2);
    static const QRegularExpression separators(QStringLiteral("[\\s;]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

void PrepareFileDialog(QFileDialog& dialog, const FileRequest& request) {
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (auto* model = dialog.findChild<QFileSystemModel*>();
        model && !dialog.findChild<QObject*>(ListingKeeper::Name(), Qt::FindDirectChildrenOnly))
        new ListingKeeper(dialog, *model);
    if (!request.title.isEmpty()) dialog.setWindowTitle(request.title);
    if (!request.folder.isEmpty()) dialog.setDirectory(request.folder);
    switch (request.mode) {
        case FileMode::Open:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFile);
            break;
        case FileMode::OpenSeveral:
            dialog.setAcceptMode(QFileDialog::AcceptOpen);
            dialog.setFileMode(QFileDialog::ExistingFiles);
            break;
        case FileMode::Save:
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setFileMode(QFileDialog::AnyFile);
            dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
            break;
    }
    if (!request.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setNameFilters(request.filters);
    ApplyPatterns(dialog);
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [d = &dialog] { ApplyPatterns(*d); });
    if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
}

QStringList AskFiles(const FileRequest& request) {
    if (Handler())
        if (std::optional<QStringList> files = Handler()(request)) return *std::move(files);
    if (request.kept) {
        const QPointer<QFileDialog> kept = request.kept;
        const int result = RunModal(*kept);
        return kept && result == QDialog::Accepted ? kept->selectedFiles() : QStringList{};
    }
    // On the heap: the parent may take the dialog with it while it runs.
    QPointer<QFileDialog> dialog = new QFileDialog(request.parent);
    PrepareFileDialog(*dialog, request);
    const int result = RunModal(*dialog);
    if (!dialog) return {};
    const QStringList files = result == QDialog::Accepted ? dialog->selectedFiles() : QStringList{};
    delete dialog;
    return files;
}

QString AskFile(const FileRequest& request) { return AskFiles(request).value(0); }

FileHandler SetFileHandler(FileHandler handler) { return std::exchange(Handler(), std::move(handler)); }

}  // namespace tv::shell
