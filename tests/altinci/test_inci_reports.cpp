// The three incidental printouts on their page models and as PDF files read back.
#include "../data/altinci/InciPreset.h"
#include "../data/altinci/IncidentalFixture.h"
#include "altinci/rpt_qrpt_InciList.h"
#include "altinci/rpt_qrpt_InciSpec.h"
#include "altinci/rpt_qrpt_PromiseDoc.h"
#include "data/altinci/IncidentalGrids.h"
#include "platform/report/Printing.h"
#include "support/ExternalTools.h"

#include <gtest/gtest.h>

using namespace incitest;
using tv::test::PdfText;
using tv::test::Squeeze;

namespace {

// Every text of every page, in drawing order.
QStringList Texts(const tv::report::Document& doc) {
    QStringList texts;
    for (const tv::report::Page& p : doc.pages)
        for (const tv::report::Item& i : p.items)
            if (i.kind == tv::report::Item::Kind::Text) texts << i.text;
    return texts;
}

// Writes the document as a PDF, reads its text back and squeezes it. A write failure fails the
// test, but the read still runs.
QString Pdf(const tv::report::Document& doc, const QString& path) {
    QString error;
    EXPECT_TRUE(tv::report::WritePdf(doc, path, &error)) << error.toStdString();
    return Squeeze(PdfText(path));
}

// Each wanted UTF-8 text is squeezed like the PDF text; a failure prints both the wanted text and
// the whole PDF text.
void ExpectAll(const QString& text, std::initializer_list<const char*> wanted) {
    for (const char* w : wanted)
        EXPECT_TRUE(text.contains(Squeeze(QString::fromUtf8(w)))) << w << "\n" << text.toStdString();
}

// Each syllable counts as two bytes in the byte widths SplitLines cuts by.
QString Hangul(int n) { return QString(n, QChar(u'가')); }

}  // namespace

struct SplitCase {
    const char* name;
    QString text;
    // Text shorter than oneLine bytes stays whole, and longer text is cut into lines of at most
    // perLine bytes. For example, 35 letters with oneLine 36 stay one line, while 36 letters split
    // as 35 and 1.
    int oneLine, perLine;
    QStringList lines;
};

class SplitLinesTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitLinesTest, CutsInBytesWithoutSplittingACharacter) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(Tqrpt_InciSpec::SplitLines(c.text, c.oneLine, c.perLine), c.lines);
}

// A syllable whose lead byte would be the last allowed byte moves to the next line: 'a' plus 15
// syllables against 28 bytes cuts after 27 bytes, at 'a' and 13 syllables. At most two lines come
// back, so 40 syllables give two lines of 17 and the last 6 are dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitLinesTest,
    ::testing::Values(SplitCase{"ThirtyFiveBytesOneLine", QString(35, u'a'), 36, 35, {QString(35, u'a')}},
                      SplitCase{
                          "ThirtySixAsciiBytes", QString(36, u'a'), 36, 35, {QString(35, u'a'), QStringLiteral("a")}},
                      // "aa" + 16 syllables: the 35th byte is the first of the 17th syllable.
                      SplitCase{"LeadByteAtThirtyFive",
                                QStringLiteral("aa") + Hangul(18),
                                36,
                                35,
                                {QStringLiteral("aa") + Hangul(16), Hangul(2)}},
                      SplitCase{"SecondLineCutToo", Hangul(40), 36, 35, {Hangul(17), Hangul(17)}},
                      SplitCase{"SizeTwentyEightBytesOneLine", Hangul(14), 29, 28, {Hangul(14)}},
                      SplitCase{"SizeTwoLines", u'a' + Hangul(15), 29, 28, {u'a' + Hangul(13), Hangul(2)}}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

// The report reads its rows from the grid it points to, so the grid is set up and loaded before
// Layout and must outlive it.
TEST(InciSpecReport, PrintsTheGridRowsAndTheTotals) {
    InciBid bid(PresetSpec());
    tv::grid::GridModel grid;
    tv::altinci::SetupDetailGrid(grid);
    tv::altinci::LoadDetailGrid(bid.dm, grid, QStringLiteral("1"), QStringLiteral("1"));
    Tqrpt_InciSpec report;
    report.Grid = &grid;
    report.qrl_Title().text = QStringLiteral("부대입찰 - 건축공사");
    report.qrl_Footer().text = QStringLiteral("(주)대들보건설");
    const tv::report::Document doc = report.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = Texts(doc);
    // Subcontract amounts 4,500 + 700 + 2,000 + 1,000 + 40,000; main amounts of the items
    // 5,000 + 2,000 + 2,000 + 300 (the sundry row has no unit price in the bill).
    EXPECT_TRUE(texts.contains(QStringLiteral("48,200")));
    EXPECT_TRUE(texts.contains(QStringLiteral("9,300")));
    // The PDF must carry the title, page label, headings, a line with both amounts, the total and
    // the footer.
    const QString pdf = Pdf(doc, bid.dir.filePath(QStringLiteral("내역서.pdf")));
    ExpectAll(pdf, {"부대입찰 - 건축공사", "Page : 1", "명  칭", "도 급 금 액", "하 도 급 금 액", "거푸집", "5,000",
                    "4,500", "[ 합     계 ]", "48,200", "(주)대들보건설"});
}

// With no rows loaded, it still lays out one page and prints no total of 0.
TEST(InciSpecReport, EmptyGridPrintsOneEmptyRowAndNoTotal) {
    tv::grid::GridModel grid;
    tv::altinci::SetupDetailGrid(grid);
    Tqrpt_InciSpec report;
    report.Grid = &grid;
    const tv::report::Document doc = report.Layout();
    EXPECT_EQ(doc.pageCount(), 1);
    for (const QString& t : Texts(doc)) EXPECT_NE(t, QStringLiteral("0"));
}

TEST(InciListReport, PrintsTheSubcontractsAmountsAndRatios) {
    InciBid bid(PresetSpec());
    // Built on the opened bid for part 1. Amounts in parentheses and ratios with two decimals are
    // checked on the page model, the rest in the PDF, whose unit line reads 원 with no 천원 anywhere.
    Tqrpt_InciList report(*bid.open);
    report.BP_Cd = QStringLiteral("1");
    const tv::report::Document doc = report.Layout();
    const QStringList texts = Texts(doc);
    EXPECT_TRUE(texts.contains(QStringLiteral("(1,234,567,890)")));
    EXPECT_TRUE(texts.contains(QStringLiteral("(6,700)")));
    // A 1,065,000; B 9,300 + 3,000; C 8,200 + 2,700.
    EXPECT_TRUE(texts.contains(QStringLiteral("1,065,000")));
    EXPECT_TRUE(texts.contains(QStringLiteral("12,300")));
    EXPECT_TRUE(texts.contains(QStringLiteral("10,900")));
    EXPECT_TRUE(texts.contains(QStringLiteral("1.15 %")));
    EXPECT_TRUE(texts.contains(QStringLiteral("88.62 %")));
    const QString pdf = Pdf(doc, bid.dir.filePath(QStringLiteral("하도급.pdf")));
    ExpectAll(pdf, {"하도급 사항", "관리번호 :", "2603417-00", "(금액단위 : 원)", "(주)대들보건설", "김대들 (인)",
                    "철근콘크리트공사업", "지명경쟁", "하도급비율(B/A)", "하수급 금액 비율(C/B)",
                    "4. 하수급예정자의 인감증명 ( 또는 사용인감신고서 ) 각 1부", "2024 년 03 월 05 일", "(주)한결건설",
                    "박한결"});
    EXPECT_FALSE(pdf.contains(Squeeze(QStringLiteral("천원"))));
}

// B is 0: C/B prints nothing.
TEST(InciListReport, PartWithoutSubcontractsPrintsNoRatioOverZero) {
    InciBid bid;
    Tqrpt_InciList report(*bid.open);
    report.BP_Cd = QStringLiteral("1");
    const QStringList texts = Texts(report.Layout());
    // Only B/A prints a ratio, as 0.00 %, and A is still shown.
    EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral(" %$"))), QStringList{QStringLiteral("0.00 %")});
    EXPECT_TRUE(texts.contains(QStringLiteral("1,065,000")));
}

TEST(PromiseDocReport, OneSignatureBlockPerListedSubcontractor) {
    InciBid bid(PresetSpec());
    Tqrpt_PromiseDoc report(*bid.open);
    // A fixed print date makes the date line in the PDF predictable.
    report.PrintDate = QDate(2024, 3, 4);
    const tv::report::Document doc = report.Layout();
    const QStringList texts = Texts(doc);
    // Three listed subcontractors give three signature blocks, and the name 빈업체 appears nowhere on
    // the page model.
    EXPECT_EQ(texts.count(QStringLiteral("구성원 상  호 :")), 3);
    EXPECT_FALSE(texts.contains(QStringLiteral("빈업체")));
    const QString pdf = Pdf(doc, bid.dir.filePath(QStringLiteral("확약서.pdf")));
    ExpectAll(pdf, {"부대입찰에 따른 확약서", "공사관리번호 :", "2603417-00", "한별시 복합문화센터 신축공사",
                    "2024. 03. 05. 14:30에 실시하는 상기 공사입찰과 관련하여 별첨내용의 하도급사항을",
                    "첨부 : 1. 하도급 사항 매", "2024년 03월 04일", "구성원(대표자) 상  호 :", "(주)한결건설", "박한결",
                    "(주)대들보건설", "한빛거푸집(주)", "터전토건", "최터전", "미리내조달원장 귀하"});
}
