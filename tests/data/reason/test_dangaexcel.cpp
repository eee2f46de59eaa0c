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
    const std::vector<DangaRow> rows = {{QStringLiteral("합판 구매"), 1234.5, 0, 0.125, 1234.625, 7},
                                        {QString(), 0, 0, 0, 0, 0},
                                        {QStringLiteral("못"), 1000000, 2, 3, 999, 0}};
    QString error;
    ASSERT_TRUE(WriteDangaWorkbook(rows, path, &error)) << error.toStdString();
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
    ASSERT_EQ(r.size(), 4);
    EXPECT_EQ(r[0].toArray().toVariantList(),
              (QVariantList{QStringLiteral("내    용"), QStringLiteral("재 료 비"), QStringLiteral("노 무 비"),
                            QStringLiteral("경    비"), QStringLiteral("합    계")}));
    EXPECT_EQ(r[1].toArray().toVariantList(),
              (QVariantList{QStringLiteral("합판 구매"), QStringLiteral("1234.5"), QStringLiteral("0"),
                            QStringLiteral("0.125"), QStringLiteral("1234.625")}));
    EXPECT_EQ(r[3].toArray().toVariantList(),
              (QVariantList{QStringLiteral("못"), QStringLiteral("1000000"), QStringLiteral("2"), QStringLiteral("3"),
                            QStringLiteral("999")}));
    EXPECT_EQ(book[QStringLiteral("types")].toArray().toVariantList(), QVariantList{QStringLiteral("s")});
    EXPECT_TRUE(book[QStringLiteral("bold")].toBool());
    EXPECT_EQ(book[QStringLiteral("size")].toDouble(), 9);

    // Read back: the total as written (no recompute), no proof, the blank row kept.
    std::vector<DangaRow> expected = rows;
    for (DangaRow& d : expected) d.bpNo = 0;
    EXPECT_EQ(ReadDangaWorkbook(path), expected);
}

TEST(DangaWorkbook, HeadingOnlySheetReadsAsNoRows) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("빈.xlsx"));
    ASSERT_TRUE(WriteDangaWorkbook({}, path));
    EXPECT_TRUE(ReadDangaWorkbook(path).empty());
}

TEST(DangaWorkbook, ATextLongerThanItsColumnRefusesTheWholeSheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xlsx"));
    ASSERT_TRUE(
        WriteDangaWorkbook({{QStringLiteral("ok"), 1, 0, 0, 1, 0}, {QString(201, u'가'), 0, 0, 0, 0, 0}}, path));
    EXPECT_THROW(ReadDangaWorkbook(path), tv::reason::ReasonError);
    EXPECT_THROW(ReadDangaWorkbook(dir.filePath(QStringLiteral("missing.xlsx"))), tv::reason::ReasonError);
}

// A total written as a formula by a program that does not calculate holds no value: the sheet is
// refused with the cell named, not read as 0.
TEST(DangaWorkbook, AFormulaWithoutItsValueRefusesTheWholeSheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("formula.xlsx"));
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

// Amounts outside the range of amounts (beyond a double too) refuse the sheet, naming the cell.
TEST(DangaWorkbook, AmountsOutOfRangeAreRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("amounts.xlsx"));
    const struct {
        int col;
        QString text;
        const char* where;
    } cases[] = {{1, QStringLiteral("1e400"), "3행 재료비: "},
                 {2, QString(5001, u'9'), "3행 노무비: "},
                 {4, QStringLiteral("900000000000000"), "3행 합계: "},
                 {3, QStringLiteral("-1e308"), "3행 경비: "}};
    for (const auto& c : cases) {
        tv::workbook::Writer book;
        tv::workbook::Sheet& sheet = book.SheetAt(0);
        sheet.WriteText(0, 0, QStringLiteral("내    용"));
        sheet.WriteText(1, 0, QStringLiteral("정상"));
        sheet.WriteText(1, 1, QStringLiteral("899,999,999,999,999"));
        sheet.WriteText(2, 0, QStringLiteral("너무 큼"));
        sheet.WriteText(2, c.col, c.text);
        ASSERT_TRUE(book.Save(path));
        try {
            ReadDangaWorkbook(path);
            ADD_FAILURE() << c.where;
        } catch (const tv::reason::ReasonError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.where) + AmountRangeText());
        }
    }
}

}  // namespace
