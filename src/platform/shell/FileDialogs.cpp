#include "platform/shell/FileDialogs.h"

#include "platform/shell/ModalDialog.h"

#include <QEvent>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalBlocker>
#include <QTreeView>
#include <algorithm>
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

// The type the listing names for a file called `name`; the desktop's type database does not
// know bid files.
QString TypeName(const QMimeDatabase& mimes, const QString& name) {
    if (name.endsWith(QStringLiteral(".bid"), Qt::CaseInsensitive)) return QStringLiteral("입찰 파일");
    return mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).comment();
}

// A file's size as Korean desktops list it: whole kilobytes (rounded up) below a megabyte, then
// megabytes and gigabytes to one decimal.
QString SizeText(qint64 bytes) {
    const QLocale locale;
    constexpr qint64 kKilo = 1024, kMega = kKilo * 1024, kGiga = kMega * 1024;
    if (bytes < kMega) return locale.toString((bytes + kKilo - 1) / kKilo) + QStringLiteral(" KB");
    if (bytes < kGiga) return locale.toString(double(bytes) / kMega, 'f', 1) + QStringLiteral(" MB");
    return locale.toString(double(bytes) / kGiga, 'f', 1) + QStringLiteral(" GB");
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
        return TypeName(mimes_, info.fileName());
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
            if (!files_->isDir(source)) return SizeText(files_->size(source));
        }
        return QIdentityProxyModel::data(index, role);
    }

private:
    QFileSystemModel* files_;
};

// The detail list's size, type and date columns as wide as the longest texts they can hold (a
// date, a size, the types of the dialog's filters), the name column the room left or at least
// kNameLeast; the dialog grows (within its screen) where the list has not that room.
void FitListColumns(QFileDialog& dialog) {
    constexpr int kNameLeast = 240, kPadding = 24;
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || view->header()->count() < 4) return;
    const QFontMetrics metrics(view->font());
    const QLocale locale;
    int date = 0;
    for (int hour : {10, 22})  // the morning and the afternoon words differ in width
        date = std::max(date, metrics.horizontalAdvance(locale.toString(
                                  QDateTime(QDate(2088, 12, 28), QTime(hour, 58, 58)), QLocale::ShortFormat)));
    const int size = metrics.horizontalAdvance(SizeText(999LL * 1024 * 1024 + 1023 * 1024));
    QStringList types{QStringLiteral("파일 폴더"), QStringLiteral("입찰 파일")};
    const QMimeDatabase mimes;
    for (const QString& filter : dialog.nameFilters())
        for (const QString& pattern : FilterPatterns(filter))
            if (pattern.startsWith(QStringLiteral("*.")))
                types << TypeName(mimes, QStringLiteral("x") + pattern.mid(1));
    int type = 0;
    for (const QString& t : types) type = std::max(type, metrics.horizontalAdvance(t));
    const int widths[] = {size + kPadding, type + kPadding, date + kPadding};
    QHeaderView* header = view->header();
    int others = 0;
    for (int c = 1; c <= 3; ++c) {
        header->resizeSection(c, std::max(header->sectionSize(c), widths[c - 1]));
        others += header->sectionSize(c);
    }
    const int room = view->viewport()->width();
    if (room < kNameLeast + others) {
        int grow = kNameLeast + others - room;
        if (const QScreen* screen = dialog.screen())
            grow = std::min(grow, std::max(0, screen->availableGeometry().width() - dialog.frameGeometry().width()));
        dialog.resize(dialog.width() + grow, dialog.height());
    }
    header->resizeSection(0, std::max(kNameLeast, view->viewport()->width() - others));
}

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
        if (e->type() == QEvent::Show)
            if (auto* dialog = qobject_cast<QFileDialog*>(target)) FitListColumns(*dialog);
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
