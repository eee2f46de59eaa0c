/*
 * Tests the xlsx Writer by saving workbooks into temporary folders and reading each file back in
 * two ways. One is the project's own Reader. The other is openpyxl, driven by a Python script
 * whose JSON dump is compared field by field. A shared sample workbook exercises formats, the
 * kinds of cell, a merge, widths and a row height. Further tests cover fitting column widths,
 * making sheet names legal, Clear, and how Save handles files. The Save tests require that a
 * failed or broken-off save leaves the older file byte for byte, adds no entries to the folder,
 * and reports in Korean with no English word.
 */
#include "FileSizeLimit.h"
#include "LibraryText.h"
#include "WorkbookTestUtil.h"

#include "platform/workbook/Reader.h"
#include "platform/workbook/Writer.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace tv::workbook;
using namespace tv::test::wb;

namespace {

// Everything openpyxl sees of the first sheet: cells with value and style, widths, heights,
// merged ranges, sheet names.
const QString kDumpScript = QStringLiteral(R"PY(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is None and not c.has_style:
            continue
        b = c.border
        cells[c.coordinate] = {
            'value': c.value, 'type': c.data_type, 'format': c.number_format,
            'font': c.font.name, 'size': c.font.sz, 'bold': bool(c.font.b),
            'colour': c.font.color.rgb if c.font.color is not None and c.font.color.type == 'rgb' else None,
            'fill': c.fill.fgColor.rgb if c.fill.fill_type == 'solid' else None,
            'borders': [b.left.style, b.right.style, b.top.style, b.bottom.style],
            'h': c.alignment.horizontal, 'v': c.alignment.vertical, 'wrap': bool(c.alignment.wrap_text)}
widths = {}
for key, d in ws.column_dimensions.items():
    if d.width:
        widths[key] = [d.min, d.max, d.width]
heights = {str(k): d.height for k, d in ws.row_dimensions.items() if d.height}
print(json.dumps({'sheets': wb.sheetnames, 'cells': cells, 'widths': widths, 'heights': heights,
                  'merged': sorted(str(r) for r in ws.merged_cells.ranges)}, ensure_ascii=False))
)PY");

// Runs the dump script with the saved path as its only argument and returns the parsed JSON.
// Callers assert that the object is not empty before they read any fields from it.
QJsonObject Dump(const QString& path) { return RunPython(kDumpScript, {path}); }

// Base format for table cells. Thin borders on every side are expected back from openpyxl as four
// "thin" entries (left, right, top, bottom).
CellFormat Bordered(double size = 9) {
    CellFormat f;
    f.fontName = QStringLiteral("Arial");
    f.fontSize = size;
    f.vAlign = VAlign::Center;
    f.SetBorders(Border::Thin);
    return f;
}

// Mixes Hangul, a non-ASCII symbol, double quotes and a newline, so both readers must undo XML
// escaping and keep a line break inside one cell.
const QString kLongName = QStringLiteral("철근콘크리트 구조물 Ø25, \"인용\"\n둘째 줄");

// A workbook with what the exports use: header, text, quantity, amount and accounting formats,
// number, text, blank and formula cells, a merged title, widths and a row height.
Writer SampleWorkbook() {
    // A new Writer already holds one sheet (SheetAt(0) is used without AddSheet) and one format,
    // as the Clear test shows.
    Writer w;
    CellFormat header = Bordered();
    header.bold = true;
    header.fillColour = kGrey25;
    header.hAlign = HAlign::Center;
    // The constant is an older spelling of the format; the openpyxl test expects it saved as
    // "General;-General;\"\";@".
    header.numberFormat = QLatin1String(kGeneralZeroBlankMisspelt);
    CellFormat quantity = Bordered();
    // Excel number format sections are positive;negative;zero;text, so the empty third section
    // shows zero as blank.
    quantity.numberFormat = QStringLiteral("#,###.######;-#,###.######;\"\";@");
    CellFormat amount = Bordered();
    amount.hAlign = HAlign::Right;
    amount.numberFormat = QStringLiteral("#,###;-#,###;\"\";@");
    CellFormat title;
    title.hAlign = HAlign::Center;
    title.vAlign = VAlign::Top;
    title.wrap = true;
    // Given as 0xRRGGBB; openpyxl reads it back as "FFFF0000", with an opaque alpha byte in front.
    title.fontColour = 0xFF0000;
    title.numberFormat = QStringLiteral("_-* #,###_-;\\-* #,###_-;_-* \"-\"??_-;_-@_-");
    // Each AddFormat returns the index that the write calls take as their last argument.
    const int fHeader = w.AddFormat(header), fQty = w.AddFormat(quantity), fAmount = w.AddFormat(amount),
              fTitle = w.AddFormat(title);

    w.RenameSheet(0, QStringLiteral("입찰내역_공사(1)"));
    Sheet& s = w.SheetAt(0);
    // Widths are in 1/256 of a character. 2048 / 256 = 8 for columns A–B and 7168 / 256 = 28 for
    // C, which openpyxl reads as 8 and 28 plus padding.
    s.SetColumnWidth(0, 1, 2048);
    s.SetColumnWidth(2, 2, 7168);
    // Row 0 is stored as row "1" with height 17, the key the openpyxl test reads.
    s.SetRowHeight(0, 17);
    s.WriteText(0, 0, QStringLiteral("공종코드"), fHeader);
    s.WriteText(0, 1, QStringLiteral("명칭"), fHeader);
    s.WriteText(0, 2, QStringLiteral("수량"), fHeader);
    s.WriteText(0, 3, QStringLiteral("합 계"), fHeader);
    s.WriteText(1, 0, QStringLiteral("_"), fQty);
    s.WriteText(1, 1, kLongName, fQty);
    s.WriteNumber(1, 2, 1.5, fQty);
    s.WriteNumber(1, 3, 1234567.891, fAmount);
    s.WriteBlank(2, 0, fAmount);
    s.WriteNumber(2, 2, 0, fQty);
    // The formula is stored with its cached result. Reader, which does not calculate, sees
    // 1234567.891, while openpyxl returns the formula text.
    s.WriteFormula(2, 3, QStringLiteral("=SUM(D2:D2)"), fAmount, 1234567.891);
    // Holds a control character and literal text in the shape of the xlsx _xHHHH_ escape. Both
    // must survive the save, so Reader gets the same string back.
    s.WriteText(3, 0, QStringLiteral("a\x01z _x0041_ 끝"));
    s.WriteNumber(3, 1, -0.25);
    s.WriteText(3, 2, QStringLiteral("replaced"));
    // The empty write leaves no value at C4; Reader reports it as Empty, not as an empty text.
    s.WriteText(3, 2, QString());  // a later write replaces the earlier one
    // Arguments are first row, first column, last row, last column. Rows 5..5 and columns 0..5
    // become A6:F6, with the text in A6 only; Reader sees B6 as Empty.
    s.MergeCells(5, 0, 5, 5, QStringLiteral("공종별 발주기관 작성금액"), fTitle);
    // An unnamed added sheet takes the name Sheet2 from its place in the workbook.
    w.AddSheet().WriteText(0, 0, QStringLiteral("둘째 시트"));
    return w;
}

}  // namespace

TEST(WorkbookWriter, ReadsBackWithOurReader) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("입찰내역_테스트.xlsx"));
    QString error;
    // Save returns false and fills the error on failure; streaming it makes a failed run show the
    // reason.
    ASSERT_TRUE(SampleWorkbook().Save(path, &error)) << error.toStdString();

    Reader r;
    ASSERT_TRUE(r.Open(path, &error)) << error.toStdString();
    EXPECT_EQ(r.SheetName(), QStringLiteral("입찰내역_공사(1)"));
    EXPECT_EQ(r.Text(0, 0), QStringLiteral("공종코드"));
    EXPECT_EQ(r.Text(0, 3), QStringLiteral("합 계"));
    EXPECT_EQ(r.Text(1, 1), kLongName);
    EXPECT_EQ(r.Type(1, 2), CellType::Number);
    EXPECT_EQ(r.Number(1, 2), 1.5);
    // Number cells read as text give their shortest decimal form: 1.5 → "1.5", 0 → "0", -0.25 →
    // "-0.25".
    EXPECT_EQ(r.Text(1, 2), QStringLiteral("1.5"));
    EXPECT_EQ(r.Number(1, 3), 1234567.891);
    EXPECT_EQ(r.Text(1, 3), QStringLiteral("1234567.891"));
    // A blank cell with a format holds no value; a text cell gives no number.
    EXPECT_EQ(r.Type(2, 0), CellType::Empty);
    EXPECT_EQ(r.Text(2, 0), QString());
    // B2 holds text, so Number gives 0.
    EXPECT_EQ(r.Number(1, 1), 0);
    EXPECT_EQ(r.Type(2, 2), CellType::Number);
    EXPECT_EQ(r.Text(2, 2), QStringLiteral("0"));
    EXPECT_EQ(r.Number(2, 3), 1234567.891);  // the formula's stored result
    EXPECT_EQ(r.Text(3, 0), QStringLiteral("a\x01z _x0041_ 끝"));
    EXPECT_EQ(r.Text(3, 1), QStringLiteral("-0.25"));
    EXPECT_EQ(r.Type(3, 2), CellType::Empty);
    EXPECT_EQ(r.Text(5, 0), QStringLiteral("공종별 발주기관 작성금액"));
    EXPECT_EQ(r.Type(5, 1), CellType::Empty);
    // Rows 0..5 count as six, including the empty row 4. ColumnCount is expected to be 4 although
    // the merge spans A6:F6, since only A6 holds a value.
    EXPECT_EQ(r.FirstRow(), 0);
    EXPECT_EQ(r.RowCount(), 6);
    EXPECT_EQ(r.ColumnCount(), 4);
    // Positions outside the sheet, including negative ones, give empty text and 0 instead of
    // failing.
    EXPECT_EQ(r.Text(99, 99), QString());
    EXPECT_EQ(r.Number(-1, 0), 0);
}

TEST(WorkbookWriter, OpenpyxlReadsValuesAndFormats) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    QString error;
    ASSERT_TRUE(SampleWorkbook().Save(path, &error)) << error.toStdString();
    const QJsonObject dump = Dump(path);
    ASSERT_FALSE(dump.isEmpty());

    EXPECT_EQ(dump[QStringLiteral("sheets")].toArray(),
              (QJsonArray{QStringLiteral("입찰내역_공사(1)"), QStringLiteral("Sheet2")}));
    const QJsonObject cells = dump[QStringLiteral("cells")].toObject();
    const QJsonObject a1 = cells[QStringLiteral("A1")].toObject();
    EXPECT_EQ(a1[QStringLiteral("value")].toString(), QStringLiteral("공종코드"));
    EXPECT_EQ(a1[QStringLiteral("font")].toString(), QStringLiteral("Arial"));
    EXPECT_EQ(a1[QStringLiteral("size")].toDouble(), 9);
    EXPECT_TRUE(a1[QStringLiteral("bold")].toBool());
    // kGrey25 comes back as an ARGB string with full alpha. The script reports fills only when
    // they are solid.
    EXPECT_EQ(a1[QStringLiteral("fill")].toString(), QStringLiteral("FFC0C0C0"));
    EXPECT_EQ(a1[QStringLiteral("borders")].toArray(), (QJsonArray{QStringLiteral("thin"), QStringLiteral("thin"),
                                                                   QStringLiteral("thin"), QStringLiteral("thin")}));
    EXPECT_EQ(a1[QStringLiteral("h")].toString(), QStringLiteral("center"));
    EXPECT_EQ(a1[QStringLiteral("v")].toString(), QStringLiteral("center"));
    // The older spelling with a comma is written in its sound form.
    EXPECT_EQ(a1[QStringLiteral("format")].toString(), QStringLiteral("General;-General;\"\";@"));

    const QJsonObject b2 = cells[QStringLiteral("B2")].toObject();
    EXPECT_EQ(b2[QStringLiteral("value")].toString(), kLongName);
    EXPECT_FALSE(b2[QStringLiteral("bold")].toBool());
    // B2's quantity format has no fill, so the script's fill is null.
    EXPECT_TRUE(b2[QStringLiteral("fill")].isNull());
    const QJsonObject c2 = cells[QStringLiteral("C2")].toObject();
    EXPECT_EQ(c2[QStringLiteral("type")].toString(), QStringLiteral("n"));
    EXPECT_EQ(c2[QStringLiteral("value")].toDouble(), 1.5);
    EXPECT_EQ(c2[QStringLiteral("format")].toString(), QStringLiteral("#,###.######;-#,###.######;\"\";@"));
    const QJsonObject d2 = cells[QStringLiteral("D2")].toObject();
    EXPECT_EQ(d2[QStringLiteral("value")].toDouble(), 1234567.891);
    EXPECT_EQ(d2[QStringLiteral("h")].toString(), QStringLiteral("right"));
    EXPECT_EQ(d2[QStringLiteral("format")].toString(), QStringLiteral("#,###;-#,###;\"\";@"));
    const QJsonObject a3 = cells[QStringLiteral("A3")].toObject();
    // A3 is listed only because the script keeps styled cells with no value; its value is null.
    EXPECT_TRUE(a3[QStringLiteral("value")].isNull());
    EXPECT_EQ(a3[QStringLiteral("borders")].toArray().first().toString(), QStringLiteral("thin"));
    // openpyxl, loaded without data_only, returns the formula text rather than the stored result.
    EXPECT_EQ(cells[QStringLiteral("D3")].toObject()[QStringLiteral("value")].toString(),
              QStringLiteral("=SUM(D2:D2)"));

    const QJsonObject a6 = cells[QStringLiteral("A6")].toObject();
    EXPECT_EQ(a6[QStringLiteral("value")].toString(), QStringLiteral("공종별 발주기관 작성금액"));
    EXPECT_EQ(a6[QStringLiteral("colour")].toString(), QStringLiteral("FFFF0000"));
    EXPECT_TRUE(a6[QStringLiteral("wrap")].toBool());
    EXPECT_EQ(a6[QStringLiteral("v")].toString(), QStringLiteral("top"));
    EXPECT_EQ(a6[QStringLiteral("format")].toString(), QStringLiteral("_-* #,###_-;\\-* #,###_-;_-* \"-\"??_-;_-@_-"));
    EXPECT_EQ(dump[QStringLiteral("merged")].toArray(), QJsonArray{QStringLiteral("A6:F6")});

    // Widths in characters as Excel stores them: the given width plus the cell padding
    // (5 pixels of a 7-pixel character).
    const QJsonObject widths = dump[QStringLiteral("widths")].toObject();
    // One width entry covers columns 1–2 (A:B) and is keyed by its first column, so the entry
    // holds [min, max, width].
    const QJsonArray ab = widths[QStringLiteral("A")].toArray();
    ASSERT_EQ(ab.size(), 3);
    EXPECT_EQ(ab[0].toInt(), 1);
    EXPECT_EQ(ab[1].toInt(), 2);
    EXPECT_NEAR(ab[2].toDouble(), 8 + 5.0 / 7, 0.01);
    EXPECT_NEAR(widths[QStringLiteral("C")].toArray()[2].toDouble(), 28 + 5.0 / 7, 0.01);
    EXPECT_EQ(dump[QStringLiteral("heights")].toObject()[QStringLiteral("1")].toDouble(), 17);
}

TEST(WorkbookWriter, FitColumnWidthsCountsKoreanTwice) {
    Writer w;
    Sheet& s = w.SheetAt(0);
    s.WriteText(0, 0, QStringLiteral("Level"));
    s.WriteText(1, 0, QStringLiteral("유효숫자 : 1~7"));     // 8 + 3 + 3 = 14 characters wide
    s.WriteText(0, 1, QStringLiteral("abc\n가나다라마바"));  // the longest line counts: 12
    s.WriteNumber(0, 2, -1234.5);                            // 7
    s.MergeCells(3, 0, 3, 2, QStringLiteral("a merged title that is much longer than the rest"));
    // Covers columns 0..3. Each fitted width is the widest line plus one, with Hangul counted as
    // two: A = 14 + 1, B = 12 + 1, C = 7 + 1. The merged title in row 3 is expected not to widen
    // A–C.
    s.FitColumnWidths(0, 3);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fit.xlsx"));
    ASSERT_TRUE(w.Save(path));
    const QJsonObject widths = Dump(path)[QStringLiteral("widths")].toObject();
    // Removes the 5/7 padding so widths compare in characters.
    const auto width = [&](const char* col) { return widths[QLatin1String(col)].toArray()[2].toDouble() - 5.0 / 7; };
    EXPECT_NEAR(width("A"), 15, 0.01);
    EXPECT_NEAR(width("B"), 13, 0.01);
    EXPECT_NEAR(width("C"), 8, 0.01);
    EXPECT_FALSE(widths.contains(QStringLiteral("D")));  // no cells: width untouched
}

TEST(WorkbookWriter, SheetNamesAreMadeLegal) {
    struct Case {
        QString wanted, legal;
    };
    // Forty characters, longer than the 31-character limit on sheet names.
    const QString korean40 = QString(40, QChar(u'가'));
    const std::vector<Case> cases = {
        {QStringLiteral("부대입찰내역_공사명"), QStringLiteral("부대입찰내역_공사명")},
        {QStringLiteral("a[1]:b*c?d/e\\f"), QStringLiteral("a_1__b_c_d_e_f")},
        {QStringLiteral("'quoted'"), QStringLiteral("quoted")},
        {korean40, QString(31, QChar(u'가'))},
        {QStringLiteral("sheet1"), QStringLiteral("sheet1 (2)")},  // "Sheet1" exists, letter case aside
        {korean40, QString(27, QChar(u'가')) + QStringLiteral(" (2)")},
        {QString(), QStringLiteral("Sheet8")},  // its place from 1
    };
    Writer w;
    for (const Case& c : cases) EXPECT_EQ(w.AddSheet(c.wanted).Name(), c.legal) << c.wanted.toStdString();
    // Sheet 0 may take a name unlike every other sheet. Sheet 1 then asks for the same name in
    // other letter case and gets the suffix.
    w.RenameSheet(0, QStringLiteral("부대입찰내역 Format"));
    EXPECT_EQ(w.SheetAt(0).Name(), QStringLiteral("부대입찰내역 Format"));
    w.RenameSheet(1, QStringLiteral("부대입찰내역 FORMAT"));
    EXPECT_EQ(w.SheetAt(1).Name(), QStringLiteral("부대입찰내역 FORMAT (2)"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("names.xlsx"));
    QString error;
    ASSERT_TRUE(w.Save(path, &error)) << error.toStdString();
    const QJsonArray sheets = Dump(path)[QStringLiteral("sheets")].toArray();
    ASSERT_EQ(sheets.size(), w.SheetCount());
    // openpyxl must see the same names in the same order, so the names in the file match Name().
    for (int i = 0; i < w.SheetCount(); ++i) EXPECT_EQ(sheets[i].toString(), w.SheetAt(i).Name());
}

TEST(WorkbookWriter, ClearGivesAnEmptyWorkbookOfOneSheet) {
    Writer w = SampleWorkbook();
    w.Clear();
    EXPECT_EQ(w.SheetCount(), 1);
    EXPECT_EQ(w.SheetAt(0).Name(), QStringLiteral("Sheet1"));
    // Clear keeps the one built-in format at index 0, so the next added format is index 1.
    EXPECT_EQ(w.FormatCount(), 1);
    EXPECT_EQ(w.AddFormat(Bordered()), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.xlsx"));
    ASSERT_TRUE(w.Save(path));
    Reader r;
    ASSERT_TRUE(r.Open(path));
    EXPECT_EQ(r.RowCount(), 0);
    // A sheet with no cells gives RowCount 0 and FirstRow -1.
    EXPECT_EQ(r.FirstRow(), -1);
}

// Save replaces an older file only with a complete workbook, and leaves nothing else behind.
TEST(WorkbookWriterSave, ReplacesTheOlderFileWholeAndKeepsItsPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("입찰내역_A.xlsx"));
    WriteFile(path, "older workbook");
    // Gives the older file a mode that differs from a default one, so the check after Save shows
    // the mode was carried over.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    Writer w;
    w.SheetAt(0).WriteText(0, 0, QStringLiteral("새 내용"));
    QString error;
    ASSERT_TRUE(w.Save(path, &error)) << error.toStdString();
    // Only the target file is left, so no temporary file stays behind.
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("입찰내역_A.xlsx")});
    const QFile::Permissions posix(0x7077);  // owner, group, other
    // The mask keeps only the POSIX mode bits, ignoring the user bits Qt adds.
    EXPECT_EQ(QFile::permissions(path) & posix, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    Reader r;
    ASSERT_TRUE(r.Open(path));
    EXPECT_EQ(r.Text(0, 0), QStringLiteral("새 내용"));

    // Through a symbolic link the linked file is replaced and the link stays.
    const QString link = dir.filePath(QStringLiteral("link.xlsx"));
    ASSERT_TRUE(QFile::link(path, link));
    w.SheetAt(0).WriteText(0, 0, QStringLiteral("링크로"));
    // The save goes through the link. The link must still be a link afterwards, and the new text
    // must be read from the target path.
    ASSERT_TRUE(w.Save(link, &error)) << error.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    ASSERT_TRUE(r.Open(path));
    EXPECT_EQ(r.Text(0, 0), QStringLiteral("링크로"));
}

TEST(WorkbookWriterSave, FailureKeepsTheOlderFile) {
    struct Case {
        const char* name;
        std::function<void(Writer&)> spoil;  // makes the workbook unsavable
        QString expect;                      // part of the message
    };
    // 32768 characters is one over Excel's cell text limit, and the message names B5 (row 4,
    // column 1). Row 1048576 is one past the last row index, since Excel has 1,048,576 rows
    // numbered from 0. The NaN is reported at C3. Format 7 was never added. A merge whose last
    // cell comes before its first is an invalid range.
    const std::vector<Case> cases = {
        {"text too long", [](Writer& w) { w.SheetAt(0).WriteText(4, 1, QString(32768, u'가')); }, QStringLiteral("B5")},
        {"cell outside the sheet", [](Writer& w) { w.SheetAt(0).WriteNumber(1048576, 0, 1); },
         QStringLiteral("시트 밖에")},
        {"negative column", [](Writer& w) { w.SheetAt(0).WriteNumber(0, -1, 1); }, QStringLiteral("시트 밖에")},
        {"not a number", [](Writer& w) { w.SheetAt(0).WriteNumber(2, 2, std::nan("")); }, QStringLiteral("C3")},
        {"unknown format", [](Writer& w) { w.SheetAt(0).WriteText(0, 0, QStringLiteral("x"), 7); },
         QStringLiteral("서식 7")},
        {"number format too long",
         [](Writer& w) {
             CellFormat f;
             f.numberFormat = QString(200, u'#');
             w.AddFormat(f);
         },
         QStringLiteral("숫자 서식")},
        {"bad merge", [](Writer& w) { w.SheetAt(0).MergeCells(2, 2, 1, 1, QString()); }, QStringLiteral("병합 범위")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("old.xlsx"));
    const QByteArray older = "the older workbook, kept";
    for (const Case& c : cases) {
        // The older contents are restored before every case, so each case checks its own save.
        WriteFile(path, older);
        Writer w;
        w.SheetAt(0).WriteText(0, 0, QStringLiteral("새 내용"));
        // The valid text is written first, so the failure can only come from the spoiled part. It
        // must be found before the older file is touched.
        c.spoil(w);
        QString error;
        EXPECT_FALSE(w.Save(path, &error)) << c.name;
        EXPECT_TRUE(error.contains(c.expect)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(tv::test::EnglishWordIn(error), QString()) << c.name << ": " << error.toStdString();
        EXPECT_EQ(ReadFile(path), older) << c.name;
        EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("old.xlsx")}) << c.name;
    }

    Writer good;
    QString error;
    // A missing parent folder and a folder standing at the target path each give their own
    // message; an empty path just fails.
    EXPECT_FALSE(good.Save(dir.filePath(QStringLiteral("missing/x.xlsx")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("폴더가 없습니다"))) << error.toStdString();
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.xlsx")));
    EXPECT_FALSE(good.Save(dir.filePath(QStringLiteral("folder.xlsx")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("폴더입니다"))) << error.toStdString();
    EXPECT_FALSE(good.Save(QString(), &error));
}

// A write that breaks off half way (here: the file size limit of the process) leaves the older
// file as it was and no temporary file.
TEST(WorkbookWriterSave, WriteBrokenOffKeepsTheOlderFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    // 3000 bytes fits under the 4096-byte limit set later.
    const QByteArray older(3000, 'o');
    WriteFile(path, older);

    Writer w;
    // Each row's text differs (a base-36 number), so compression cannot shrink the sheet under the
    // limit.
    for (int row = 0; row < 2000; ++row)
        w.SheetAt(0).WriteText(row, 0, QStringLiteral("행 %1 %2").arg(row).arg(QString::number(row * 7919, 36)));

    QString error;
    bool saved_ok = true;
    {
        // The limit holds only inside this block, so it is lifted before the retry below.
        const tv::test::FileSizeLimit full(4096);
        saved_ok = w.Save(path, &error);
    }

    EXPECT_FALSE(saved_ok);
    EXPECT_TRUE(error.startsWith(QStringLiteral("통합 문서를 쓰지 못했습니다. 디스크 공간과"))) << error.toStdString();
    EXPECT_EQ(tv::test::EnglishWordIn(error), QString()) << error.toStdString();
    EXPECT_EQ(ReadFile(path), older);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("big.xlsx")});

    // After the failure the same Writer saves in full, so a failed Save leaves the Writer's
    // contents usable.
    ASSERT_TRUE(w.Save(path, &error)) << error.toStdString();
    Reader r;
    ASSERT_TRUE(r.Open(path));
    EXPECT_EQ(r.RowCount(), 2000);
    EXPECT_EQ(r.Text(1999, 0), QStringLiteral("행 1999 %1").arg(QString::number(1999 * 7919, 36)));
}

TEST(WorkbookWriterSave, CheckWritableChangesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("exists.xlsx"));
    WriteFile(path, "kept as is");
    const QDateTime modified = QFileInfo(path).lastModified();

    QString error;
    // Checking an existing path and a new path must not touch the file, its modified time or the
    // folder listing.
    EXPECT_TRUE(CheckWritable(path, &error)) << error.toStdString();
    EXPECT_TRUE(CheckWritable(dir.filePath(QStringLiteral("new.xlsx")), &error)) << error.toStdString();
    EXPECT_EQ(ReadFile(path), QByteArray("kept as is"));
    EXPECT_EQ(QFileInfo(path).lastModified(), modified);
    EXPECT_EQ(Entries(dir.path()), QStringList{QStringLiteral("exists.xlsx")});

    EXPECT_FALSE(CheckWritable(dir.filePath(QStringLiteral("no/such.xlsx")), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("폴더가 없습니다")));
    EXPECT_FALSE(CheckWritable(dir.path(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("폴더입니다")));
}
