// The program's file dialogs, run for real (Qt's own dialog, offscreen) on a folder of real
// files: what each filter lists, what is answered, and a dialog that goes with its parent.
#include "Waits.h"
#include "platform/shell/FileDialogs.h"

#include "ExternalTools.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <set>
#include <vector>

using namespace tv::shell;

namespace {

// Creates empty files with Hangul prefixes and mixed-case suffixes, plus one subfolder, in a
// temporary folder removed with the object. The filter cases below are chosen against these names.
class Folder {
public:
    Folder() {
        for (const char* name : {"부대입찰내역_갑.xlsx", "부대입찰내역_을.xls", "입찰내역_본관.xlsx",
                                 "입찰내역_별관.xls", "대안입찰내역_1.TXT", "대안입찰내역_2.txt", "photo.JPG",
                                 "scan.gif", "notes.txt", "large.bid", "old.BID", "report.pdf"}) {
            QFile f(dir.filePath(QString::fromUtf8(name)));
            f.open(QIODevice::WriteOnly);
        }
        QDir(dir.path()).mkdir(QStringLiteral("하위"));
    }
    QTemporaryDir dir;
};

// Turns UTF-8 literals into a set, so listings compare regardless of order.
std::set<QString> Names(std::initializer_list<const char*> names) {
    std::set<QString> out;
    for (const char* n : names) out.insert(QString::fromUtf8(n));
    return out;
}

// The files (not folders) the dialog's list shows now.
std::set<QString> ListedFiles(QFileDialog& dialog) {
    std::set<QString> out;
    // "listView" is the object name of the list inside Qt's own file dialog. Without it, or
    // without its model, the answer is empty.
    auto* view = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!view || !view->model()) return out;
    const QAbstractItemModel* model = view->model();
    // Only rows under the view's root, the folder shown, are read. FilePathRole gives each row's
    // path, and isFile drops the subfolder.
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
        const QModelIndex i = model->index(r, 0, view->rootIndex());
        if (QFileInfo(model->data(i, QFileSystemModel::FilePathRole).toString()).isFile())
            out.insert(i.data().toString());
    }
    return out;
}

// Waits (the listing is read in the background) until the list shows `expected`; answers what it shows.
std::set<QString> WaitForListing(QFileDialog& dialog, const std::set<QString>& expected) {
    (void)tv::test::WaitFor([&] { return ListedFiles(dialog) == expected; });
    // The wait's result is ignored. On a timeout the listing at that moment is answered, and the
    // caller's comparison shows the difference.
    return ListedFiles(dialog);
}

// Runs `act` on the dialog once it is up.
void WhenShown(std::function<void(QFileDialog&)> act) {
    // The zero-delay timer runs once the caller's dialog has entered its modal loop. It then polls
    // until the active modal widget is a file dialog.
    QTimer::singleShot(0, [act] {
        (void)tv::test::WaitFor(
            [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; });
        // Held as a QPointer because act may destroy the dialog. The dialog is rejected only if it
        // still exists and is visible, which ends the caller's AskFiles or AskFile.
        QPointer<QFileDialog> dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return ADD_FAILURE() << "no file dialog came up";
        act(*dialog);
        if (dialog && dialog->isVisible()) dialog->reject();
    });
}

struct ListingCase {
    const char* label;
    FileMode mode;
    const char* filter;
    std::set<QString> listed;
};

class FileDialogListing : public ::testing::TestWithParam<ListingCase> {};

}  // namespace

TEST_P(FileDialogListing, ListsWhatThePatternsName) {
    const ListingCase& c = GetParam();
    Folder folder;
    std::set<QString> listed;
    // The dialog is rejected after the listing is read, so AskFiles answers nothing.
    WhenShown([&](QFileDialog& d) { listed = WaitForListing(d, c.listed); });
    EXPECT_TRUE(
        AskFiles({.mode = c.mode, .folder = folder.dir.path(), .filters = {QString::fromUtf8(c.filter)}}).isEmpty());
    EXPECT_EQ(listed, c.listed);
}

// Prefixes must match from the start of the name: "입찰내역_*.xlsx" lists 입찰내역_본관.xlsx but not
// 부대입찰내역_갑.xlsx. Semicolon-separated patterns work without blanks, and "*.jpg" there lists
// photo.JPG.
INSTANTIATE_TEST_SUITE_P(
    Filters, FileDialogListing,
    ::testing::Values(
        ListingCase{"HangulPrefixOpen", FileMode::Open, "부대입찰 엑셀 파일 (부대입찰내역_*.xlsx 부대입찰내역_*.xls)",
                    Names({"부대입찰내역_갑.xlsx", "부대입찰내역_을.xls"})},
        ListingCase{"HangulPrefixSave", FileMode::Save, "입찰내역 Excel 파일 (입찰내역_*.xlsx)",
                    Names({"입찰내역_본관.xlsx"})},
        ListingCase{"HangulPrefixEitherCase", FileMode::Open,
                    "대안입찰 Text 파일 (대안입찰내역_*.txt 대안입찰내역_*.TXT)",
                    Names({"대안입찰내역_1.TXT", "대안입찰내역_2.txt"})},
        ListingCase{"SemicolonsWithoutBlank", FileMode::OpenSeveral, "JPEG파일 또는 GIF파일만 가능(*.jpg;*.gif)",
                    Names({"photo.JPG", "scan.gif"})},
        ListingCase{"PlainAscii", FileMode::Open, "Bid Data (*.bid *.BID)", Names({"large.bid", "old.BID"})}),
    [](const auto& info) { return std::string(info.param.label); });

// The listing names folders and bid files and writes dates in the program's locale, not the
// system's, and sizes in kilobytes and megabytes as Korean desktops list them.
TEST(FileDialogs, ListingSpeaksTheProgramsLocale) {
    // The default locale is set to Korean for the dialog, and the previous one is restored once
    // the dialog has closed.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    Folder folder;
    {
        QFile f(folder.dir.filePath(QStringLiteral("report.pdf")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 3000 bytes are expected to show as "3 KB"; the empty large.bid as "0 KB".
        f.write(QByteArray(3000, 'x'));
    }
    const QFileInfo file(folder.dir.filePath(QStringLiteral("report.pdf")));
    QStringList folderRow, fileRow, bidRow;
    WhenShown([&](QFileDialog& d) {
        auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel* model = view->model();
        // Gathers the display text of every column of the row named name in the shown folder. The
        // result is empty while that row is not listed.
        const auto row = [&](const QString& name) {
            QStringList texts;
            for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
                if (model->index(r, 0, view->rootIndex()).data().toString() != name) continue;
                for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
                    texts << model->index(r, c, view->rootIndex()).data().toString();
            }
            return texts;
        };
        (void)tv::test::WaitFor(
            [&] { return !row(QStringLiteral("하위")).isEmpty() && !row(file.fileName()).isEmpty(); });
        folderRow = row(QStringLiteral("하위"));
        fileRow = row(file.fileName());
        bidRow = row(QStringLiteral("large.bid"));
    });
    AskFiles({.mode = FileMode::Open, .folder = folder.dir.path(), .filters = {QStringLiteral("All (*)")}});
    QLocale::setDefault(previous);
    const QLocale korean(QLocale::Korean, QLocale::SouthKorea);
    // Four columns are read: name, then size, type and date.
    ASSERT_EQ(folderRow.size(), 4);
    EXPECT_EQ(folderRow[2], QStringLiteral("파일 폴더"));
    ASSERT_EQ(fileRow.size(), 4);
    EXPECT_EQ(fileRow[1], QStringLiteral("3 KB"));
    // The date is formatted with an explicit Korean locale, because the default locale has already
    // been restored here.
    EXPECT_EQ(fileRow[3], korean.toString(file.lastModified(), QLocale::ShortFormat));
    ASSERT_EQ(bidRow.size(), 4);
    EXPECT_EQ(bidRow[1], QStringLiteral("0 KB"));
    EXPECT_EQ(bidRow[2], QStringLiteral("입찰 파일"));
}

// The dialog opens wide enough to show every size, type and date of its list whole, with room
// for the names.
TEST(FileDialogs, TheListShowsEveryColumnWhole) {
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    Folder folder;
    {
        QFile f(folder.dir.filePath(QStringLiteral("large.bid")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 123 MB plus 5 bytes gives the size column a long megabyte value that must still fit.
        f.resize(123LL * 1024 * 1024 + 5);
    }
    int files = 0;
    WhenShown([&](QFileDialog& d) {
        auto* view = d.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel* model = view->model();
        (void)tv::test::WaitFor([&] { return model->rowCount(view->rootIndex()) >= 3; });
        const QFontMetrics metrics(view->font());
        EXPECT_GE(view->header()->sectionSize(0), 200);
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r, ++files)
            for (int c = 1; c < 4; ++c) {
                const QString text = model->index(r, c, view->rootIndex()).data().toString();
                // Each size, type and date text, plus 12 pixels of margin, must fit within its
                // column.
                EXPECT_LE(metrics.horizontalAdvance(text) + 12, view->header()->sectionSize(c)) << text.toStdString();
            }
        int shown = 0;
        for (int c = 0; c < 4; ++c) shown += view->header()->sectionSize(c);
        // The four columns together must fit inside the viewport.
        EXPECT_LE(shown, view->viewport()->width());
    });
    AskFiles({.mode = FileMode::Open,
              .folder = folder.dir.path(),
              .filters = {QStringLiteral("Bid Data (*.bid *.BID)"), QStringLiteral("Excel (*.xlsx *.xls)")}});
    QLocale::setDefault(previous);
    // A row count of three or more shows the callback reached every row check.
    EXPECT_GE(files, 3);
}

TEST(FileDialogs, AnotherFilterChosenListsItsPatterns) {
    Folder folder;
    std::set<QString> first, second;
    WhenShown([&](QFileDialog& d) {
        first = WaitForListing(d, Names({"입찰내역_본관.xlsx", "입찰내역_별관.xls"}));
        auto* types = d.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        ASSERT_NE(types, nullptr);
        types->setFocus();
        // Down in the focused type box chooses the second filter, PDF, and the listing must change
        // to match it.
        QTest::keyClick(types, Qt::Key_Down);
        second = WaitForListing(d, Names({"report.pdf"}));
    });
    (void)AskFile({.folder = folder.dir.path(),
                   .filters = {QStringLiteral("입찰내역 Excel 파일 (입찰내역_*.xlsx 입찰내역_*.xls)"),
                               QStringLiteral("PDF (*.pdf)")}});
    EXPECT_EQ(first, Names({"입찰내역_본관.xlsx", "입찰내역_별관.xls"}));
    EXPECT_EQ(second, Names({"report.pdf"}));
}

TEST(FileDialogs, AnswersTheChosenFileAndAddsTheSuffixToATypedName) {
    Folder folder;
    WhenShown([&](QFileDialog& d) {
        // The listing is awaited so the row can be found and made current before accepting.
        WaitForListing(d, Names({"부대입찰내역_갑.xlsx", "부대입찰내역_을.xls"}));
        auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
        const QAbstractItemModel* model = view->model();
        for (int r = 0; r < model->rowCount(view->rootIndex()); ++r)
            if (model->index(r, 0, view->rootIndex()).data().toString() == QStringLiteral("부대입찰내역_을.xls"))
                view->setCurrentIndex(model->index(r, 0, view->rootIndex()));
        // The dialog is accepted through its accept method, so the answer is the current file,
        // given as a full path.
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_EQ(AskFile({.folder = folder.dir.path(),
                       .filters = {QStringLiteral("부대입찰 엑셀 파일 (부대입찰내역_*.xlsx 부대입찰내역_*.xls)")}}),
              folder.dir.filePath(QStringLiteral("부대입찰내역_을.xls")));

    WhenShown([&](QFileDialog& d) {
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // In Save mode the name box starts with fileName.
        EXPECT_EQ(name->text(), QStringLiteral("부대입찰내역_새공사"));
        QMetaObject::invokeMethod(&d, "accept");
    });
    // The typed name has no suffix, so defaultSuffix adds ".xlsx" to the answered path.
    EXPECT_EQ(AskFile({.mode = FileMode::Save,
                       .folder = folder.dir.path(),
                       .filters = {QStringLiteral("부대입찰내역 엑셀 파일 (부대입찰내역_*.xlsx)")},
                       .fileName = QStringLiteral("부대입찰내역_새공사"),
                       .defaultSuffix = QStringLiteral("xlsx")}),
              folder.dir.filePath(QStringLiteral("부대입찰내역_새공사.xlsx")));
}

TEST(FileDialogs, ADialogThatGoesWithItsParentAnswersNothing) {
    Folder folder;
    auto* parent = new QWidget;
    parent->show();
    // Deleting the parent while the dialog is up must make AskFiles answer empty. The QPointer in
    // WhenShown then skips the reject.
    WhenShown([&](QFileDialog&) { delete parent; });
    EXPECT_TRUE(AskFiles({.parent = parent, .folder = folder.dir.path(), .filters = {QStringLiteral("PDF (*.pdf)")}})
                    .isEmpty());
}

// An installed handler answers in place of the dialog (no dialog comes up); when it answers
// nothing the dialog runs, also a dialog the caller keeps.
TEST(FileDialogs, TheHandlerAnswersInPlaceOfTheDialogOrLetsItRun) {
    Folder folder;
    std::vector<FileRequest> asked;
    std::optional<QStringList> answer = QStringList{folder.dir.filePath(QStringLiteral("입찰내역_본관.xlsx"))};
    // The handler answers with answer each time and records each request. SetFileHandler returns
    // the previous handler, which is put back at the end.
    FileHandler previous = SetFileHandler([&](const FileRequest& r) {
        asked.push_back(r);
        return answer;
    });
    const FileRequest request{.mode = FileMode::Save,
                              .folder = folder.dir.path(),
                              .filters = {QStringLiteral("PDF (*.pdf)")},
                              .fileName = QStringLiteral("보고서")};
    EXPECT_EQ(AskFile(request), folder.dir.filePath(QStringLiteral("입찰내역_본관.xlsx")));
    // A handler that returns a value answers without any dialog, so no modal widget is active.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].mode, FileMode::Save);
    EXPECT_EQ(asked[0].fileName, QStringLiteral("보고서"));

    // With no value from the handler, the dialog runs.
    answer = std::nullopt;
    QFileDialog kept;
    // PrepareFileDialog sets up the kept dialog. Passing it as kept makes AskFile run that dialog,
    // so WhenShown must receive the same object.
    PrepareFileDialog(kept, {.folder = folder.dir.path(), .filters = {QStringLiteral("PDF (*.pdf)")}});
    WhenShown([&](QFileDialog& d) {
        EXPECT_EQ(&d, &kept);
        EXPECT_EQ(WaitForListing(d, Names({"report.pdf"})), Names({"report.pdf"}));
        auto* view = d.findChild<QListView*>(QStringLiteral("listView"));
        view->setCurrentIndex(view->model()->index(0, 0, view->rootIndex()));
        QMetaObject::invokeMethod(&d, "accept");
    });
    EXPECT_EQ(AskFile({.filters = {QStringLiteral("PDF (*.pdf)")}, .kept = &kept}),
              folder.dir.filePath(QStringLiteral("report.pdf")));
    // The handler was still asked once more before the dialog ran.
    EXPECT_EQ(asked.size(), 2u);
    SetFileHandler(std::move(previous));
}

// A database open in a folder that a file dialog lists keeps its locks (POSIX locks belong to the
// process: closing any descriptor of the file drops them all). The listing names and types the
// files without opening them, and a dialog kept hidden follows no folder's changes.
TEST(FileDialogs, ListingAFolderLeavesTheLocksOfADatabaseInIt) {
    QTemporaryDir dir;
    const QString pbd = dir.filePath(QStringLiteral("공사.pbd"));
    tv::db::CreateDatabaseFile(pbd);
    tv::db::Connection db;
    db.Open(pbd);
    db.ExecScript(QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES('사유');"));
    // The listing must include the -wal and -shm files that exist beside the open database.
    const std::set<QString> files = Names({"공사.pbd", "공사.pbd-wal", "공사.pbd-shm"});
    // An open write transaction holds the database's write lock while the dialog lists the folder.
    db.BeginTrans();
    db.ExecScript(QStringLiteral("INSERT INTO t VALUES('입력');"));

    // The kept dialog lists the folder with icons and types, as its views show them, and hides.
    QFileDialog kept;
    PrepareFileDialog(kept, {.folder = dir.path(), .filters = {QStringLiteral("모든 파일 (*)")}});
    WhenShown([&](QFileDialog& d) {
        ASSERT_EQ(WaitForListing(d, files), files);
        // Every row needs an icon and a type text from column 2, as the views show them.
        auto* model = d.findChild<QFileSystemModel*>();
        const QModelIndex root = model->index(dir.path());
        for (int r = 0; r < model->rowCount(root); ++r) {
            EXPECT_FALSE(model->data(model->index(r, 0, root), Qt::DecorationRole).isNull());
            EXPECT_FALSE(model->index(r, 2, root).data().toString().isEmpty());
        }
    });
    (void)AskFile({.kept = &kept});
    auto* model = kept.findChild<QFileSystemModel*>();
    // Once hidden, the dialog's model stops watching for changes.
    EXPECT_TRUE(model->testOption(QFileSystemModel::DontWatchForChanges));

    // Another program cannot write while the program holds the write lock...
    const tv::test::ToolRun write = tv::test::RunTool(
        QStringLiteral("sqlite3"), {pbd, QStringLiteral("BEGIN IMMEDIATE; INSERT INTO t VALUES('남'); COMMIT;")});
    EXPECT_FALSE(write.Ok()) << write.out.toStdString();
    EXPECT_TRUE(write.err.contains("locked")) << write.err.toStdString();
    // After the commit, the other program's read must see two rows.
    db.CommitTrans();
    // ...and its read leaves the program's WAL in place.
    const tv::test::ToolRun read =
        tv::test::RunTool(QStringLiteral("sqlite3"), {pbd, QStringLiteral("SELECT count(*) FROM t;")});
    EXPECT_TRUE(read.Ok()) << read.err.toStdString();
    EXPECT_EQ(read.out.trimmed(), "2");
    // The -wal and -shm files must still be there after the other program has read and exited.
    EXPECT_TRUE(QFileInfo::exists(pbd + QStringLiteral("-wal")));
    EXPECT_TRUE(QFileInfo::exists(pbd + QStringLiteral("-shm")));
    // The connection must still work after all this: one more insert brings the count to three.
    db.ExecScript(QStringLiteral("INSERT INTO t VALUES('이후');"));
    tv::db::Query count(db);
    count.SetSQL(QStringLiteral("SELECT count(*) AS n FROM t"));
    count.Open();
    EXPECT_EQ(count.FieldByName(QStringLiteral("n")).AsInteger(), 3);
    count.Close();
    db.Close();

    // Shown again, the dialog follows its folder again, with what changed while it was hidden.
    QFile(dir.filePath(QStringLiteral("새.bid"))).open(QIODevice::WriteOnly);
    // Showing the dialog turns watching back on, and the listing must pick up the file created
    // while it was hidden.
    kept.show();
    EXPECT_FALSE(model->testOption(QFileSystemModel::DontWatchForChanges));
    EXPECT_EQ(WaitForListing(kept, Names({"공사.pbd", "새.bid"})), Names({"공사.pbd", "새.bid"}));
    // Created while the dialog is shown, so watching must bring it into the listing.
    QFile(dir.filePath(QStringLiteral("다음.bid"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(WaitForListing(kept, Names({"공사.pbd", "새.bid", "다음.bid"})),
              Names({"공사.pbd", "새.bid", "다음.bid"}));
    kept.hide();
}
