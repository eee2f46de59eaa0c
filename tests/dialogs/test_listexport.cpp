// Saving grid lists as Excel workbooks: formats, cells, the save dialog hook, progress and
// failures, read back by our reader and by openpyxl.
#include "dialogs/ListDescription.h"
#include "dialogs/ListExport.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/grid/GridModel.h"
#include "platform/workbook/Reader.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWidget>

#include "DialogCapture.h"
#include "ExternalTools.h"
#include "MessageCapture.h"

using tv::grid::GridModel;
using tv::workbook::CellType;
using tv::workbook::Reader;

namespace listexport_test {

// What openpyxl sees of every sheet: cell values and styles, column widths.
QJsonObject DumpListWorkbook(const QString& path) {
    // Prints one JSON object: the sheet names under "sheets", then for each sheet its cells keyed
    // by coordinate, skipping cells with neither value nor style, and the column widths that are
    // set.
    static const QString script = QStringLiteral(R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
out = {'sheets': wb.sheetnames}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            b = c.border
            cells[c.coordinate] = {
                'value': c.value, 'type': c.data_type, 'format': c.number_format,
                'size': c.font.sz, 'bold': bool(c.font.b),
                'borders': [b.left.style, b.right.style, b.top.style, b.bottom.style],
                'h': c.alignment.horizontal, 'v': c.alignment.vertical}
    widths = {k: d.width for k, d in ws.column_dimensions.items() if d.width}
    out[ws.title] = {'cells': cells, 'widths': widths}
print(json.dumps(out, ensure_ascii=False))
)PY");
    return tv::test::RunPython(script, {path});
}

}  // namespace listexport_test

namespace {

using listexport_test::DumpListWorkbook;

// Records each progress window as it closes.
class ProgressLog : public QObject {
public:
    // A snapshot taken when a progress window gets its Close event; -1 and null mean that nothing
    // was recorded.
    struct Seen {
        QString caption, message;
        int maximum = -1, value = -1;
        QWidget* owner = nullptr;
    };
    // Filtering the whole application catches progress windows created inside the code under test.
    // The destructor removes the filter, so it cannot outlive the log.
    ProgressLog() { qApp->installEventFilter(this); }
    ~ProgressLog() override { qApp->removeEventFilter(this); }
    std::vector<Seen> closed;
    int shown = 0;

protected:
    // Returns false so every event still reaches its window; the filter only observes.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (auto* p = qobject_cast<Tfrm_Progress*>(watched)) {
            if (event->type() == QEvent::Show) ++shown;
            if (event->type() == QEvent::Close)
                closed.push_back({p->windowTitle(), p->Message(), p->gg_Main->maximum(), p->Progress(), p->Owner()});
        }
        return false;
    }
};

// Answers the save dialog with a fixed path and keeps what it was asked.
struct SaveDialogStub : tv::test::DialogCapture {
    // An empty path answers as a cancelled dialog, which is how the cancel test uses it.
    explicit SaveDialogStub(const QString& path) { AlwaysAnswer(path); }
};

// The number format each exported list cell is expected to carry; a later test checks that it
// shows a numeric zero as an empty cell.
const QString kGeneralZeroBlank = QString::fromLatin1(tv::workbook::kGeneralZeroBlank);

// A grid of three columns: 구분 / 명칭 / 금액, with an empty amount and an empty row.
void FillGrid(GridModel& g) {
    // Row 0 holds the headings; rows 1 and 2 are data, and row 3 stays empty so the export of an
    // empty row can be checked.
    g.setColumns({{"K", "구 분"}, {"N", "명칭"}, {"M", "금액"}});
    g.setRowCount(4);
    g.setCell("K", 1, "A 건축");
    g.setCell("N", 1, "거푸집 \"합판\" 3회");
    g.setCell("M", 1, "1,234");
    g.setCell("K", 2, "B 토목");
    g.setCell("N", 2, "터파기");
    g.setCell("M", 2, "");
}

// The grid's columns and one it lacks; the sheet's first heading is unspaced.
ListDescription Spec() {
    ListDescription list;
    // Export widths are in 1/256 of a character, so 2560, 8960 and 3584 become 10, 35 and 14
    // characters. The first column's eighth value "구분" replaces "구 분" as the sheet heading.
    // NO_SUCH is not a grid column and writes "Error~!" in each data row.
    list.columns = {{"K", "구 분", 50, kGridCentre, 2560, kListCentred, ListValue::Text, "구분"},
                    {"N", "명칭", 160, kGridLeft, 8960, kListText},
                    {"M", "금액", 90, kGridRight, 3584, kListNumber},
                    {"NO_SUCH", "없음", 50, kGridLeft, 2048, kListText}};
    list.exportCaption = "목록 -> Excel 파일";
    list.exportMessage = "데이타를 저장하는 중 입니다.";
    return list;
}

class ListExportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QWidget owner;
    GridModel grid;
    tv::test::MessageCapture boxes;
    // The owner is shown before each export; the tests check that it is handed to the save dialog
    // and to the progress window, and that it is enabled again afterwards.
    void SetUp() override {
        owner.show();
        FillGrid(grid);
    }
};

}  // namespace

TEST_F(ListExportTest, WritesHeadingsAndCellsAsShownWithTheFourFormats) {
    SaveDialogStub dialog(dir.filePath("목록"));  // no extension: .xlsx is added
    ProgressLog progress;
    EXPECT_EQ(ExportGridList(&owner, grid, Spec()), ListExportResult::Saved);
    const QString path = dir.filePath("목록.xlsx");
    ASSERT_TRUE(QFile::exists(path));
    EXPECT_TRUE(boxes.shown.empty());

    ASSERT_EQ(dialog.asked.size(), 1u);
    EXPECT_EQ(dialog.asked[0].parent, &owner);
    EXPECT_EQ(dialog.asked[0].mode, tv::shell::FileMode::Save);
    EXPECT_EQ(dialog.asked[0].filters, QStringList{"모든 Microsoft Office Excel 파일(*.xlsx)"});
    EXPECT_EQ(dialog.asked[0].defaultSuffix, "xlsx");
    EXPECT_TRUE(dialog.asked[0].fileName.isEmpty());
    EXPECT_TRUE(dialog.asked[0].title.isEmpty());

    ASSERT_EQ(progress.closed.size(), 1u);
    EXPECT_EQ(progress.closed[0].caption, "목록 -> Excel 파일");
    EXPECT_EQ(progress.closed[0].message, "데이타를 저장하는 중 입니다.");
    EXPECT_EQ(progress.closed[0].maximum, 4);  // the grid's row count, heading row included
    // The gauge ends at 3, one below its maximum of 4.
    EXPECT_EQ(progress.closed[0].value, 3);
    EXPECT_EQ(progress.closed[0].owner, &owner);
    EXPECT_TRUE(owner.isEnabled());

    Reader r;
    ASSERT_TRUE(r.Open(path));
    // The empty grid row 3 is still written out, so the sheet has four rows; LastRow is zero-based
    // and gives 3.
    const QStringList expected[] = {{"구분", "명칭", "금액", "없음"},
                                    {"A 건축", "거푸집 \"합판\" 3회", "1,234", "Error~!"},
                                    {"B 토목", "터파기", "", "Error~!"},
                                    {"", "", "", "Error~!"}};
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) EXPECT_EQ(r.Text(row, col), expected[row][col]) << row << "," << col;
    EXPECT_EQ(r.Type(1, 2), CellType::Text);  // amounts stay texts with their separators
    EXPECT_EQ(r.LastRow(), 3);

    const QJsonObject sheet = DumpListWorkbook(path)["Sheet1"].toObject();
    const QJsonObject cells = sheet["cells"].toObject();
    struct Want {
        const char* cell;
        bool bold;
        QString h;  // empty: general
    };
    // Headings are bold and centred. Data cells follow their list format: kListCentred is centred,
    // kListText general, kListNumber right. Each cell checked has size 9, vertical centring, thin
    // borders on all four sides and the zero-blank format.
    for (const Want& w :
         {Want{"A1", true, "center"}, Want{"C1", true, "center"}, Want{"A2", false, "center"}, Want{"B2", false, {}},
          Want{"C2", false, "right"}, Want{"C3", false, "right"}, Want{"B4", false, {}}}) {
        const QJsonObject c = cells[w.cell].toObject();
        SCOPED_TRACE(w.cell);
        ASSERT_FALSE(c.isEmpty());
        EXPECT_EQ(c["size"].toDouble(), 9);
        EXPECT_EQ(c["bold"].toBool(), w.bold);
        EXPECT_EQ(c["h"].toString(), w.h);
        EXPECT_EQ(c["v"].toString(), "center");
        EXPECT_EQ(c["borders"].toArray(), (QJsonArray{"thin", "thin", "thin", "thin"}));
        EXPECT_EQ(c["format"].toString(), kGeneralZeroBlank);
    }
    // The amount is written as a string cell (type s) that holds the text with its separator.
    EXPECT_EQ(cells["C2"].toObject()["value"].toString(), "1,234");
    EXPECT_EQ(cells["C2"].toObject()["type"].toString(), "s");
    EXPECT_TRUE(cells["C3"].toObject()["value"].isNull());  // empty text: a formatted blank
    const QJsonObject widths = sheet["widths"].toObject();
    EXPECT_NEAR(widths["A"].toDouble(), 10 + 5.0 / 7, 0.01);  // 2560 / 256 plus the padding
    EXPECT_NEAR(widths["B"].toDouble(), 35 + 5.0 / 7, 0.01);
    EXPECT_NEAR(widths["C"].toDouble(), 14 + 5.0 / 7, 0.01);
}

TEST_F(ListExportTest, CancelWritesNothingAndShowsNoProgress) {
    // An empty answer is a cancel: no progress window is shown, no box appears and the folder
    // stays empty.
    SaveDialogStub dialog("");
    ProgressLog progress;
    EXPECT_EQ(ExportGridList(&owner, grid, Spec()), ListExportResult::Cancelled);
    EXPECT_EQ(progress.shown, 0);
    EXPECT_TRUE(progress.closed.empty());
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A failed save shows the one error box, closes the progress window and leaves an older file
// of that name as it was.
TEST_F(ListExportTest, FailedSaveKeepsTheOlderFileAndReportsOnce) {
    struct Case {
        const char* name;
        QString file;
        bool hugeCell;
    };
    // The long cell makes the write fail after an older file already exists; the missing folder
    // makes the save fail with no older file to keep.
    const Case cases[] = {{"cell too long", "old.xlsx", true}, {"missing folder", "no-such-folder/old.xlsx", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tv::test::MessageCapture capture;
        const QString path = dir.filePath(c.file);
        if (c.hugeCell) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("older workbook");
        }
        GridModel g;
        FillGrid(g);
        // 40000 characters is more than the 32,767 that an xlsx cell may hold.
        if (c.hugeCell) g.setCell("N", 2, QString(40000, QChar('x')));
        SaveDialogStub dialog(path);
        ProgressLog progress;
        EXPECT_EQ(ExportGridList(&owner, g, Spec()), ListExportResult::Failed);
        ASSERT_EQ(capture.shown.size(), 1u);
        const tv::shell::MessageRequest& box = capture.shown[0];
        EXPECT_EQ(box.kind, tv::shell::MsgKind::Error);
        EXPECT_EQ(box.title, tv::shell::ApplicationTitle());
        EXPECT_TRUE(box.text.startsWith("저장도중 오류가 발생하였습니다.\n")) << box.text.toStdString();
        // The heading line must be followed by some detail of the error.
        EXPECT_GT(box.text.size(), QString("저장도중 오류가 발생하였습니다.\n").size());
        // The progress window is closed even on failure, and the owner is enabled again.
        EXPECT_EQ(progress.closed.size(), 1u);
        EXPECT_TRUE(owner.isEnabled());
        if (c.hugeCell) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), "older workbook");
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.xlsx"});  // no temporary left
        }
    }
}

// The pattern as a two-sheet export uses it: a proposed name, numbers in the list formats,
// the gauge reset for the second sheet.
TEST_F(ListExportTest, TwoSheetsWithNumbersAndAResetGauge) {
    // Drives ListExport step by step, as a two-sheet export would: AskPath, ShowProgress, writes
    // and Steps, AddSheet with ResetProgress, then Save.
    SaveDialogStub dialog(dir.filePath("공사(자재).xlsx"));
    ListExport ex(&owner);
    ASSERT_TRUE(ex.AskPath("공사(자재).xlsx"));
    EXPECT_EQ(dialog.asked.at(0).fileName, "공사(자재).xlsx");
    // Once the path is chosen, the workbook already holds five formats.
    EXPECT_EQ(ex.Workbook().FormatCount(), 5);

    ex.ShowProgress("자재 -> Excel 파일", "첫째 시트", 2);
    tv::workbook::Sheet& first = ex.Workbook().SheetAt(0);
    first.WriteText(0, 0, "※ 주요자재", kListHeading);
    // Rows and columns are zero-based: (2, 0) is cell A3 and (3, 0) is A4 in the dump below.
    first.WriteNumber(2, 0, 0, kListNumber);
    first.WriteNumber(3, 0, -1.5, kListNumber);
    ex.Step();
    ex.Step();
    ASSERT_NE(ex.ProgressWindow(), nullptr);
    EXPECT_EQ(ex.ProgressWindow()->Progress(), 2);

    tv::workbook::Sheet& second = ex.Workbook().AddSheet();
    // ResetProgress sets the new message and maximum and puts the gauge back to 0 for the second
    // sheet.
    ex.ResetProgress("둘째 시트", 5);
    EXPECT_EQ(ex.ProgressWindow()->Progress(), 0);
    EXPECT_EQ(ex.ProgressWindow()->gg_Main->maximum(), 5);
    EXPECT_EQ(ex.ProgressWindow()->Message(), "둘째 시트");
    // (2, 5) is cell F3 of Sheet2.
    second.WriteNumber(2, 5, 12.25, kListNumber);

    EXPECT_TRUE(ex.Save());
    // Save also closes the progress window.
    EXPECT_EQ(ex.ProgressWindow(), nullptr);
    const QJsonObject dump = DumpListWorkbook(dir.filePath("공사(자재).xlsx"));
    EXPECT_EQ(dump["sheets"].toArray(), (QJsonArray{"Sheet1", "Sheet2"}));
    const QJsonObject a3 = dump["Sheet1"].toObject()["cells"].toObject()["A3"].toObject();
    EXPECT_EQ(a3["type"].toString(), "n");
    EXPECT_EQ(a3["value"].toDouble(), 0);
    EXPECT_EQ(a3["format"].toString(), kGeneralZeroBlank);  // shows the zero as an empty cell
    EXPECT_EQ(dump["Sheet1"].toObject()["cells"].toObject()["A4"].toObject()["value"].toDouble(), -1.5);
    EXPECT_EQ(dump["Sheet2"].toObject()["cells"].toObject()["F3"].toObject()["value"].toDouble(), 12.25);
}
