// The survey amounts per assessment work type: the lines of both windows, their grid, and the
// workbook read back with openpyxl (values, formats, merges, formulas).
#include "data/costaccount/EstimateCost.h"
#include "platform/grid/GridModel.h"
#include "support/ExternalTools.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <QJsonArray>

using namespace tv::costaccount;
using tv::test::OpenedBid;

namespace {

// Work types "1", "2", "10" (out of text order), "0", the indirect "B", "C", "D"; "2" all zero.
tv::test::BidSpec SurveySpec(const QString& fileVer, bool indirect = true) {
    tv::test::BidSpec spec;
    spec.FileVer(fileVer).Kind(QStringLiteral("1"));
    spec.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral("S0 가 | | 식 | 1 | 100 0 0"));
    // Work type "10" comes first here, so the expected order 1, 2, 10 shows the lines are sorted
    // by number and not by text or insertion order; each row's fourth amount is the sum of the
    // other three, e.g. 100 + 200 + 30 = 330.
    std::vector<tv::test::EstimateRow> rows = {{QStringLiteral("10"), 1000, 2000, 300, 3300},
                                               {QStringLiteral("1"), 100, 200, 30, 330},
                                               {QStringLiteral("2"), 0, 0, 0, 0},
                                               {QStringLiteral("0"), 7, 7, 7, 21}};
    // The indirect rows go in as C, B, D, yet the expected lines list B (40) as 간접노무비, C (50) as
    // 경비등합계 and D (60) as 일반관리비, so their order comes from the loader.
    if (indirect)
        rows.insert(rows.end(), {{QStringLiteral("C"), 0, 0, 50, 50},
                                 {QStringLiteral("B"), 0, 40, 0, 40},
                                 {QStringLiteral("D"), 0, 0, 60, 60}});
    spec.estimates = rows;
    return spec;
}

// Keeps only the sequence text, work type name and total amount of a line, so that a whole window
// compares in one EXPECT_EQ; the defaulted == is what EXPECT_EQ needs.
struct Shown {
    QString seq, workType;
    long double t;
    bool operator==(const Shown&) const = default;
};
// Lets gtest print a Shown when a comparison fails; the long double goes out as double.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    return os << s.seq.toStdString() << " " << s.workType.toStdString() << " " << double(s.t);
}

// amount[3] is the total column, the one checked line by line; the other three columns are checked
// only through the totals' full arrays.
std::vector<Shown> ShownLines(const std::vector<SurveyLine>& lines) {
    std::vector<Shown> out;
    for (const SurveyLine& l : lines) out.push_back({l.seq, l.workType, l.amount[3]});
    return out;
}

}  // namespace

TEST(SurveyLines, BelowFormatFiveNumbersIndirectLinesOnAndAddsThemToTheTotal) {
    OpenedBid bid(SurveySpec(QStringLiteral("4")));
    const std::vector<SurveyLine> lines =
        LoadSurveyLines(bid.dm.ADOConn, *FindVariant(EstimateCostVariants(), QStringLiteral("Tfrm_EstimateCost")));
    EXPECT_EQ(ShownLines(lines), (std::vector<Shown>{{QStringLiteral("1"), QStringLiteral("제1공종"), 330},
                                                     {QStringLiteral("2"), QStringLiteral("제2공종"), 0},
                                                     {QStringLiteral("3"), QStringLiteral("제10공종"), 3300},
                                                     {QStringLiteral("소계"), QString(), 3630},
                                                     {QStringLiteral("4"), QStringLiteral("간접노무비"), 40},
                                                     {QStringLiteral("5"), QStringLiteral("경비등합계"), 50},
                                                     {QStringLiteral("6"), QStringLiteral("일반관리비"), 60},
                                                     {QStringLiteral("합계"), QString(), 3780}}));
    // Column by column: material 100 + 1000 = 1100, labour 200 + 2000 + 40 = 2240, expense 30 +
    // 300 + 50 + 60 = 440; the all-zero work type "2" is still listed and adds nothing.
    EXPECT_EQ(lines[7].amount, (std::array<long double, 4>{1100, 2240, 440, 3780}));
}

// From format five, work type "0" leads, there is no 소계 and no indirect line although the spec
// holds them, and 합계 is 21 + 330 + 0 + 3300 = 3651.
TEST(SurveyLines, FormatFiveStartsAtWorkTypeZeroWithOneTotal) {
    OpenedBid bid(SurveySpec(QStringLiteral("5")));
    const std::vector<SurveyLine> lines =
        LoadSurveyLines(bid.dm.ADOConn, *FindVariant(EstimateCostVariants(), QStringLiteral("Tfrm_EstimateCost_Ver5")));
    EXPECT_EQ(ShownLines(lines), (std::vector<Shown>{{QStringLiteral("1"), QStringLiteral("제0공종"), 21},
                                                     {QStringLiteral("2"), QStringLiteral("제1공종"), 330},
                                                     {QStringLiteral("3"), QStringLiteral("제2공종"), 0},
                                                     {QStringLiteral("4"), QStringLiteral("제10공종"), 3300},
                                                     {QStringLiteral("합계"), QString(), 3651}}));
}

// Three work-type lines, 소계 and 합계 make five lines; with nothing between them the total must equal
// the subtotal in all four columns.
TEST(SurveyLines, WithoutIndirectRowsSubtotalAndTotalAgree) {
    OpenedBid bid(SurveySpec(QStringLiteral("4"), false));
    const std::vector<SurveyLine> lines =
        LoadSurveyLines(bid.dm.ADOConn, *FindVariant(EstimateCostVariants(), QStringLiteral("Tfrm_EstimateCost")));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3].amount, lines[4].amount);
}

// The same spec gives a file without the survey table at format three and with it at format four.
TEST(SurveyLines, TableMissingFromAFormatThreeFile) {
    tv::test::BidSpec spec = SurveySpec(QStringLiteral("3"));
    OpenedBid bid(spec);
    EXPECT_FALSE(HasSurveyTable(bid.dm.ADOConn));
    OpenedBid later(SurveySpec(QStringLiteral("4")));
    EXPECT_TRUE(HasSurveyTable(later.dm.ADOConn));
}

// Grid row 0 holds the column titles, so line i of the survey sits on row i + 1: row 3 is 제10공종,
// row 8 is 합계, and row 2's all-zero 제2공종 shows an empty amount, not "0".
TEST(SurveyGrid, ZeroAmountsShowEmpty) {
    OpenedBid bid(SurveySpec(QStringLiteral("4")));
    tv::grid::GridModel g;
    SetupSurveyGrid(g);
    FillSurveyGrid(
        g, LoadSurveyLines(bid.dm.ADOConn, *FindVariant(EstimateCostVariants(), QStringLiteral("Tfrm_EstimateCost"))));
    EXPECT_EQ(g.rowCount(), 9);
    EXPECT_EQ(g.cell(QStringLiteral("SEQ"), 0), QStringLiteral("순번"));
    EXPECT_EQ(g.cell(QStringLiteral("BE_TSCOST"), 0), QStringLiteral("합계"));
    EXPECT_EQ(g.cell(QStringLiteral("BE_ESTIMATEGJ"), 3), QStringLiteral("제10공종"));
    EXPECT_EQ(g.cell(QStringLiteral("BE_TSCOST"), 3), QStringLiteral("3,300"));
    EXPECT_EQ(g.cell(QStringLiteral("BE_TSCOST"), 2), QString());
    EXPECT_EQ(g.cell(QStringLiteral("SEQ"), 8), QStringLiteral("합계"));
    EXPECT_EQ(g.cell(QStringLiteral("BE_TSCOST"), 8), QStringLiteral("3,780"));
}

// ---- workbook ------------------------------------------------------------------------------

namespace {

// Loads the first sheet and maps each non-empty cell's coordinate to its value; openpyxl returns
// formula text such as "=SUM(C8:C10)" because the cached results are not read. C8, the first
// amount cell, is the one sampled for number format, border and alignment; merges come out sorted
// as strings, so "A17:F17" precedes "A2:F2".
const QString kReadBack = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1]); ws = wb.worksheets[0]
cells = {}
for row in ws.iter_rows():
    for c in row:
        if c.value is not None: cells[c.coordinate] = c.value
fmt = ws["C8"]
print(json.dumps({"cells": cells, "merges": sorted(str(m) for m in ws.merged_cells.ranges),
  "numfmt": fmt.number_format, "border": fmt.border.left.style, "halign": fmt.alignment.horizontal,
  "widths": [ws.column_dimensions[c].width for c in "ABCDEF"]}, ensure_ascii=False))
)");

}  // namespace

// One parameter per window: the file format of the bid, the window whose variant picks the lines,
// the cells to check and the full sorted list of merged ranges.
struct WorkbookCase {
    const char* label;
    const char* fileVer;
    const char* window;
    // cell -> value (text, number or formula text)
    std::vector<std::pair<const char*, QJsonValue>> cells;
    std::vector<const char*> merges;
};

class SurveyWorkbook : public ::testing::TestWithParam<WorkbookCase> {};

// Only the listed cells are compared, so cells left out are not checked; the merge list, however,
// must match exactly.
TEST_P(SurveyWorkbook, ValuesMergesAndFormulas) {
    const WorkbookCase& c = GetParam();
    OpenedBid bid(SurveySpec(QString::fromLatin1(c.fileVer)));
    const QString path = bid.dir.filePath(kSurveyWorkbookName);
    QString error;
    ASSERT_TRUE(WriteSurveyWorkbook(
        LoadSurveyLines(bid.dm.ADOConn, *FindVariant(EstimateCostVariants(), QString::fromLatin1(c.window))), bid.info,
        path, &error))
        << error.toStdString();
    // The workbook path is passed as sys.argv[1] of the script, and its printed JSON comes back as
    // the object read here.
    const QJsonObject out = tv::test::RunPython(kReadBack, {path});
    const QJsonObject cells = out.value(QStringLiteral("cells")).toObject();
    // A cell the script did not report gives an undefined QJsonValue, so an expected 0, as at C9,
    // proves a zero was written and not left blank.
    for (const auto& [cell, value] : c.cells) EXPECT_EQ(cells.value(QString::fromLatin1(cell)), value) << cell;
    QStringList merges;
    for (const QJsonValue& m : out.value(QStringLiteral("merges")).toArray()) merges << m.toString();
    QStringList expected;
    for (const char* m : c.merges) expected << QString::fromLatin1(m);
    EXPECT_EQ(merges, expected);
    // The format is read from C8 and is expected to be the same for both windows.
    EXPECT_EQ(out.value(QStringLiteral("numfmt")).toString(),
              QStringLiteral("_-* #,###_-;\\-* #,###_-;_-* \"-\"??_-;_-@_-"));
    EXPECT_EQ(out.value(QStringLiteral("border")).toString(), QStringLiteral("thin"));
    EXPECT_EQ(out.value(QStringLiteral("halign")).toString(), QStringLiteral("center"));
    const QJsonArray widths = out.value(QStringLiteral("widths")).toArray();
    // 1792, 3328 and 4352 / 256 characters, with the padding that Excel adds to a width
    EXPECT_NEAR(widths[0].toDouble(), 7.71, 0.01);
    EXPECT_NEAR(widths[1].toDouble(), 13.71, 0.01);
    EXPECT_NEAR(widths[2].toDouble(), 17.71, 0.01);
}

// Below five: titles in rows 2, 4 and 5, headings in row 7, work types in rows 8-10, 소계 in 11
// summing 8-10, indirect lines in 12-14, 합계 in 15 summing 11-14 (the subtotal and the indirect
// lines), remarks in 17 and 18. From five: four work types in rows 8-11, 합계 in 12 summing 8-11,
// remarks in 14 and 15.
INSTANTIATE_TEST_SUITE_P(Windows, SurveyWorkbook,
                         ::testing::Values(WorkbookCase{"BelowFive",
                                                        "4",
                                                        "Tfrm_EstimateCost",
                                                        {{"A2", QStringLiteral("공종별 발주기관 작성금액")},
                                                         {"A4", QStringLiteral("□관리번호 : 2603417-00")},
                                                         {"A5",
                                                          QStringLiteral("□공 사 명 : 한별시 복합문화센터 신축공사")},
                                                         {"A7", QStringLiteral("순  번")},
                                                         {"E7", QStringLiteral("경 비")},
                                                         {"F7", QStringLiteral("합 계")},
                                                         {"A8", QStringLiteral("1")},
                                                         {"B8", QStringLiteral("제1공종")},
                                                         {"F8", 330},
                                                         {"C9", 0},
                                                         {"B10", QStringLiteral("제10공종")},
                                                         {"A11", QStringLiteral("소계")},
                                                         {"C11", QStringLiteral("=SUM(C8:C10)")},
                                                         {"F11", QStringLiteral("=SUM(F8:F10)")},
                                                         {"A12", QStringLiteral("4")},
                                                         {"B12", QStringLiteral("간접노무비")},
                                                         {"A15", QStringLiteral("합계")},
                                                         {"D15", QStringLiteral("=SUM(D11:D14)")},
                                                         {"A17", kSurveyRemark1},
                                                         {"A18", kSurveyRemark2}},
                                                        {"A17:F17", "A18:F18", "A2:F2", "A4:F4", "A5:F5"}},
                                           WorkbookCase{"FromFive",
                                                        "5",
                                                        "Tfrm_EstimateCost_Ver5",
                                                        {{"B8", QStringLiteral("제0공종")},
                                                         {"F8", 21},
                                                         {"B11", QStringLiteral("제10공종")},
                                                         {"A12", QStringLiteral("합계")},
                                                         {"C12", QStringLiteral("=SUM(C8:C11)")},
                                                         {"A14", kSurveyRemark1}},
                                                        {"A14:F14", "A15:F15", "A2:F2", "A4:F4", "A5:F5"}}),
                         [](const auto& info) { return std::string(info.param.label); });

// A sum over no line above it holds 0, never a range that ends on its own cell.
TEST(SurveyWorkbookFile, NoWorkTypesWritesZeroInPlaceOfASum) {
    // One window with its format, whether the indirect rows are kept, and the cells expected once
    // the work-type rows are gone.
    struct Case {
        const char* window;
        const char* fileVer;
        bool indirect;
        std::vector<std::pair<const char*, QJsonValue>> cells;
    };
    // Format five without indirect rows loads no line but 합계, which lands on row 8 as 0; format
    // four keeps only B, C and D, so 소계 on row 8 is 0 and 합계 on row 12 sums rows 8 to 11 as usual.
    const Case cases[] = {
        {"Tfrm_EstimateCost_Ver5", "5", false, {{"A8", QStringLiteral("합계")}, {"C8", 0}, {"F8", 0}}},
        {"Tfrm_EstimateCost",
         "4",
         true,
         {{"A8", QStringLiteral("소계")},
          {"C8", 0},
          {"F8", 0},
          {"B9", QStringLiteral("간접노무비")},
          {"A12", QStringLiteral("합계")},
          {"F12", QStringLiteral("=SUM(F8:F11)")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        tv::test::BidSpec spec = SurveySpec(QString::fromLatin1(c.fileVer));
        std::vector<tv::test::EstimateRow> rows;
        // Keeps the rows whose work type does not start with a digit, i.e. B, C and D; for the
        // case without indirect rows the list stays empty.
        if (c.indirect)
            for (const auto& r : *spec.estimates)
                if (!r.gj.front().isDigit()) rows.push_back(r);
        spec.estimates = rows;
        OpenedBid bid(spec);
        const QString path = bid.dir.filePath(QStringLiteral("empty.xlsx"));
        ASSERT_TRUE(WriteSurveyWorkbook(
            LoadSurveyLines(bid.dm.ADOConn, *FindVariant(EstimateCostVariants(), QString::fromLatin1(c.window))),
            bid.info, path, nullptr));
        const QJsonObject cells = tv::test::RunPython(kReadBack, {path}).value(QStringLiteral("cells")).toObject();
        for (const auto& [cell, value] : c.cells) EXPECT_EQ(cells.value(QString::fromLatin1(cell)), value) << cell;
    }
}
