// The reason-paper printouts: the section texts broken as the print memo breaks them, the paper,
// breakdown and proof pages on their page models in both generations, and one PDF of each.
#include "ReasonFixture.h"
#include "reason/rpt_qrpt_ReasonReports.h"

#include "ExternalTools.h"
#include "platform/report/Printing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRegularExpression>

#include <gtest/gtest.h>

using tv::reason::MmPrintLines;
using tv::reason::ReasonGenerationFirst;
using tv::reason::ReasonGenerationVer5;
using tv::report::Document;
using tv::report::Item;
using tv::test::AllTexts;
using tv::test::PageTexts;
using tv::test::ProofDb;
using tv::test::Squeeze;

namespace {

// A long Hangul section of several sentences.
QString LongSection() {
    // Twelve numbered copies of one sentence, joined by single blanks, give a text much wider than
    // the memo with only single blanks between words.
    QString s;
    for (int i = 1; i <= 12; ++i)
        s += QStringLiteral(
                 "본 공사의 철근콘크리트 타설은 현장 여건상 펌프카 대신 기존 장비를 활용하여 %1차 작업을 "
                 "수행하므로 장비 임대료가 절감됩니다. ")
                 .arg(i);
    // The last sentence leaves a trailing blank; trimming it means splitting on blanks yields only
    // words and no empty last word, which the join and word-walk checks below rely on.
    return s.trimmed();
}

// The break tests compare these widths with 675, which is 683 less eight pixels, so lines are
// measured in the memo's face and pixel size.
double MemoWidth(const QString& line) {
    QFont f(QStringLiteral("NanumGothic"));
    f.setPixelSize(15);
    // With kerning off, each glyph keeps its own advance whatever stands next to it.
    f.setKerning(false);
    return QFontMetricsF(f).horizontalAdvance(line);
}

// ---- the print memo's line breaks ----------------------------------------------------------------

TEST(MmPrintLines, KeepsParagraphsAndShortLines) {
    // Each case pairs an input with its expected lines. CR LF, a lone LF and a lone CR each end a
    // line. A trailing line end adds no empty line, but an inner blank line stays as "". A lone
    // "\r\n" gives one empty line, while "" gives none.
    struct Case {
        const char* text;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"짧은 사유", {"짧은 사유"}},
        {"첫째 줄\r\n둘째 줄", {"첫째 줄", "둘째 줄"}},
        {"가\r\n\r\n나", {"가", "", "나"}},
        {"끝에 줄바꿈\r\n", {"끝에 줄바꿈"}},
        {"\r\n", {""}},
        {"a\nb\rc", {"a", "b", "c"}},
    };
    // The literals are UTF-8 char arrays, so they are decoded before the call; streaming the raw
    // text names the failing case.
    for (const Case& c : cases) EXPECT_EQ(MmPrintLines(QString::fromUtf8(c.text)), c.lines) << c.text;
}

// Lines break after the last blank that fits 683 pixels (less the memo's frame and margins) in
// NanumGothic at 15 px; the words stay whole and in order.
TEST(MmPrintLines, BreaksALongHangulSectionBetweenWordsAtTheMemoWidth) {
    const QString text = LongSection();
    const QStringList lines = MmPrintLines(text);
    // More than five lines makes sure the text really broke several times, not only once.
    ASSERT_GT(lines.size(), 5);
    // Joining with one blank gives back the input exactly. So breaks fall only at blanks, each
    // blank that breaks is dropped, and no word is split, lost or reordered.
    EXPECT_EQ(lines.join(QLatin1Char(' ')), text);
    const QStringList words = text.split(QLatin1Char(' '));
    int next = 0;  // index of the first word of the next line
    for (int i = 0; i < lines.size(); ++i) {
        // No line is wider than the usable width.
        EXPECT_LE(MemoWidth(lines[i]), 675.0) << i;
        next += int(lines[i].split(QLatin1Char(' ')).size());
        if (i + 1 < lines.size()) {  // the next word did not fit any more
            // Each line is as full as it can be: adding a blank and the next line's first word
            // would overflow. The last line is left out because it has nothing after it.
            EXPECT_GT(MemoWidth(lines[i] + QLatin1Char(' ') + words[next]), 675.0) << i;
        }
    }
}

TEST(MmPrintLines, AWordWiderThanTheMemoBreaksWhereItOverflows) {
    // One syllable repeated 120 times makes a single word with no blank to break at.
    const QString word = QString(120, QChar(u'가'));
    // The short first word stands on its own line, since the long word cannot join it.
    const QStringList lines = MmPrintLines(QStringLiteral("앞 ") + word);
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "앞");
    // Joining the remaining pieces with nothing between them gives back the word, so a word broken
    // by overflow gains and loses no characters.
    EXPECT_EQ(lines.mid(1).join(QString()), word);
    // The last piece only holds the rest of the word. Every other piece is full: one more syllable
    // would pass the width.
    for (int i = 1; i + 1 < lines.size(); ++i) {
        EXPECT_LE(MemoWidth(lines[i]), 675.0);
        EXPECT_GT(MemoWidth(lines[i] + QChar(u'가')), 675.0);
    }
}

// ---- data from the proof database ---------------------------------------------------------------

struct PrintFixture : ::testing::Test {
    // Each test gets a fresh proof database through SetUp.
    ProofDb db;
    // These are the numbers the database hands back; they stay zero until SetUp runs.
    qint64 paper1 = 0, paper2 = 0, other = 0;
    qint64 proofA = 0, proofB = 0, proofC = 0;

    // Paper 1 stores a fourth text that its title does not use. Paper 2 fills all six sections.
    // The third paper sits under row 11, so loading row 10 does not find it.
    void SetUp() override {
        // paper 1: title with three sections, a breakdown, proofs A and C linked, B not
        paper1 = db.AddPaper(1, 10, QStringLiteral("장비조합의 변경에 의한 절감"),
                             {QStringLiteral("사유 하나"), QStringLiteral("설계 둘"), QStringLiteral("변경 셋"),
                              QStringLiteral("남은 글 넷"), QString(), QString()});
        paper2 = db.AddPaper(1, 10, QStringLiteral("전체 여섯 절"),
                             {QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다"), QStringLiteral("라"),
                              QStringLiteral("마"), QStringLiteral("바")});
        other = db.AddPaper(1, 11, QStringLiteral("다른 항목"));
        // Only the first two breakdown rows carry amounts; the third row has neither detail nor
        // figures. The second row's fraction must print as 12,500.5.
        db.AddDanga(paper1, 1, QStringLiteral("레미콘 25-24-150"), 75000, 0, 0, 75000);
        db.AddDanga(paper1, 2, QStringLiteral("타설 인력"), 0, 12500.5, 0, 12500.5);
        db.AddDanga(paper1, 3, QString());
        // Only proof A carries a 40 x 30 picture. Proof C belongs to paper 2 but is linked to
        // paper 1.
        proofA = db.AddProof(paper1, QStringLiteral("견적서"), QStringLiteral("A사"), tv::test::TestPicture(40, 30));
        proofB = db.AddProof(paper1, QStringLiteral("거래명세서"), QStringLiteral("B사"));
        proofC = db.AddProof(paper2, QStringLiteral("장비임대계약서"), QStringLiteral("C사"));
        db.Link(paper1, proofA);
        db.Link(paper1, proofC);
    }

    // Loads one paper by number under the given generation, with the test headings.
    tv::reason::ReasonPaperPrint Paper(const tv::reason::ReasonGeneration& g, qint64 no) {
        return tv::reason::LoadReasonPaper(db.conn, g, no, tv::test::TestHeadings);
    }
};

TEST_F(PrintFixture, LoadsThePapersOfTheBillRowAsTheEditorShowsThem) {
    // Loads part 1, row 10, so papers[0] is paper 1 and papers[1] is paper 2.
    const auto papers = tv::reason::LoadReasonPapers(db.conn, ReasonGenerationVer5(), 1, 10, tv::test::TestHeadings);
    ASSERT_EQ(papers.size(), 2u);
    const tv::reason::ReasonPaperPrint& p = papers[0];
    EXPECT_EQ(p.BR_No, paper1);
    EXPECT_EQ(p.sections[0].heading, "절감(초과)사유");
    EXPECT_EQ(p.sections[2].text, "변경 셋");
    EXPECT_FALSE(p.sections[3].used);
    EXPECT_EQ(p.sections[3].text, "");  // a section the title does not use prints empty
    ASSERT_EQ(p.danga.size(), 3u);
    // Amounts are grouped with commas.
    EXPECT_EQ(p.danga[0].MCost, "75,000");
    EXPECT_EQ(p.danga[0].LCost, "");  // zero shows empty
    EXPECT_EQ(p.danga[1].TCost, "12,500.5");
    EXPECT_EQ(p.danga[2].Detail, "");
    EXPECT_TRUE(papers[1].sections[5].used);
}

TEST_F(PrintFixture, ProofRowsAreThePaperOwnOrThePoolWithItsLinks) {
    // Each case gives the (BP_No, checked) pairs expected for paper 1.
    struct Case {
        const tv::reason::ReasonGeneration& generation;
        std::vector<std::pair<qint64, bool>> rows;  // BP_No, BP_Check
    } cases[] = {
        {ReasonGenerationFirst(), {{1, true}, {2, true}}},
        {ReasonGenerationVer5(), {{1, true}, {2, false}, {3, true}}},
    };
    for (const Case& c : cases) {
        const auto paper = Paper(c.generation, paper1);
        std::vector<std::pair<qint64, bool>> rows;
        for (const auto& r : paper.proofs) rows.emplace_back(r.BP_No, r.Check);
        EXPECT_EQ(rows, c.rows) << c.generation.editorForm;
    }
    // The stored picture loads at its own size. A proof without a picture, or a proof number that
    // does not exist, gives a null image.
    EXPECT_EQ(tv::reason::LoadProofImage(db.conn, proofA).size(), QSize(40, 30));
    EXPECT_TRUE(tv::reason::LoadProofImage(db.conn, proofB).isNull());
    EXPECT_TRUE(tv::reason::LoadProofImage(db.conn, 99).isNull());
}

// ---- paper page ---------------------------------------------------------------------------------

TEST_F(PrintFixture, PaperPagePrintsTitleBandSevenRecordsAndTheProofListOfItsGeneration) {
    // proofLines is the text of record 7: each proof as name(company), followed by an empty line.
    struct Case {
        const tv::reason::ReasonGeneration& generation;
        const char* name;
        QStringList proofLines;
    } cases[] = {
        {ReasonGenerationFirst(), "Tfrm_rep_ReasonPaper", {"견적서(A사)", "", "거래명세서(B사)", ""}},
        {ReasonGenerationVer5(), "Tfrm_rep_ReasonPaper_Ver5", {"견적서(A사)", "", "장비임대계약서(C사)", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tfrm_rep_ReasonPaper report(c.generation);
        EXPECT_EQ(report.Name(), c.name);
        // The item labels come from TestLabels: for example, section "3" becomes "제 3 공종" and the
        // quantity prints as 1,250.
        report.Fill(tv::test::TestLabels(), Paper(c.generation, paper1));
        EXPECT_EQ(report.Label("qrl_Title").text, "\"장비조합의 변경에 의한 절감\"에 대한 입찰금액 사유서");
        EXPECT_EQ(report.Label("qrl_EstimateGJ").text, "○ 부적정(또는 심사대상) 공종명 : 제 3 공종");
        EXPECT_EQ(report.Label("qrl_Qty").text, "1,250");
        EXPECT_EQ(report.Label("qrl_TCost").text, "110,875,000");
        EXPECT_EQ(report.Label("qrl_Memo").text, "");
        // Record 7 holds the proof list, after the six section records.
        EXPECT_EQ(report.RecordLines(7), c.proofLines);

        const Document doc = report.Layout();
        ASSERT_EQ(doc.pageCount(), 1);
        const QStringList texts = PageTexts(doc, 0);
        // the headings in record order: three used, three empty, then the proofs
        QStringList headings;
        for (const char* h : {"절감(초과)사유", "설계내용", "변경내용", "증빙서류"}) headings << QString::fromUtf8(h);
        // Each heading is looked for after the position of the one before. A missing heading gives
        // -1, which fails the check, so order and presence are both tested.
        int at = -1;
        for (const QString& h : headings) {
            const int i = int(texts.indexOf(h, at + 1));
            EXPECT_GT(i, at) << h.toStdString();
            at = i;
        }
        EXPECT_TRUE(texts.contains("변경 셋"));
        // The text stored in a section the title does not use is not printed.
        EXPECT_FALSE(texts.contains("남은 글 넷"));
        EXPECT_TRUE(texts.contains(c.proofLines[2]));
        EXPECT_TRUE(texts.contains("page : 1"));
        // seven records, each with its rule
        int rules = 0;
        // Counts horizontal rules 170 wide with no height; exactly seven means one per record, and
        // none come from other lines on the page.
        for (const Item& it : doc.pages[0].items)
            if (it.kind == Item::Kind::Line && std::abs(it.w - 170.0f) < 0.01f && it.h == 0) ++rules;
        EXPECT_EQ(rules, 7);
    }
}

TEST_F(PrintFixture, LongSectionPrintsTheMemoLinesAndManyProofsRunOverPages) {
    tv::reason::ReasonPaperPrint paper = Paper(ReasonGenerationFirst(), paper1);
    paper.sections[0].text = LongSection() + QStringLiteral("\r\n\r\n둘째 문단");
    // The 120 added proofs plus the paper's own A and B make 122 proof lines in the first
    // generation.
    for (int i = 0; i < 120; ++i)
        paper.proofs.push_back({.BP_No = 100 + i, .ProofName = QStringLiteral("증빙 %1").arg(i), .Memo = "비고"});
    Tfrm_rep_ReasonPaper report(ReasonGenerationFirst());
    report.Fill(tv::test::TestLabels(), paper);
    const Document doc = report.Layout();
    const QStringList texts = AllTexts(doc);
    const QStringList lines = MmPrintLines(paper.sections[0].text);
    ASSERT_GT(lines.size(), 5);
    // Asserts that the first memo line is printed.
    const int first = int(texts.indexOf(lines[0]));
    ASSERT_GE(first, 0);
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].isEmpty()) {
            EXPECT_TRUE(texts.contains(lines[i])) << i;
        }
    EXPECT_TRUE(texts.contains("둘째 문단"));
    EXPECT_GE(doc.pageCount(), 3);  // 122 proof lines with a blank line after each
    EXPECT_TRUE(texts.contains("증빙 119(비고)"));
    // The last page's number equals the page count, so page numbering runs across all pages.
    EXPECT_TRUE(PageTexts(doc, doc.pageCount() - 1).contains(QStringLiteral("page : %1").arg(doc.pageCount())));
    // the title band only on the first page
    EXPECT_FALSE(PageTexts(doc, 1).contains(report.Label("qrl_Title").text));
}

TEST_F(PrintFixture, PaperWithoutProofsPrintsTheProofHeadingAlone) {
    Tfrm_rep_ReasonPaper report(ReasonGenerationVer5());
    // The paper "other" has no proofs, and its fourth record prints no heading.
    report.Fill(tv::test::TestLabels(), Paper(ReasonGenerationVer5(), other));
    // The proof record keeps its heading even when it has no lines.
    EXPECT_EQ(report.RecordHeading(7), "증빙서류");
    EXPECT_TRUE(report.RecordLines(7).isEmpty());
    EXPECT_EQ(report.RecordHeading(4), "");
    EXPECT_TRUE(PageTexts(report.Layout(), 0).contains("증빙서류"));
}

// ---- breakdown page -----------------------------------------------------------------------------

TEST_F(PrintFixture, BreakdownPagePrintsEveryRowUnderColumnHeadersOnEveryPage) {
    tv::reason::ReasonPaperPrint paper = Paper(ReasonGenerationVer5(), paper1);
    Tfrm_rep_Danga report(ReasonGenerationVer5());
    EXPECT_EQ(report.Name(), "Tfrm_rep_Danga_Ver5");
    report.Fill(tv::test::TestLabels(), paper);
    // The breakdown title quotes the paper title like the paper page does, but ends in a different
    // word.
    EXPECT_EQ(report.Label("qrl_Title").text, "\"장비조합의 변경에 의한 절감\"에 대한 단가산출서");
    Document doc = report.Layout();
    QStringList texts = PageTexts(doc, 0);
    for (const char* t :
         {"산  출  내  용", "재 료 비", "노 무 비", "경 비", "합 계", "레미콘 25-24-150", "75,000", "12,500.5"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;

    // many rows: the headers again on the next page, the title band only on the first
    for (int i = 0; i < 80; ++i) paper.danga.push_back({QStringLiteral("추가 %1").arg(i), "1,000", "", "", "1,000"});
    Tfrm_rep_Danga many(ReasonGenerationVer5());
    many.Fill(tv::test::TestLabels(), paper);
    doc = many.Layout();
    ASSERT_GE(doc.pageCount(), 2);
    EXPECT_TRUE(PageTexts(doc, 1).contains("산  출  내  용"));
    EXPECT_FALSE(PageTexts(doc, 1).contains(many.Label("qrl_Title").text));
    EXPECT_TRUE(AllTexts(doc).contains("추가 79"));
}

// Paper 2 has no breakdown rows in the database: its page prints the one empty row of the
// cleared grid.
TEST_F(PrintFixture, BreakdownOfAPaperWithoutRowsPrintsOneEmptyLine) {
    // Lays out one first-generation breakdown, which must fit one page, and counts that page's
    // items of one kind.
    auto count = [](const tv::reason::ReasonPaperPrint& paper, Item::Kind kind) {
        Tfrm_rep_Danga report(ReasonGenerationFirst());
        report.Fill(tv::test::TestLabels(), paper);
        const Document doc = report.Layout();
        EXPECT_EQ(doc.pageCount(), 1);
        return std::count_if(doc.pages[0].items.begin(), doc.pages[0].items.end(),
                             [kind](const Item& it) { return it.kind == kind; });
    };
    const tv::reason::ReasonPaperPrint stored = Paper(ReasonGenerationFirst(), paper2);
    ASSERT_EQ(stored.danga.size(), 1u);
    tv::reason::ReasonPaperPrint none = stored;
    none.danga.clear();
    // one detail line: five cells ruled left, right and below, no text
    EXPECT_EQ(count(stored, Item::Kind::Line) - count(none, Item::Kind::Line), 15);
    // The empty row adds no text item.
    EXPECT_EQ(count(stored, Item::Kind::Text), count(none, Item::Kind::Text));
}

// Every figure of the item box and the breakdown keeps an inner margin from the rules of its
// cell, so that the preview's rule covers no digit.
TEST_F(PrintFixture, FiguresKeepAMarginFromTheRulesOfTheirCells) {
    tv::reason::ReasonPaperPrint paper = Paper(ReasonGenerationVer5(), paper1);
    // The widest amount is added so the narrowest cell fit is tested too.
    paper.danga.push_back({QStringLiteral("큰 금액"), "999,999,999", "", "", "999,999,999"});
    Tfrm_rep_ReasonPaper paperReport(ReasonGenerationVer5());
    paperReport.Fill(tv::test::TestLabels(), paper);
    Tfrm_rep_Danga danga(ReasonGenerationVer5());
    danga.Fill(tv::test::TestLabels(), paper);
    for (const Document& doc : {paperReport.Layout(), danga.Layout()}) {
        int figures = 0;
        for (const Item& text : doc.pages[0].items) {
            // Only items whose whole text is digits, commas and points count as figures.
            if (text.kind != Item::Kind::Text || !text.text.contains(QRegularExpression(QStringLiteral("^[0-9,.]+$"))))
                continue;
            ++figures;
            // The figure's ink must fit inside its own item box.
            const double ink = tv::report::TextWidth(text.text, doc.font(text));
            EXPECT_LE(ink, text.w + 0.01) << text.text.toStdString();
            // the vertical rules beside the figure stand at least half a millimetre from its ink
            for (const Item& rule : doc.pages[0].items) {
                // Only vertical rules (zero width) that span the figure from top to bottom are
                // checked.
                if (rule.kind != Item::Kind::Line || rule.w != 0 || rule.y > text.y + 0.01 ||
                    rule.bottom() < text.bottom() - 0.01)
                    continue;
                // A rule within 1 mm right of the box must stand at least 0.5 beyond it. For a
                // rule on the left, the ink is taken to end at the box's right edge, so it starts
                // at right() minus ink.
                if (rule.x >= text.right() - 0.01 && rule.x < text.right() + 1)
                    EXPECT_GE(rule.x - text.right(), 0.5) << text.text.toStdString();
                if (rule.x <= text.x + 0.01 && rule.x > text.x - 1)
                    EXPECT_GE(text.right() - ink - rule.x, 0.5) << text.text.toStdString();
            }
        }
        // Each page must print at least eight figures, so the check cannot pass by finding none.
        EXPECT_GE(figures, 8);
    }
}

// The four figures of a row of the item box print in one size: a figure too wide for its cell
// makes the whole row smaller, never that cell alone.
TEST_F(PrintFixture, TheFiguresOfAnItemBoxRowShareOneSize) {
    tv::reason::ReasonItemLabels labels = tv::test::TestLabels();
    // This total is too wide for its cell at the normal size, so it forces the cost row to shrink.
    labels.TCost = QStringLiteral("1,622,066,378,030");
    Tfrm_rep_ReasonPaper report(ReasonGenerationVer5());
    report.Fill(labels, Paper(ReasonGenerationVer5(), paper1));
    const Document doc = report.Layout();
    auto sizeOf = [&](const QString& text) {
        for (const Item& it : doc.pages[0].items)
            if (it.kind == Item::Kind::Text && it.text == text) return doc.font(it).size;
        ADD_FAILURE() << "not printed: " << text.toStdString();
        return 0.0;
    };
    // All four costs share the reduced size, below 10. The price row is unaffected and stays at
    // 10.
    const double costs = sizeOf(labels.TCost);
    EXPECT_LT(costs, 10);
    for (const QString& cost : {labels.MCost, labels.LCost, labels.ECost}) EXPECT_EQ(sizeOf(cost), costs);
    for (const QString& price : {labels.MPrice, labels.LPrice, labels.EPrice, labels.TPrice})
        EXPECT_EQ(sizeOf(price), 10);
}

// ---- proof page ---------------------------------------------------------------------------------

TEST(ProofPage, PictureIsFittedIntoTheFrameKeepingItsProportionsCentred) {
    // The frame is 169 x 237. A wide 338 x 237 picture scales by 0.5 to 169 x 118.5, at y = (237 -
    // 118.5) / 2 = 59.25. A tall 100 x 474 picture scales by 0.5 to 50 x 237, at x = 59.5. A 10 x
    // 10 picture scales by min(16.9, 23.7) = 16.9 to 169 x 169, at y = 34. An empty picture gives
    // an empty rect.
    struct Case {
        QSize picture;
        QRectF rect;
    } cases[] = {
        {{169, 237}, {0, 0, 169, 237}},
        {{338, 237}, {0, (237 - 118.5) / 2, 169, 118.5}},  // wide: full width
        {{100, 474}, {(169 - 50) / 2.0, 0, 50, 237}},      // tall: full height
        {{10, 10}, {0, (237 - 169) / 2.0, 169, 169}},      // small: enlarged
        {{0, 0}, {}},
    };
    for (const Case& c : cases) {
        // FittedRect is static, so no report object is needed.
        const QRectF r = Tfrm_Rep_Image::FittedRect(c.picture);
        EXPECT_NEAR(r.x(), c.rect.x(), 1e-9) << c.picture.width();
        EXPECT_NEAR(r.y(), c.rect.y(), 1e-9) << c.picture.width();
        EXPECT_NEAR(r.width(), c.rect.width(), 1e-9) << c.picture.width();
        EXPECT_NEAR(r.height(), c.rect.height(), 1e-9) << c.picture.width();
    }
}

TEST(ProofPage, FillsItsLabelsAndTheFittedPicture) {
    Tfrm_Rep_Image report(ReasonGenerationVer5());
    EXPECT_EQ(report.Name(), "Tfrm_Rep_Image_Ver5");
    // A 6000 x 3000 picture has a 2:1 ratio, so it fits at full width 169 and height 84.5.
    report.Fill({.BidName = QStringLiteral("누리별 청사 신축공사"),
                 .EstimateGJ = QStringLiteral("7"),
                 .ItemName = QStringLiteral("거푸집"),
                 .ItemSize = QStringLiteral("합판 3회"),
                 .ItemUnit = QStringLiteral("M2"),
                 .ReasonTitle = QStringLiteral("가설재의 대체에 의한 절감"),
                 .ProofName = QStringLiteral("견적서"),
                 .picture = tv::test::TestPicture(6000, 3000)});
    const Document doc = report.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList texts = PageTexts(doc, 0);
    for (const char* t : {"□ 공사명 :", "누리별 청사 신축공사", "□ 심사공종 :", "제 7 공종", "□ 세부공종명 :", "거푸집",
                          "□ 규격 :", "합판 3회", "□ 단위 :", "M2", "□ 사유서명 :", "가설재의 대체에 의한 절감",
                          "□ 증빙서류명 :", "견적서"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(report.Label("QRLabel14").font.bold);
    const Item* image = nullptr;
    for (const Item& it : doc.pages[0].items)
        if (it.kind == Item::Kind::Image) image = &it;
    ASSERT_TRUE(image);
    EXPECT_NEAR(image->w, 169.0, 0.01);
    EXPECT_NEAR(image->h, 84.5, 0.01);
    // stored at no more than 300 dpi on paper, its proportions kept
    const QImage& stored = doc.images[image->ref];
    // 169 / 25.4 * 300 is about 1996.06, so the stored image may be at most 1997 pixels wide, down
    // from 6000.
    EXPECT_LE(stored.width(), qCeil(169 / 25.4 * 300));
    EXPECT_NEAR(double(stored.width()) / stored.height(), 2.0, 0.01);

    Tfrm_Rep_Image empty(ReasonGenerationFirst());
    // Without EstimateGJ, the label keeps both blanks around the missing number.
    empty.Fill({.BidName = QStringLiteral("누리별 청사 신축공사")});
    EXPECT_EQ(empty.Label("QRLabel2").text, "제  공종");
}

// ---- PDF ------------------------------------------------------------------------------------------

TEST_F(PrintFixture, PdfOfEachPageReadsBackAndTheProofPictureIsOnIt) {
    // The temporary directory and every file written to it are removed when out is destroyed.
    QTemporaryDir out;
    const auto paper = Paper(ReasonGenerationVer5(), paper1);
    Tfrm_rep_ReasonPaper paperReport(ReasonGenerationVer5());
    paperReport.Fill(tv::test::TestLabels(), paper);
    Tfrm_rep_Danga danga(ReasonGenerationVer5());
    danga.Fill(tv::test::TestLabels(), paper);
    Tfrm_Rep_Image image(ReasonGenerationVer5());
    image.Fill({.BidName = QStringLiteral("누리별 청사 신축공사"),
                .EstimateGJ = QStringLiteral("3"),
                .ProofName = QStringLiteral("견적서"),
                .picture = tv::reason::LoadProofImage(db.conn, proofA)});
    struct Case {
        const char* file;
        Document doc;
        std::vector<const char*> texts;
    } cases[] = {
        {"paper.pdf",
         paperReport.Layout(),
         {"\"장비조합의 변경에 의한 절감\"에 대한 입찰금액 사유서", "세부 공종명", "철근콘크리트 타설", "110,875,000",
          "절감(초과)사유", "사유 하나", "증빙서류", "견적서(A사)", "page : 1"}},
        {"danga.pdf", danga.Layout(), {"에 대한 단가산출서", "산  출  내  용", "레미콘 25-24-150", "12,500.5"}},
        {"image.pdf", image.Layout(), {"□ 공사명 :", "누리별 청사 신축공사", "제 3 공종", "견적서"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = out.filePath(QLatin1String(c.file));
        QString error;
        ASSERT_TRUE(tv::report::WritePdf(c.doc, path, &error)) << error.toStdString();
        // The extracted text and each expected string both pass through Squeeze, so they compare
        // in the same form whatever spacing the PDF extraction yields.
        const QString text = Squeeze(tv::test::PdfText(path));
        for (const char* t : c.texts) EXPECT_TRUE(text.contains(Squeeze(QString::fromUtf8(t)))) << t;
    }
    // the picture: the middle of its fitted rectangle is red on the rendered page
    const QString png = out.filePath(QStringLiteral("image"));
    // pdftoppm renders the image page at 30 dpi as a single PNG; with -singlefile it appends
    // ".png" to the given name.
    const auto run = tv::test::RunTool(QStringLiteral("pdftoppm"),
                                       {QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                                        QStringLiteral("-singlefile"), out.filePath(QStringLiteral("image.pdf")), png});
    ASSERT_TRUE(run.Ok()) << run.err.toStdString();
    const QImage page(png + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    const Item* picture = nullptr;
    // The page is laid out again here to read the picture item's position in page units.
    const Document doc = image.Layout();
    for (const Item& it : doc.pages[0].items)
        if (it.kind == Item::Kind::Image) picture = &it;
    ASSERT_TRUE(picture);
    // Pixels per unit across a 210-wide page. Item positions are in the same units, so scaling
    // them finds the picture on the render.
    const double px = page.width() / 210.0;
    const QColor middle =
        page.pixelColor(int((picture->x + picture->w / 2) * px), int((picture->y + picture->h / 2) * px));
    // Strong red with little green in the middle shows the picture was drawn where the layout
    // placed it.
    EXPECT_GT(middle.red(), 180);
    EXPECT_LT(middle.green(), 80);
    // above and below the fitted picture the frame stays white
    const QColor above = page.pixelColor(int((picture->x + picture->w / 2) * px), int((picture->y - 5) * px));
    EXPECT_GT(above.green(), 200);
}

}  // namespace
