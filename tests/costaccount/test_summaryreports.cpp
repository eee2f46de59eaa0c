// The summary printouts checked against their page model: the lines each detail band prints from
// the grid, the headings repeated on every page, the closing line of the incidental report, the
// positional cells of the assessed report; and one PDF read back with pdftotext.
#include "costaccount/rpt_qrpt_BidTotal.h"
#include "data/BidInfo.h"
#include "data/costaccount/BidTotalVariant.h"
#include "platform/report/Printing.h"
#include "support/ExternalTools.h"
#include "support/OpenedBid.h"
#include "support/SummaryBidBuilder.h"

#include <gtest/gtest.h>

using namespace tv::costaccount;
using tv::grid::GridModel;
using tv::test::OpenedBid;

namespace {

// The texts of a page, each line of items at one height joined by "|", top to bottom.
QStringList PageLines(const tv::report::Document& doc, int page) {
    // Items are grouped by twice their y, rounded, so texts whose heights differ by under about a
    // quarter unit share a line: y 100.1 and 100.2 both key 200, while 100.3 keys 201. Non-text
    // items and empty texts are skipped, which is why an empty separator row adds no line. Two
    // texts at the same x on one line keep only the later one.
    std::map<int, std::map<double, QString>> rows;
    for (const tv::report::Item& item : doc.pages[size_t(page)].items)
        if (item.kind == tv::report::Item::Kind::Text && !item.text.isEmpty())
            rows[int(std::lround(item.y * 2))][item.x] = item.text;
    QStringList out;
    // Both maps iterate in ascending order, so lines come out by increasing y and cells within a
    // line by increasing x.
    for (const auto& [y, cells] : rows) {
        QStringList line;
        for (const auto& [x, text] : cells) line << text;
        out << line.join(QLatin1Char('|'));
    }
    return out;
}

// Pages are appended in order, so last() of the result is the final line of the final page, where
// the closing lines are checked.
QStringList AllLines(const tv::report::Document& doc) {
    QStringList out;
    for (int p = 0; p < doc.pageCount(); ++p) out << PageLines(doc, p);
    return out;
}

// One grid for each printout: the overall summary, the part summary and the incidental summary.
struct Grids {
    GridModel overall, part, inci;
};

// Each grid gets its columns from the variant first, then its headings, then its rows, with lone
// separators dropped before filling. viewChoices picks between the original-view loader and the
// estimate loader for the overall grid; the part and incidental grids read part "1" in its
// Original class down to `level`, so passing 3 brings in the deeper rows.
void FillGrids(OpenedBid& bid, const BidTotalVariant& v, Grids& g, int level = 2) {
    g.overall.setColumns(OverallColumns(v));
    SetupTotalGridHeaders(g.overall);
    std::vector<SummaryRow> all =
        v.viewChoices ? LoadProjTotal(bid.dm.ADOConn, OverallView::Original) : LoadProjTotalEst(bid.dm.ADOConn);
    DropLoneSeparators(all);
    FillSummaryGrid(g.overall, all, false);
    g.part.setColumns(PartTotalColumns(v));
    SetupTotalGridHeaders(g.part);
    std::vector<SummaryRow> part = LoadPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, level);
    DropLoneSeparators(part);
    FillSummaryGrid(g.part, part, true);
    g.inci.setColumns(InciTotalColumns());
    SetupTotalGridHeaders(g.inci);
    FillInciGrid(g.inci, LoadInciPartTotal(bid.dm.ADOConn, QStringLiteral("1"), PartClass::Original, level));
}

const BidTotalVariant& Plain() { return *FindVariant(BidTotalVariants(), QStringLiteral("Tfrm_BidTotal")); }
const BidTotalVariant& Assessed() { return *FindVariant(BidTotalVariants(), QStringLiteral("Tfrm_BidTotal_Est")); }

}  // namespace

// Expected sums trace the fixture: 건축 7,000 + 1,200 + 100 = 8,300, and the 계 line adds 토목's 1,000
// to give 9,300, each column adding too (1,200 + 1,000 = 2,200). The rows after (별도계산항목) are not
// in 계.
TEST(SummaryReports, OverallReportPrintsEveryRowFromTheFirstDataRow) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    Grids g;
    FillGrids(bid, Plain(), g);
    Tqrpt_ProjTotal report(g.overall, QStringLiteral("총괄집계(공종집계)"), bid.info);
    const tv::report::Document doc = report.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_LT(doc.pageSize.width(), doc.pageSize.height());  // portrait
    EXPECT_EQ(PageLines(doc, 0),
              (QStringList{QStringLiteral("총괄집계(공종집계)"), QStringLiteral("명  칭|재 료 비|노 무 비|경 비|합 계"),
                           QStringLiteral("건축공사|7,000|1,200|100|8,300"), QStringLiteral("토목공사|0|1,000|0|1,000"),
                           QStringLiteral("계|7,000|2,200|100|9,300"),
                           QStringLiteral("(별도계산항목)"),  // the two empty separators print no text
                           QStringLiteral("미확정설계공종(PS)|5,000|0|0|5,000"),
                           QStringLiteral("제요율적용제외공종|0|0|600|600"),
                           QStringLiteral("한별시 복합문화센터 신축공사( 2603417-00 )")}));
}

// Four lines means title, headings, 계 and the closing line: the single data row prints no line of
// its own, and the total is zero in every column.
TEST(SummaryReports, ATableOfOnlyItsTotalPrintsOneLine) {
    tv::test::BidSpec spec;
    spec.Part(1, QStringLiteral("A"), QStringLiteral("본공사")).Rows(QStringLiteral("S1 가 | | 식 | 1 | 10 0 0"));
    OpenedBid bid(spec);
    Grids g;
    FillGrids(bid, Plain(), g);
    Tqrpt_ProjTotal report(g.overall, QStringLiteral("총괄집계(공종집계)"), bid.info);
    const QStringList lines = PageLines(report.Layout(), 0);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[2], QStringLiteral("계|0|0|0|0"));
}

// Level 3 brings in the deepest rows, shown by more leading spaces in the name cell. The plain
// report puts the page number and the title with the signer before the headings, and ends with the
// company name.
TEST(SummaryReports, PartReportsPrintSizeQuantityUnitAndMemo) {
    OpenedBid bid(tv::test::SummaryFixtureSpec());
    Grids g;
    FillGrids(bid, Plain(), g, 3);
    Tqrpt_PartTotal plain(g.part, QStringLiteral("건축공사"), QStringLiteral("직책/성명"), bid.info.CoName);
    const QStringList lines = PageLines(plain.Layout(), 0);
    EXPECT_EQ(lines[0], QStringLiteral("Page :1"));
    EXPECT_EQ(lines[1], QStringLiteral("건축공사|직책/성명"));
    EXPECT_EQ(lines[2], QStringLiteral("명  칭|규  격|수량|단위|합계|비고"));
    EXPECT_EQ(lines[3], QStringLiteral("공종1|2|식|8,200"));
    EXPECT_EQ(lines[4], QStringLiteral("  거푸집|합판 3회|3|m2|3,600"));
    EXPECT_EQ(lines[6], QStringLiteral("    철근|SD400|1|ton|500|철근메모"));
    EXPECT_TRUE(lines.contains(QStringLiteral("미확정설계공종(PS)|1|식|5,000|PS메모")));
    EXPECT_EQ(lines.last(), QStringLiteral("(주)누리별종합건설"));

    // The LME report splits 합계 into material, labour and expense, which add back up: 3,000 + 600 +
    // 0 = 3,600; its closing line joins the project name and the company.
    Tqrpt_PartTotalLME lme(g.part, QStringLiteral("건축공사"), QStringLiteral("공무팀장/윤바름"), bid.info);
    const QStringList split = PageLines(lme.Layout(), 0);
    EXPECT_EQ(split[2], QStringLiteral("명  칭|규  격|수량|단위|재료비|노무비|경비|합계|비고"));
    EXPECT_EQ(split[4], QStringLiteral("  거푸집|합판 3회|3|m2|3,000|600|0|3,600"));
    EXPECT_TRUE(split.contains(QStringLiteral("미확정설계공종(PS)|1|식|5,000|0|0|5,000|PS메모")));
    EXPECT_EQ(split.last(), QStringLiteral("한별시 복합문화센터 신축공사( 2603417-00 )|(주)누리별종합건설"));
}

// With a subcontract stored, the amount columns come in contract and subcontract pairs, so the
// heading takes two lines, lines[3] naming unit total and total under each.
TEST(SummaryReports, IncidentalClosingLineTakesTheTotalRow) {
    tv::test::BidSpec spec = tv::test::SummaryFixtureSpec();
    tv::test::AddSubcontract(spec, 1, 1, QStringLiteral("가람건설"), {{200, 2, 700}, {500, 1, 90}});
    OpenedBid bid(spec);
    Grids g;
    FillGrids(bid, Plain(), g);
    Tqrpt_PartTotal_Inci report(g.inci, QStringLiteral("부대입찰내역 - 건축공사"));
    const QStringList lines = AllLines(report.Layout());
    EXPECT_EQ(lines[2], QStringLiteral("명  칭|규  격|수량|단위|도 급 금 액|하 도 급 금 액|비고"));
    EXPECT_EQ(lines[3], QStringLiteral("합계단가|합계|합계단가|합계"));
    EXPECT_EQ(lines[5], QStringLiteral("  거푸집|합판 3회|2|m2|2,400|1,400"));
    // The closing line repeats the "계" row (its level-1 rows: 관급's 100 and 90), not the sum of
    // every printed line (2,400 + 100 + 100 + ... with the total row counted again).
    EXPECT_EQ(lines.last(), QStringLiteral("합  계|100|90"));
    EXPECT_EQ(report.ContractTotal(), QStringLiteral("100"));
    EXPECT_EQ(report.SubcontractTotal(), QStringLiteral("90"));
}

// With the assessed variant one report class prints either grid: a title block and a two-line
// heading of unit price and amount pairs come first.
TEST(SummaryReports, GridReportTakesThirteenCellsFromEitherGrid) {
    OpenedBid bid(tv::test::SummaryFixtureSpec(QStringLiteral("1")));
    Grids g;
    FillGrids(bid, Assessed(), g);
    std::unique_ptr<Trep_BidTotal_1> overall =
        Trep_BidTotal_1::CreateForGrid(QStringLiteral("총 괄 집 계 표"), g.overall, bid.info);
    const QStringList a = PageLines(overall->Layout(), 0);
    EXPECT_EQ(a[0], QStringLiteral("Page : 1"));
    EXPECT_EQ(a[1], QStringLiteral("총 괄 집 계 표"));
    EXPECT_EQ(a[2], QStringLiteral("한별시 복합문화센터 신축공사"));
    EXPECT_EQ(a[3], QStringLiteral("명 칭|규 격|수량|단위|재료비|노무비|경  비|합  계|비 고"));
    EXPECT_EQ(a[4], QStringLiteral("단 가|금 액|단 가|금 액|단 가|금 액|단 가|금 액"));
    EXPECT_EQ(a[5], QStringLiteral("건축|1|식|7,000|1,200|100|8,300"));
    std::unique_ptr<Trep_BidTotal_1> part =
        Trep_BidTotal_1::CreateForGrid(QStringLiteral("부 분 별 집 계 표(건축)"), g.part, bid.info);
    // The detail band must carry these cells by name; find answering nullptr would mean the band
    // lacks one.
    for (const char* cell : {"qrl_Des", "qrl_Qty", "qrl_MPrice", "qrl_TCost", "qrl_Bigo"})
        EXPECT_NE(part->Report().detail.find(QLatin1String(cell)), nullptr) << cell;
    const QStringList b = PageLines(part->Layout(), 0);
    // The level column is not printed; quantity stands before unit in this grid.
    EXPECT_EQ(b[5], QStringLiteral("공종1|2|식|7,000|1,200|0|8,200"));
    EXPECT_EQ(b[6], QStringLiteral("  거푸집|합판 3회|3|m2|3,000|600|0|3,600"));
}

// Seventy rows, row i costing i x 10, overflow one page; their sum is 10 x (70 x 71 / 2) = 24,850,
// the final line.
TEST(SummaryReports, ALongTableContinuesWithItsHeadingsAndPageNumbers) {
    tv::test::BidSpec spec;
    spec.InputType(QStringLiteral("2")).Mode(tv::test::PriceMode::Priced);
    QString rows;
    for (int i = 1; i <= 70; ++i) rows += QStringLiteral("S0 항목%1 | | 식 | 1 | T=%2\n").arg(i).arg(i * 10);
    spec.Part(1, QStringLiteral("A"), QStringLiteral("본공사")).Rows(rows);
    OpenedBid bid(spec);
    Grids g;
    FillGrids(bid, Plain(), g);
    Tqrpt_PartTotal report(g.part, QStringLiteral("본공사"), QStringLiteral("직책/성명"), QString());
    const tv::report::Document doc = report.Layout();
    ASSERT_GE(doc.pageCount(), 2);
    int printed = 0;
    for (int p = 0; p < doc.pageCount(); ++p) {
        const QStringList lines = PageLines(doc, p);
        EXPECT_EQ(lines[0], QStringLiteral("Page :%1").arg(p + 1));
        EXPECT_EQ(lines[2], QStringLiteral("명  칭|규  격|수량|단위|합계|비고"));
        for (const QString& l : lines) printed += l.startsWith(QStringLiteral("항목"));
    }
    EXPECT_EQ(printed, 70);
    // The company is empty here and empty texts print nothing, so the total, not a company line,
    // is last.
    EXPECT_EQ(AllLines(doc).last(), QStringLiteral("계|24,850"));
}

// The PDF is written into the bid's folder and read back as text; the expected strings carry no
// spaces, so the title 총 괄 집 계 표 can only match as 총괄집계표 once Squeeze has removed them.
TEST(SummaryReports, PdfReadsBack) {
    OpenedBid bid(tv::test::SummaryFixtureSpec(QStringLiteral("1")));
    Grids g;
    FillGrids(bid, Assessed(), g);
    std::unique_ptr<Trep_BidTotal_1> report =
        Trep_BidTotal_1::CreateForGrid(QStringLiteral("총 괄 집 계 표"), g.overall, bid.info);
    const QString path = bid.dir.filePath(QStringLiteral("집계표.pdf"));
    QString error;
    ASSERT_TRUE(tv::report::WritePdf(report->Layout(), path, &error)) << error.toStdString();
    const QString text = tv::test::Squeeze(tv::test::PdfText(path));
    for (const char* expected : {"총괄집계표", "한별시복합문화센터신축공사", "건축", "8,300", "토목", "계", "9,300",
                                 "(별도계산항목)", "미확정설계공종(PS)", "제요율적용제외공종"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected;
}
