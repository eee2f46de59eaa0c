#pragma once
// The program's file dialogs: every open and save dialog is set up and run here.
//
// A filter is "description (pattern pattern)" or "description(pattern;pattern)". Qt takes the
// text in the parentheses for patterns only when it is plain ASCII; here the patterns of the
// chosen filter are applied to the dialog's listing whatever they hold, so "입찰내역_*.xlsx"
// lists the files it names. The dialogs are Qt's own (not the desktop's), where that holds.
// Their listing types files by name alone (it never opens one: closing it would drop the
// program's locks on a database in the folder) and follows no folder while the dialog is hidden.
// Every file question of the program goes through AskFiles, so tests replace one handler to read
// and answer them.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QFileDialog;
class QWidget;

namespace tv::shell {

enum class FileMode { Open, OpenSeveral, Save };

struct FileRequest {
    QWidget* parent = nullptr;
    FileMode mode = FileMode::Open;
    QString title;                 // empty: the dialog's default
    QString folder;                // empty: the current folder
    QStringList filters;           // the first is chosen
    QString fileName;              // the proposed name, empty when none
    QString defaultSuffix;         // added to a name typed without one
    bool confirmOverwrite = true;  // save: ask before replacing a file
    QFileDialog* kept = nullptr;   // a dialog the caller keeps (set up with PrepareFileDialog), run as it stands
};

// Answers the chosen files in place of the dialog, or nothing to let it run.
using FileHandler = std::function<std::optional<QStringList>(const FileRequest&)>;

// The patterns of one filter: the text in its last parentheses (or the whole text without
// them), split at blanks and ';'.
QStringList FilterPatterns(const QString& filter);

// Sets `dialog` up for `request`; it then lists what the chosen filter's patterns name, also
// after the user chooses another filter. For a dialog the caller keeps and runs itself.
void PrepareFileDialog(QFileDialog& dialog, const FileRequest& request);

// Runs the dialog modally (or hands the request to the installed handler); the chosen files,
// empty when cancelled or when the dialog went with its parent meanwhile.
QStringList AskFiles(const FileRequest& request);
// The first chosen file; empty when cancelled.
QString AskFile(const FileRequest& request);

// Installs a handler asked before each dialog (tests); answers the one it replaces.
FileHandler SetFileHandler(FileHandler handler);

}  // namespace tv::shell
