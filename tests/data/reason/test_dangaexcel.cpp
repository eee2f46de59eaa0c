// The breakdown workbook: written as text cells under the headings, read back all or nothing.
#include "data/reason/DangaExcel.h"
#include "data/u_SysLib.h"
#include "platform/workbook/Writer.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QTemporaryDir>

using tv::reason::DangaRow;
using tv::reason::ReadDangaWorkbook;
using tv::reason::WriteDangaWorkbook;

namespace {

TEST(DangaWorkbook, WritesHeadingsAndPlainNumberTextsAndReadsThemBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("단가.xlsx"));
    // The last row's total (999) is not 1,000,000 + 2 + 3, so reading it back shows whether the
    // total is kept as written.
    const std::vector<DangaRow> rows = {{QStringLiteral("합판 구매"), 1234.5, 0, 0.125, 1234.625, 7},
                                        {QString(), 0, 0, 0, 0, 0},
                                        {QStringLiteral("못"), 1000000, 2, 3, 999, 0}};
    QString error;
    ASSERT_TRUE(WriteDangaWorkbook(rows, path, &error)) << error.toStdString();
    // The script prints the first five columns with empty cells as "", the set of cell types, A1's
    // boldness, B2's font size and the widths of A and B.
    const QJsonObject book = tv::test::RunPython(QStringLiteral(R"(
import json, sys, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = [[("" if c.value is None else c.value) for c in r] for r in ws.iter_rows(max_col=5)]
types = sorted({c.data_type for r in ws.iter_rows() for c in r if c.value is not None})
widths = [ws.column_dimensions[k].width for k in "AB"]
print(json.dumps({"rows": rows, "types": types, "bold": ws["A1"].font.b, "size": ws["B2"].font.sz, "widths": widths}))
)"),
                                                 {path});
    const QJsonArray r = book[QStringLiteral("rows")].toArray();
    // One heading row plus the three rows, the blank one among them.
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].toArray().toVariantList(),
              (QVariantList{QStringLiteral("내    용"), QStringLiteral("재 료 비"), QStringLiteral("노 무 비"),
                            QStringLiteral("경    비"), QStringLiteral("합    계")}));
    // Numbers are written as plain text without separators, and a zero part as "0".
    EXPECT_EQ(r[1].toArray().toVariantList(),
              (QVariantList{QStringLiteral("합판 구매"), QStringLiteral("1234.5"), QStringLiteral("0"),
                            QStringLiteral("0.125"), QStringLiteral("1234.625")}));
    EXPECT_EQ(r[3].toArray().toVariantList(),
              (QVariantList{QStringLiteral("못"), QStringLiteral("1000000"), QStringLiteral("2"), QStringLiteral("3"),
                            QStringLiteral("999")}));
    // Only "s" means every filled cell, heading and number alike, is a text cell.
    EXPECT_EQ(book[QStringLiteral("types")].toArray().toVariantList(), QVariantList{QStringLiteral("s")});
    EXPECT_TRUE(book[QStringLiteral("bold")].toBool());
    EXPECT_EQ(book[QStringLiteral("size")].toDouble(), 9);

    // Read back: the total as written (no recompute), no proof, the blank row kept.
    std::vector<DangaRow> expected = rows;
    // The number in the last field is not read back from the sheet, so every row comes back with 0
    // there.
    for (DangaRow& d : expected) d.bpNo = 0;
    EXPECT_EQ(ReadDangaWorkbook(path), expected);
}

TEST(DangaWorkbook, HeadingOnlySheetReadsAsNoRows) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("빈.xlsx"));
    // With no rows only the headings are written, and the error pointer may be left out.
    ASSERT_TRUE(WriteDangaWorkbook({}, path));
    EXPECT_TRUE(ReadDangaWorkbook(path).empty());
}

TEST(DangaWorkbook, ATextLongerThanItsColumnRefusesTheWholeSheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    ASSERT_TRUE(
        WriteDangaWorkbook({{QStringLiteral("ok"), 1, 0, 0, 1, 0}, {QString(201, u'가'), 0, 0, 0, 0, 0}}, path));
    EXPECT_THROW(ReadDangaWorkbook(path), tv::reason::ReasonError);
    // A file that does not exist is refused with the same error type.
    EXPECT_THROW(ReadDangaWorkbook(dir.filePath(QStringLiteral("missing.xlsx"))), tv::reason::ReasonError);
}

// A total written as a formula by a program that does not calculate holds no value: the sheet is
// refused with the cell named, not read as 0.
TEST(DangaWorkbook, AFormulaWithoutItsValueRefusesTheWholeSheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formula.xlsx"));
    // The formula in E2 is saved with no cached value, since openpyxl does not calculate.
    tv::test::RunPython(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["내용", "재료비", "노무비", "경비", "합계"])
ws.append(["합판", 100, 20, 3, "=B2+C2+D2"])
wb.save(sys.argv[1])
print("{}")
)"),
                        {path});
    try {
        ReadDangaWorkbook(path);
        ADD_FAILURE() << "read";
    } catch (const tv::reason::ReasonError& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("E2 셀의 수식에 계산된 값이 없습니다")))
            << e.what();
    }
}

// A breakdown holds what its printout can: a sheet of more rows is refused while it is read.
TEST(DangaWorkbook, MoreRowsThanABreakdownHoldsAreRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.xlsx"));
    // A sheet of exactly kDangaMaxRows rows is read; one more row is refused, and the message
    // spells the limit as 1,000.
    std::vector<DangaRow> rows(tv::reason::kDangaMaxRows, DangaRow{QStringLiteral("행"), 1, 2, 3, 6, 0});
    ASSERT_TRUE(WriteDangaWorkbook(rows, path));
    EXPECT_EQ(ReadDangaWorkbook(path).size(), size_t(tv::reason::kDangaMaxRows));
    rows.push_back(rows.back());
    ASSERT_TRUE(WriteDangaWorkbook(rows, path));
    try {
        ReadDangaWorkbook(path);
        ADD_FAILURE() << "read";
    } catch (const tv::reason::ReasonError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("단가산출서는 1,000행을 넘을 수 없습니다."));
    }
}

// An amount cell holding a text that is no number ("inf", "nan") or a number outside the range of
// amounts (beyond a double too) refuses the sheet, naming each such cell with its row; a blank
// cell is 0.
TEST(DangaWorkbook, AmountCellsThatAreNoAmountAreRefusedByName) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("amounts.xlsx"));
    // The range sentence that closes a message once any cell is out of range.
    const QString range = AmountRangeText();
    const QString digits = QStringLiteral("123456789012345678901234567890");
    // Each case fills columns of sheet row 3 (index 2), where 1 to 4 are B to E, and the expected
    // message joins its lines with '\r'.
    const struct {
        const char* name;
        // A number text of 5,001 digits is quoted by its first 40 digits and an ellipsis, while
        // the 30-digit one is quoted whole; the limit itself is refused in the total column, and
        // -1e20 is named as too large like a positive overflow.
        std::vector<std::pair<int, QString>> cells;  // columns of sheet row 3
        QString message;
    } cases[] = {
        {"inf",
         {{1, QStringLiteral("inf")}},
         QStringLiteral("B3 셀(재료비)의 값이 숫자가 아닙니다: \"inf\"\r금액은 숫자로 입력하십시오.")},
        {"nan",
         {{2, QStringLiteral("nan")}},
         QStringLiteral("C3 셀(노무비)의 값이 숫자가 아닙니다: \"nan\"\r금액은 숫자로 입력하십시오.")},
        {"text",
         {{3, QStringLiteral("별도")}},
         QStringLiteral("D3 셀(경비)의 값이 숫자가 아닙니다: \"별도\"\r금액은 숫자로 입력하십시오.")},
        {"beyond_a_double",
         {{1, QStringLiteral("1e400")}},
         QStringLiteral("B3 셀(재료비)의 금액이 너무 큽니다: 1e400\r") + range},
        {"five_thousand_digits",
         {{2, QString(5001, u'9')}},
         QStringLiteral("C3 셀(노무비)의 금액이 너무 큽니다: ") + QString(40, u'9') + QStringLiteral("…\r") + range},
        {"the_bound",
         {{4, QStringLiteral("900000000000000")}},
         QStringLiteral("E3 셀(합계)의 금액이 너무 큽니다: 900000000000000\r") + range},
        {"each_cell_named",
         {{1, QStringLiteral("-inf")}, {2, digits}, {3, QStringLiteral("-1e20")}, {4, QStringLiteral(" ")}},
         QStringLiteral("B3 셀(재료비)의 값이 숫자가 아닙니다: \"-inf\"\rC3 셀(노무비)의 금액이 너무 큽니다: ") +
             digits + QStringLiteral("\rD3 셀(경비)의 금액이 너무 큽니다: -1e20\r금액은 숫자로 입력하십시오.\r") +
             range},
    };
    // In the last case the blank E3 is not named, and the cells are listed in column order; the
    // hint about typing numbers follows only when some cell was no number, and the range sentence
    // only when some cell was out of range.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tv::workbook::Writer book;
        tv::workbook::Sheet& sheet = book.SheetAt(0);
        sheet.WriteText(0, 0, QStringLiteral("내    용"));
        sheet.WriteText(1, 0, QStringLiteral("정상"));
        // A text with separators just below the limit is read, so every refusal comes from row 3
        // alone.
        sheet.WriteText(1, 1, QStringLiteral("899,999,999,999,999"));
        sheet.WriteText(2, 0, QStringLiteral("잘못"));
        for (const auto& [col, text] : c.cells) sheet.WriteText(2, col, text);
        ASSERT_TRUE(book.Save(path));
        try {
            ReadDangaWorkbook(path);
            ADD_FAILURE() << "read";
        } catch (const tv::reason::ReasonError& e) {
            EXPECT_EQ(e.Text(), c.message);
        }
    }
}

// Number and truth cells of a workbook another program wrote: a number beyond the range and a
// truth value are refused like texts; twelve faults list ten cells and count the rest.
TEST(DangaWorkbook, NumberAndTruthCellsAreCheckedAndManyFaultsAreCounted) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cells.xlsx"));
    // Row 2 holds a real number 1e20 and a truth value; rows 3 to 7 each hold two texts, so 2 + 5
    // × 2 = 12 cells are at fault.
    tv::test::RunPython(QStringLiteral(R"(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.append(["내용", "재료비", "노무비", "경비", "합계"])
ws.append(["숫자", 1e20, True, 5, 5])
for r in range(5):
    ws.append(["글자", "x", "y", None, 0])
wb.save(sys.argv[1])
print("{}")
)"),
                        {path});
    try {
        ReadDangaWorkbook(path);
        ADD_FAILURE() << "read";
    } catch (const tv::reason::ReasonError& e) {
        const QStringList lines = e.Text().split(u'\r');
        // The number is quoted as 1e+20 and the truth value as "TRUE".
        EXPECT_EQ(lines.mid(0, 2), (QStringList{QStringLiteral("B2 셀(재료비)의 금액이 너무 큽니다: 1e+20"),
                                                QStringLiteral("C2 셀(노무비)의 값이 숫자가 아닙니다: \"TRUE\"")}));
        EXPECT_EQ(lines.mid(10), (QStringList{QStringLiteral("외 2개 셀"),
                                              QStringLiteral("금액은 숫자로 입력하십시오."), AmountRangeText()}));
    }
}

}  // namespace
