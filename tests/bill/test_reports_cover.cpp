// The cover sheet: the amount in Korean words, the title of bids and contracts, the bid name
// over two lines, the filled page on the page model and in a PDF.
#include "bill/rpt_qrpt_FirstPage.h"
#include "data/BidInfo.h"
#include "dialogs/u_frm_Preview.h"
#include "platform/report/Printing.h"
#include "platform/text/Cp949.h"
#include "support/SampleBid.h"

#include "ExternalTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>

using tv::report::Document;
using tv::report::Item;
using tv::report::Page;
using tv::test::PdfText;
using tv::test::Squeeze;

namespace {

// The cases show the digits split into groups of four from the right. Each group is written with
// 천, 백 and 십 and followed by its unit: 만, 억, 조, 경, 해. An all-zero group writes nothing and drops
// its unit, and 일 is written before 십, 백 and 천 too. For example, "100010000" splits into
// 1|0001|0000 and gives 일억, then 일만, then nothing. Leading zeros add nothing, and an empty string
// gives an empty result, as all zeros do.
TEST(AmountToKoreanWords, WritesGroupsOfFourDigitsWithTheirUnits) {
    // Only the 24 rightmost digits are read. In "5000000000000000000000001" (25 digits) the
    // leading 5 falls outside them, so only ...0001 is read and gives 일. Likewise "1" followed by
    // 24 zeros reads as all zeros and gives an empty result.
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"0", ""},
        {"0000", ""},
        {"1", "일"},
        {"7", "칠"},
        {"10", "일십"},
        {"11", "일십일"},
        {"20", "이십"},
        {"101", "일백일"},
        {"1234", "일천이백삼십사"},
        {"9999", "구천구백구십구"},
        {"10000", "일만"},
        {"10001", "일만일"},
        {"110000", "일십일만"},
        {"1000001", "일백만일"},
        {"99990000", "구천구백구십구만"},
        {"100000000", "일억"},
        {"100010000", "일억일만"},
        {"64539847000", "육백사십오억삼천구백팔십사만칠천"},
        {"1000000000000", "일조"},
        {"1000000000001", "일조일"},
        {"10000000000000000", "일경"},
        {"100000000000000000000", "일해"},
        {"000001234", "일천이백삼십사"},
        // the largest amount a bid holds: the four-decimal fixed-point range
        {"922337203685477", "구백이십이조삼천삼백칠십이억삼백육십팔만오천사백칠십칠"},
        // 24 digits are the most written; further digits to the left are ignored
        {"999999999999999999999999",
         "구천구백구십구해구천구백구십구경구천구백구십구조구천구백구십구억구천구백구십구만구천구백구십구"},
        {"1000000000000000000000000", ""},
        {"5000000000000000000000001", "일"},
        {"12345678901234567890123456",
         "삼천사백오십육해칠천팔백구십경일천이백삼십사조오천육백칠십팔억구천일십이만삼천사백오십육"},
    };
    // Each failure is tagged with its input digits, so a broken case can be told from its
    // neighbours.
    for (const auto& [digits, words] : cases)
        EXPECT_EQ(Tqrpt_FirstPage::AmountToKoreanWords(QString::fromLatin1(digits)), QString::fromUtf8(words))
            << digits;
}

// A total with a fraction or a sign gives the words of its whole won, never broken text.
TEST(AmountToKoreanWords, NumbersThatAreNotPlainDigitsReadAsWholeWon) {
    // A fraction is cut off, not rounded: "1234.5" gives 1234 and "10000.25" gives 10000. Only a
    // value a hair below the next won moves up, as in 1234.9999996. A minus sign stays as a
    // leading "-", but "-0.5" truncates to zero and gives an empty result with no sign. Thousands
    // commas and surrounding blanks are accepted, and "1.5E4" reads as 15000. Text that is not a
    // number gives an empty result, even when it starts with digits as "12a" does.
    const std::pair<const char*, const char*> cases[] = {
        {"1234.5", "일천이백삼십사"},
        {"1234.9999996", "일천이백삼십오"},  // TruncWon's guard moves it up
        {"10000.25", "일만"},
        {"-1000", "-일천"},
        {"-64539847000.7", "-육백사십오억삼천구백팔십사만칠천"},
        {"-0.5", ""},
        {"0.4", ""},
        {"1,234", "일천이백삼십사"},
        {" 1234 ", "일천이백삼십사"},
        {"1.5E4", "일만오천"},
        {"abc", ""},
        {"12a", ""},
    };
    for (const auto& [text, words] : cases)
        EXPECT_EQ(Tqrpt_FirstPage::AmountToKoreanWords(QString::fromLatin1(text)), QString::fromUtf8(words)) << text;
}

// One group is written without a unit. Leading zeros count toward the four digits, so "0101" gives
// 일백일. Five digits give an empty result rather than being split into groups.
TEST(AmountToKoreanWords, FourDigitGroups) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", ""},
        {"0000", ""},
        {"1", "일"},
        {"0001", "일"},
        {"10", "일십"},
        {"1111", "일천일백일십일"},
        {"2222", "이천이백이십이"},
        {"0101", "일백일"},
        {"9000", "구천"},
        {"12345", ""},  // more than a group
        {"", ""},
    };
    for (const auto& [group, words] : cases)
        EXPECT_EQ(Tqrpt_FirstPage::FourDigitsToKorean(QString::fromLatin1(group)), QString::fromUtf8(words)) << group;
}

// The kinds "A0" and "A1" give the contract title 도급계약금액, while "0", "1" and "a1" give the bid
// title, so the capital letter matters. The scope goes inside "( … )" with one blank on each side,
// which is why an empty scope leaves "(  )".
TEST(CoverSheet, TitlesOfBidsAndContractStatements) {
    struct Case {
        const char* kind;
        const char* scope;
        const char* title;
    } cases[] = {
        {"0", "총 괄", "입 찰 금 액  산 출 내 역 서 ( 총 괄 )"},
        {"A0", "총 괄", "도 급 계 약 금 액  산 출 내 역 서 ( 총 괄 )"},
        {"0", "건축공사", "입 찰 금 액  산 출 내 역 서 ( 건축공사 )"},
        {"A0", "건축공사", "도 급 계 약 금 액  산 출 내 역 서 ( 건축공사 )"},
        {"0", "", "입 찰 금 액  산 출 내 역 서 (  )"},  // a part without a name keeps its brackets
        {"a1", "건축공사", "입 찰 금 액  산 출 내 역 서 ( 건축공사 )"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tqrpt_FirstPage::CoverTitle(QString::fromUtf8(c.kind), QString::fromUtf8(c.scope)),
                  QString::fromUtf8(c.title))
            << c.kind;
    // the assessed windows' cover has no scope
    EXPECT_EQ(Tqrpt_FirstPage::CoverTitle("1"), "입 찰 금 액  산 출 내 역 서");
    // Called with the kind alone, CoverTitle leaves the whole bracket part out, unlike an empty
    // scope, which keeps it.
    EXPECT_EQ(Tqrpt_FirstPage::CoverTitle("A1"), "도 급 계 약 금 액  산 출 내 역 서");
}

// Builds the longest repetition of `unit` whose CP949 length still fits in n bytes. A Hangul
// syllable takes two bytes and an ASCII letter one. So Bytes(50, "가") is 25 syllables, Bytes(49,
// "a") is 49 letters, and Bytes(5, "가") is two syllables, because a third would make 6 bytes. If n
// is smaller than one unit, the result is empty.
QString Bytes(int n, const QString& unit) {
    QString s;
    while (tv::text::Cp949Length(s) + tv::text::Cp949Length(unit) <= n) s += unit;
    return s;
}

// The first line holds at most 50 CP949 bytes, and a name of exactly 50 bytes stays on one line
// with twoLines false. Worked case: a49 + "가나" is 53 bytes, and 가 would take bytes 50 and 51. It
// cannot be split, so the first line is the 49 letters plus a blank and the second line begins at
// 가. Bytes(60, "가") is 30 syllables and splits 25 and 5.
TEST(CoverSheet, BidNameRunsOverTwoLinesAfterFiftyBytes) {
    const QString a49 = Bytes(49, "a");
    struct Case {
        QString name, first, second;
        bool twoLines;
    } cases[] = {
        {Bytes(50, "가"), Bytes(50, "가"), {}, false},
        {"짧은 공사명", "짧은 공사명", {}, false},
        {QString(), QString(), {}, false},
        {Bytes(50, "a") + "b", Bytes(50, "a"), "b", true},
        // byte 50 opens a syllable: 49 bytes and a blank, the second line from byte 50
        {a49 + "가나", a49 + " ", "가나", true},
        {Bytes(60, "가"), Bytes(50, "가"), Bytes(10, "가"), true},
        // a blank at byte 50 stays on the first line only
        {a49 + " 다음줄", a49 + " ", "다음줄", true},
        // a leading blank: byte 50 is not printed on both lines
        {" " + a49 + "bc", " " + a49, "bc", true},
        // a leading blank shortens the trimmed line while the cut splits nothing: the second
        // line still starts after the last whole character of the first
        {" a" + Bytes(48, "가") + "나머지", " a" + Bytes(48, "가"), "나머지", true},
    };
    for (const Case& c : cases) {
        const auto lines = Tqrpt_FirstPage::SplitBidName(c.name);
        EXPECT_EQ(lines.twoLines, c.twoLines) << c.name.toStdString();
        EXPECT_EQ(lines.first, c.first) << c.name.toStdString();
        EXPECT_EQ(lines.second, c.second) << c.name.toStdString();
    }
}

// Returns the first text item whose text matches exactly, or nullptr if there is none. Line items
// are never matched, even at the same position.
const Item* FindText(const Page& page, const QString& text) {
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Text && it.text == text) return &it;
    return nullptr;
}

// Copies five fields of the sample spec into a TBid_Info. The name is Bytes(56, "가"), 28
// syllables, so it splits into 25 syllables (50 bytes) on the first line and 3 (6 bytes) on the
// second.
TBid_Info CoverBid(const QString& kind = QStringLiteral("0")) {
    tv::test::BidSpec spec = tv::test::MiniBid();
    spec.FillCompany().Kind(kind);
    spec.info.bidName = Bytes(56, "가");  // 28 syllables: two lines
    TBid_Info info;
    info.BidName = spec.info.bidName;
    info.ConstCd = spec.info.constCd;
    info.CoName = spec.info.coName;
    info.CoChiefName = spec.info.coChiefName;
    info.BidKind = spec.info.bidKind;
    return info;
}

// The layout must give exactly one landscape page of 297 x 210 mm. `left` shifts every band x onto
// the paper, so captions are expected at 20 + 42.9 and values at 20 + 101.1. The title is in the
// fixed Korean font at size 24 and every caption and value at 16.
TEST(CoverSheet, OnePageWithEveryLabelInPlace) {
    const TBid_Info bid = CoverBid("A0");
    Tqrpt_FirstPage cover;
    // The total 64539847000 must come out twice: in words, with 원정 appended, and in figures, with
    // comma groups inside "(￦ …)".
    cover.Fill(Tqrpt_FirstPage::CoverTitle(bid.BidKind, "총 괄"), 64539847000.0L, bid);
    const Document doc = cover.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(doc.pageSize, QSizeF(297, 210));
    const Page& page = doc.pages[0];
    const double left = 20;  // band x 0 on the paper; the top margin is 0

    const Item* title = FindText(page, "도 급 계 약 금 액  산 출 내 역 서 ( 총 괄 )");
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->y, 47.4, 0.01);
    EXPECT_NEAR(title->w, 246.9, 0.01);
    EXPECT_TRUE(title->align & Qt::AlignHCenter);
    EXPECT_EQ(doc.font(*title), (tv::report::Font{tv::report::kFixedKoreanFont, 24}));

    // A line with an empty caption continues the line above it: the second bid-name line and the
    // figures line have only a value.
    struct Line {
        QString caption, value;
        double top;
    } lines[] = {
        {"관  리    번  호 :", "C24001_01", 71.4},
        {"공     사     명 :", Bytes(50, "가"), 81.2},
        {QString(), Bytes(6, "가"), 89.7},
        {"입  찰    금  액 :", "육백사십오억삼천구백팔십사만칠천원정", 101.1},
        {QString(), "(￦ 64,539,847,000)", 110.3},
        {"회     사     명 :", "(주)누리별종합건설", 120.7},
        {"대     표     자 :", "박도윤", 130.7},
    };
    for (const Line& l : lines) {
        SCOPED_TRACE(l.value.toStdString());
        if (!l.caption.isEmpty()) {
            const Item* caption = FindText(page, l.caption);
            ASSERT_TRUE(caption);
            EXPECT_NEAR(caption->x, left + 42.9, 0.01);
            EXPECT_NEAR(caption->y, l.top, 0.01);
            EXPECT_EQ(doc.font(*caption), (tv::report::Font{tv::report::kFixedKoreanFont, 16}));
        }
        const Item* value = FindText(page, l.value);
        ASSERT_TRUE(value);
        EXPECT_NEAR(value->x, left + 101.1, 0.01);
        EXPECT_NEAR(value->y, l.top, 0.01);
        EXPECT_EQ(doc.font(*value), (tv::report::Font{tv::report::kFixedKoreanFont, 16}));
    }
    // The 50-byte first bid-name line is laid out 147.1 wide.
    EXPECT_NEAR(FindText(page, Bytes(50, "가"))->w, 147.1, 0.01);

    // the frame: 248.7 x 164.0 mm with its top left corner at 14.3, 13.0 in the band
    int frameSides = 0;
    // Each line item is tested against the four sides by position and size, within 0.01. Each side
    // that matches adds 1, since the bools count as 0 or 1, and the total must be four. The bottom
    // side sits at y 177, which is 13 + 164, and is not checked for x.
    for (const Item& it : page.items) {
        if (it.kind != Item::Kind::Line) continue;
        const bool top = std::abs(it.y - 13.0) < 0.01 && std::abs(it.h) < 0.01 &&
                         std::abs(it.x - (left + 14.3)) < 0.01 && std::abs(it.w - 248.7) < 0.01;
        const bool bottom = std::abs(it.y - 177.0) < 0.01 && std::abs(it.h) < 0.01 && std::abs(it.w - 248.7) < 0.01;
        const bool leftSide =
            std::abs(it.x - (left + 14.3)) < 0.01 && std::abs(it.w) < 0.01 && std::abs(it.h - 164.0) < 0.01;
        const bool rightSide =
            std::abs(it.x - (left + 263.0)) < 0.01 && std::abs(it.w) < 0.01 && std::abs(it.h - 164.0) < 0.01;
        frameSides += top + bottom + leftSide + rightSide;
    }
    EXPECT_EQ(frameSides, 4);
}

// The amount is rounded to the won with halves away from zero: 1000.4 gives 1,000, 1000.5 gives
// 1,001 and -1000.5 gives -1,001. A total of 999.9999997 also gives 1,000. Zero, -0.4 (which
// rounds to zero) and NaN leave the figures empty and leave the words as 원정 alone. QRLabel13
// carries the figures and QRLabel10 the words, and both must also reach the laid-out page.
TEST(CoverSheet, AmountLinesOfEmptyFractionalAndNegativeTotals) {
    struct Case {
        long double total;
        const char* figures;
        const char* words;
    } cases[] = {
        {0, "(￦ )", "원정"},  // a bill without priced rows
        {1000, "(￦ 1,000)", "일천원정"},
        // one amount in figures and words: rounded to the won, halves away from zero
        {1000.4L, "(￦ 1,000)", "일천원정"},
        {1000.5L, "(￦ 1,001)", "일천일원정"},
        {45557199293.5L, "(￦ 45,557,199,294)", "사백오십오억오천칠백일십구만구천이백구십사원정"},
        {45557199690.75L, "(￦ 45,557,199,691)", "사백오십오억오천칠백일십구만구천육백구십일원정"},
        {999.9999997L, "(￦ 1,000)", "일천원정"},
        {-1234567, "(￦ -1,234,567)", "-일백이십삼만사천오백육십칠원정"},
        {-1000.5L, "(￦ -1,001)", "-일천일원정"},
        {-0.4L, "(￦ )", "원정"},
        {922337203685477.0L, "(￦ 922,337,203,685,477)", "구백이십이조삼천삼백칠십이억삼백육십팔만오천사백칠십칠원정"},
        {NAN, "(￦ )", "원정"},
    };
    const TBid_Info bid = CoverBid();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figures);
        // A fresh cover is made for each case, so no label text carries over from the case before.
        Tqrpt_FirstPage cover;
        cover.Fill("제목", c.total, bid);
        EXPECT_EQ(cover.Label("QRLabel13").text, QString::fromUtf8(c.figures));
        EXPECT_EQ(cover.Label("QRLabel10").text, QString::fromUtf8(c.words));
        const Document doc = cover.Layout();
        EXPECT_TRUE(FindText(doc.pages[0], QString::fromUtf8(c.figures)));
        EXPECT_TRUE(FindText(doc.pages[0], QString::fromUtf8(c.words)));
    }
}

// Fill runs twice on one cover. The second Fill, with a short name, must turn qrl_BidName2 off
// again, and the laid-out page must then hold no text at the second line's top of 89.7. Asking for
// a label the cover lacks throws std::out_of_range.
TEST(CoverSheet, ShortBidNameLeavesTheSecondLineOff) {
    TBid_Info bid = CoverBid();
    Tqrpt_FirstPage cover;
    cover.Fill("제목", 1, bid);
    EXPECT_TRUE(cover.Label("qrl_BidName2").visible);
    bid.BidName = "짧은 공사";
    cover.Fill("제목", 1, bid);
    EXPECT_FALSE(cover.Label("qrl_BidName2").visible);
    const Document doc = cover.Layout();
    for (const Item& it : doc.pages[0].items)
        EXPECT_FALSE(it.kind == Item::Kind::Text && std::abs(it.y - 89.7) < 0.01) << it.text.toStdString();
    EXPECT_THROW(cover.Label("QRLabel99"), std::out_of_range);
}

// The PDF is written into a temporary directory that is removed when the test ends. The extracted
// text and each wanted string both pass through Squeeze, so the two are compared in the same form.
TEST(CoverSheet, PdfReadsBack) {
    const TBid_Info bid = CoverBid();
    Tqrpt_FirstPage cover;
    cover.Fill(Tqrpt_FirstPage::CoverTitle(bid.BidKind, "건축공사"), 1000001, bid);
    QTemporaryDir dir;
    const QString path = dir.filePath("갑지.pdf");
    QString error;
    ASSERT_TRUE(tv::report::WritePdf(cover.Layout(), path, &error)) << error.toStdString();
    const QString text = Squeeze(PdfText(path));
    for (const char* want : {"입 찰 금 액  산 출 내 역 서 ( 건축공사 )", "관  리    번  호 :", "C24001_01",
                             "입  찰    금  액 :", "일백만일원정", "(￦ 1,000,001)", "(주)누리별종합건설", "박도윤"})
        EXPECT_TRUE(text.contains(Squeeze(QString::fromUtf8(want)))) << want << "\n" << text.toStdString();
    // The two bid-name lines must read back as one run of 28 syllables once squeezed.
    EXPECT_TRUE(text.contains(Squeeze(Bytes(50, "가") + Bytes(6, "가"))));
}

// What a cover handler calls once it has the total and the title.
TEST(CoverSheet, PreviewEntryShowsOnePage) {
    const TBid_Info bid = CoverBid();
    QString caption;
    // The zero-delay timer fires only when events are processed, and the test relies on that
    // happening inside Preview before it returns. The lambda saves the visible preview's title and
    // closes the preview so that Preview can return. Its caption reports the page count.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<Tfrm_Preview*>(w); p && p->isVisible()) {
                caption = p->windowTitle();
                p->close();
            }
    });
    Tqrpt_FirstPage::Preview(Tqrpt_FirstPage::CoverTitle(bid.BidKind), 500, bid);
    EXPECT_EQ(caption, "미리보기 - 1 pages");
}

}  // namespace
