#include "platform/shell/FileDialogs.h"

#include "platform/shell/ModalDialog.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QPointer>
#include <QRegularExpression>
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
