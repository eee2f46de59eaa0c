// Page model of the banded layout: where bands and items land, page breaks, before-print changes.
#include "platform/report/Report.h"
#include "platform/report/ReportPrinter.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <vector>

using namespace tv::report;

namespace {

const Item* FindText(const Page& page, const QString& text) {
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Text && it.text == text) return &it;
    return nullptr;
}

std::vector<const Item*> Texts(const Page& page) {
    std::vector<const Item*> out;
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Text) out.push_back(&it);
    return out;
}

// The texts between `top` and `bottom` (mm) in the order they print, top to bottom.
QStringList TextsBetween(const Page& page, double top, double bottom) {
    std::vector<const Item*> found;
    for (const Item& it : page.items)
        if (it.kind == Item::Kind::Text && it.y >= top - 1e-4 && it.y < bottom - 1e-4) found.push_back(&it);
    std::stable_sort(found.begin(), found.end(), [](const Item* a, const Item* b) { return a->y < b->y; });
    QStringList out;
    for (const Item* it : found) out << it->text;
    return out;
}

int PageOf(const Document& doc, const QString& text) {
    for (int i = 0; i < doc.pageCount(); ++i)
        if (FindText(doc.pages[i], text)) return i + 1;
    return 0;
}

// A landscape bill-like report: 19.8 mm column header with title, page number and shaded
// heading row; 9 mm framed detail rows; 10.6 mm page footer. The body holds 17 rows a page:
// it runs from 10 + 19.8 = 29.8 to 210 - 10 - 10.6 = 189.4 mm.
struct BillFixture : ::testing::Test {
    Report r;
    QStringList names;
    int row = 0;
    static constexpr double kBodyTop = 29.8, kLimit = 189.4, kRow = 9.0;

    void SetUp() override {
        r.page.landscape = true;
        r.columnHeader.height = 19.8;
        r.columnHeader.addLabel("title", {0, 0, 120, 6}, "섹션 제목");
        r.columnHeader.addPageNumber("page", {220, 0, 47.2, 6}, "Page : ", {}, Qt::AlignRight | Qt::AlignVCenter);
        r.columnHeader.addShape("headFill", {0, 10, 267.2, 9.8}, AllSides, QColor(224, 239, 245));
        r.columnHeader.addLabel("h1", {0, 10, 70.1, 9.8}, "명     칭", {kFixedKoreanFont, 11, true}, Qt::AlignCenter);
        r.detail.height = kRow;
        r.detail.width = 267.2;
        r.detail.frame = LeftSide | RightSide | BottomSide;
        r.detail.addLabel("name", {0, 0, 70.1, 9});
        r.detail.addLabel("memo", {244.7, 0, 22.5, 9});
        r.pageFooter.height = 10.6;
        r.pageFooter.addLabel("company", {150, 0, 117.2, 10.6}, "주식회사 테스트", {},
                              Qt::AlignRight | Qt::AlignVCenter);
        r.beforePrint = [this] { row = 0; };
        r.needData = [this] { return row < names.size(); };
        r.detail.beforePrint = [this](Band& b) { b["name"].text = names[row++]; };
    }

    void Rows(int n) {
        names.clear();
        for (int i = 0; i < n; ++i) names << QStringLiteral("품명 %1").arg(i + 1);
    }
};

TEST_F(BillFixture, RowsFillPagesWithRepeatedHeaderAndFooter) {
    Rows(40);
    const Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pageSize, QSizeF(297, 210));
    for (int p = 0; p < 3; ++p) {
        const Page& page = doc.pages[p];
        const Item* title = FindText(page, "섹션 제목");
        ASSERT_TRUE(title) << "page " << p + 1;
        EXPECT_FLOAT_EQ(title->x, 20);
        EXPECT_FLOAT_EQ(title->y, 10);
        const Item* number = FindText(page, QStringLiteral("Page : %1").arg(p + 1));
        ASSERT_TRUE(number) << "page " << p + 1;
        EXPECT_EQ(number->align, Qt::AlignRight | Qt::AlignVCenter);
        ASSERT_TRUE(FindText(page, "명     칭"));
        EXPECT_TRUE(doc.font(*FindText(page, "명     칭")).bold);
        const Item* company = FindText(page, "주식회사 테스트");
        ASSERT_TRUE(company);
        EXPECT_NEAR(company->y, kLimit, 1e-4);
    }
    for (int i = 0; i < 40; ++i) {
        const QString name = names[i];
        const int page = i / 17;
        EXPECT_EQ(PageOf(doc, name), page + 1) << i;
        const Item* it = FindText(doc.pages[page], name);
        ASSERT_TRUE(it);
        EXPECT_NEAR(it->y, kBodyTop + (i % 17) * kRow, 1e-4) << i;
        EXPECT_FLOAT_EQ(it->x, 20);
        EXPECT_FLOAT_EQ(it->w, 70.1f);
    }
    // the shaded heading row and the detail frames
    int fills = 0, frameLines = 0;
    for (const Item& it : doc.pages[0].items) {
        if (it.kind == Item::Kind::Fill) {
            ++fills;
            EXPECT_EQ(it.color, QColor(224, 239, 245).rgba());
            EXPECT_NEAR(it.y, 20, 1e-4);
        }
        if (it.kind == Item::Kind::Line && std::max(it.y, it.y + it.h) > kBodyTop + 1e-4) ++frameLines;
    }
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(frameLines, 17 * 3);
}

TEST_F(BillFixture, ForcedPageBreakOnlyAfterRowsOnThePage) {
    Rows(10);
    const std::vector<int> level2 = {0, 4, 7};
    r.detail.beforePrint = [&](Band& b) {
        b.newPageBefore = std::find(level2.begin(), level2.end(), row) != level2.end();
        b["name"].text = names[row++];
    };
    const Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 3);
    const int expected[] = {1, 1, 1, 1, 2, 2, 2, 3, 3, 3};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(PageOf(doc, names[i]), expected[i]) << i;
    EXPECT_NEAR(FindText(doc.pages[1], names[4])->y, kBodyTop, 1e-4);
}

TEST_F(BillFixture, BandThatDoesNotFitMovesToNextPage) {
    Rows(20);
    // row 17 (the 17th) grows to 20 mm: 29.8 + 16 * 9 + 20 = 193.8 passes the footer at 189.4
    r.detail.beforePrint = [this](Band& b) {
        b.height = row == 16 ? 20 : kRow;
        b["name"].text = names[row++];
    };
    const Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(PageOf(doc, names[15]), 1);
    EXPECT_EQ(PageOf(doc, names[16]), 2);
    EXPECT_NEAR(FindText(doc.pages[1], names[16])->y, kBodyTop, 1e-4);
    EXPECT_NEAR(FindText(doc.pages[1], names[17])->y, kBodyTop + 20, 1e-4);
    for (const Page& page : doc.pages)
        for (const Item& it : page.items)
            if (it.kind == Item::Kind::Line) {
                EXPECT_LE(std::max(it.y, it.y + it.h), kLimit + 1e-4);
            }
}

TEST_F(BillFixture, BeforePrintChangesTextsVisibilityAndWidths) {
    Rows(3);
    r.detail.addLabel("gj", {249.0, 0, 18.2, 9}, "심사");
    r.detail.beforePrint = [this](Band& b) {
        const bool plain = row == 1;  // the second row hides the column and widens the memo
        b["gj"].visible = !plain;
        b["memo"].rect.setWidth(plain ? 27.0 : 11.1);
        b["memo"].text = QStringLiteral("비고%1").arg(row);
        b["name"].text = names[row++];
    };
    const Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const Page& p = doc.pages[0];
    int gj = 0;
    for (const Item* it : Texts(p))
        if (it->text == "심사") ++gj;
    EXPECT_EQ(gj, 2);
    EXPECT_FLOAT_EQ(FindText(p, "비고0")->w, 11.1f);
    EXPECT_FLOAT_EQ(FindText(p, "비고1")->w, 27.0f);
    EXPECT_FLOAT_EQ(FindText(p, "비고2")->w, 11.1f);
    EXPECT_THROW(r.detail["없는이름"], std::out_of_range);
    EXPECT_EQ(r.detail.find("없는이름"), nullptr);
}

TEST_F(BillFixture, SkippedBandsAndEmptyReport) {
    Rows(4);
    r.detail.beforePrint = [this](Band& b) {
        b.print = row % 2 == 0;
        b["name"].text = names[row++];
    };
    Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(FindText(doc.pages[0], names[0]));
    EXPECT_FALSE(FindText(doc.pages[0], names[1]));
    EXPECT_NEAR(FindText(doc.pages[0], names[2])->y, kBodyTop + kRow, 1e-4);

    // no rows at all: one page with header and footer
    Rows(0);
    doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_TRUE(FindText(doc.pages[0], "Page : 1"));
    EXPECT_TRUE(FindText(doc.pages[0], "주식회사 테스트"));
}

TEST_F(BillFixture, SummaryFollowsLastRowOrMovesOnWithHeaders) {
    r.summary.height = 10;
    r.summary.addLabel("total", {0, 0, 100, 10}, "[ 합     계 ]");
    Rows(5);
    Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_NEAR(FindText(doc.pages[0], "[ 합     계 ]")->y, kBodyTop + 5 * kRow, 1e-4);

    Rows(17);  // page 1 ends at 182.8; the summary needs 10 mm more
    doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_NEAR(FindText(doc.pages[1], "[ 합     계 ]")->y, kBodyTop, 1e-4);
    EXPECT_TRUE(FindText(doc.pages[1], "Page : 2"));
    EXPECT_TRUE(FindText(doc.pages[1], "주식회사 테스트"));
}

// Groups on the bill fixture: a 7 mm header naming the key, a 6 mm footer with the rows it
// closes, counted by the detail band.
struct GroupFixture : BillFixture {
    QStringList parts, kinds;
    int count = 0;

    Group& AddGroup(const QStringList& keys, const QString& tag) {
        Group& g = r.addGroup([this, &keys] { return keys[row]; });
        g.header.height = 7;
        g.header.addLabel("h", {0, 0, 100, 7});
        g.header.beforePrint = [this, &keys, tag](Band& b) {
            b["h"].text = QStringLiteral("<%1 %2>").arg(tag, keys[row]);
        };
        g.footer.height = 6;
        g.footer.addLabel("f", {0, 0, 100, 6});
        g.footer.beforePrint = [this, &keys, tag](Band& b) {
            b["f"].text = QStringLiteral("</%1 %2 %3>").arg(tag, keys[row - 1]).arg(count);
        };
        return g;
    }

    void SetUp() override {
        BillFixture::SetUp();
        r.detail.beforePrint = [this](Band& b) {
            b["name"].text = names[row++];
            ++count;
        };
    }
};

TEST_F(GroupFixture, HeaderBeforeFirstRowFooterAfterLastOfEachRun) {
    Rows(7);
    parts = QStringList{"A", "A", "B", "B", "B", "C", "A"};  // A comes back: a group of its own
    Group& g = AddGroup(parts, "공종");
    g.footer.beforePrint = [this, f = g.footer.beforePrint](Band& b) {
        f(b);
        count = 0;  // the footer sees the totals of its rows, then resets them
    };
    r.summary.height = 10;
    r.summary.addLabel("total", {0, 0, 100, 10}, "[ 합     계 ]");
    const Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(TextsBetween(doc.pages[0], kBodyTop, kLimit),
              QStringList({"<공종 A>", "품명 1", "품명 2", "</공종 A 2>", "<공종 B>", "품명 3", "품명 4", "품명 5",
                           "</공종 B 3>", "<공종 C>", "품명 6", "</공종 C 1>", "<공종 A>", "품명 7", "</공종 A 1>",
                           "[ 합     계 ]"}));
    // bands follow each other without gaps
    EXPECT_NEAR(FindText(doc.pages[0], "품명 1")->y, kBodyTop + 7, 1e-4);
    EXPECT_NEAR(FindText(doc.pages[0], "</공종 A 2>")->y, kBodyTop + 7 + 2 * kRow, 1e-4);
    EXPECT_NEAR(FindText(doc.pages[0], "<공종 B>")->y, kBodyTop + 7 + 2 * kRow + 6, 1e-4);
    EXPECT_NEAR(FindText(doc.pages[0], "[ 합     계 ]")->y, kBodyTop + 4 * 13 + 7 * kRow, 1e-4);

    // no rows: no group bands
    Rows(0);
    const Document empty = r.Layout();
    ASSERT_EQ(empty.pageCount(), 1);
    EXPECT_EQ(TextsBetween(empty.pages[0], kBodyTop, kLimit), QStringList({"[ 합     계 ]"}));
}

TEST_F(GroupFixture, NestedGroupsCloseWithTheOuterOneAndStartNewPages) {
    Rows(5);
    parts = QStringList{"A", "A", "A", "B", "B"};
    kinds = QStringList{"x", "x", "y", "y", "y"};  // "y" runs on across the change of part
    AddGroup(parts, "part").newPage = true;
    AddGroup(kinds, "kind");
    r.beforePrint = [this] { row = count = 0; };
    const Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 2);  // the first group does not leave a blank page
    EXPECT_EQ(TextsBetween(doc.pages[0], kBodyTop, kLimit),
              QStringList({"<part A>", "<kind x>", "품명 1", "품명 2", "</kind x 2>", "<kind y>", "품명 3",
                           "</kind y 3>", "</part A 3>"}));
    EXPECT_EQ(TextsBetween(doc.pages[1], kBodyTop, kLimit),
              QStringList({"<part B>", "<kind y>", "품명 4", "품명 5", "</kind y 5>", "</part B 5>"}));
    EXPECT_NEAR(FindText(doc.pages[1], "<part B>")->y, kBodyTop, 1e-4);
    EXPECT_TRUE(FindText(doc.pages[1], "Page : 2"));

    // a group running over a page break continues there without a second header
    Rows(30);
    parts = QStringList();
    kinds = QStringList();
    for (int i = 0; i < 30; ++i) {
        parts << "A";
        kinds << (i < 25 ? "x" : "y");
    }
    const Document long_ = r.Layout();
    ASSERT_EQ(long_.pageCount(), 2);
    EXPECT_EQ(TextsBetween(long_.pages[1], kBodyTop, kLimit).count("<kind x>"), 0);
    EXPECT_EQ(PageOf(long_, "</kind x 25>"), 2);
    EXPECT_EQ(PageOf(long_, "</part A 30>"), 2);
}

// A cost statement of 40 lines at 8 mm on a clipped 235.7 mm detail band prints the lines that
// fit (the 28 whose bottom lies within the band), one page, and the band keeps its height.
TEST(Layout, ClippedBandPrintsOnlyWhatFits) {
    Report r;  // portrait, body from 10
    r.detail.height = 235.7;
    r.detail.clip = true;
    for (int n = 0; n < 40; ++n) {
        r.detail.addLabel(QStringLiteral("l%1").arg(n), {0, 8.0 * n + 10, 60, 8}, QStringLiteral("비목 %1").arg(n));
        r.detail.addLine({7, 8.0 * n + 18}, {172, 8.0 * n + 18});
    }
    r.detail.addLine({75, 10}, {75, 8.0 * 40 + 10});  // a column rule stretched to the last line
    r.detail.addShape("shade", {0, 200, 170, 100}, NoSides, Qt::lightGray);
    r.summary.height = 10;
    r.summary.addLabel("end", {0, 0, 50, 10}, "끝");
    constexpr double kBottom = 10 + 235.7;

    Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    for (int n = 0; n < 40; ++n) EXPECT_EQ(PageOf(doc, QStringLiteral("비목 %1").arg(n)), n < 28 ? 1 : 0) << n;
    EXPECT_NEAR(FindText(doc.pages[0], "끝")->y, kBottom, 1e-4);
    int rules = 0;
    for (const Item& it : doc.pages[0].items) {
        if (it.text == "끝") continue;
        EXPECT_LE(std::max(it.y, it.y + it.h), kBottom + 1e-4);
        if (it.kind == Item::Kind::Line && it.w == 0) {
            EXPECT_NEAR(it.y, 20, 1e-4);
            EXPECT_NEAR(it.bottom(), kBottom, 1e-3);
        }
        if (it.kind == Item::Kind::Line && it.h == 0) ++rules;
        if (it.kind == Item::Kind::Fill) {
            EXPECT_NEAR(it.bottom(), kBottom, 1e-3);
        }
    }
    EXPECT_EQ(rules, 28);

    r.detail.clip = false;  // unclipped, the same band draws past its bottom
    doc = r.Layout();
    EXPECT_GE(PageOf(doc, "비목 39"), 1);

    // a memo on a clipped band does not grow it: each row keeps its height
    Report m;
    QStringList lines;
    for (int i = 1; i <= 50; ++i) lines << QStringLiteral("줄 %1").arg(i);
    int n = 0;
    m.needData = [&] { return n < 2; };
    m.detail.height = 30;
    m.detail.clip = true;
    m.detail.addLabel("row", {120, 0, 50, 6});
    m.detail.addMemo("memo", {0, 0, 100, 10}, lines.join('\n'), {kKoreanFont, 10});
    m.detail.beforePrint = [&](Band& b) { b["row"].text = QStringLiteral("행 %1").arg(++n); };
    doc = m.Layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_NEAR(FindText(doc.pages[0], "행 2")->y, 10 + 30, 1e-4);
    const int fit = int((30 + 1e-6) / LineHeight({kKoreanFont, 10}));
    EXPECT_EQ(TextsBetween(doc.pages[0], 10, 40).size(), fit + 1);
    EXPECT_EQ(TextsBetween(doc.pages[0], 40, 70).size(), fit + 1);
    EXPECT_FALSE(FindText(doc.pages[0], lines[fit]));
}

TEST(Layout, TitleOnFirstPageOnlyPageHeaderOnEveryPage) {
    Report r;  // A4 portrait, margins 20/10/20/10
    r.pageHeader.height = 15;
    r.pageHeader.addLabel("t", {0, 0, 170, 10}, "공 사 원 가 계 산 서", {kFixedKoreanFont, 20, true});
    r.title.height = 12;
    r.title.addLabel("c", {0, 0, 170, 12}, "공사명");
    r.detail.height = 30;
    int n = 0;
    r.beforePrint = [&] { n = 0; };
    r.needData = [&] { return n < 10; };
    r.detail.addLabel("x", {0, 0, 50, 10});
    r.detail.beforePrint = [&](Band& b) { b["x"].text = QString::number(++n); };
    const Document doc = r.Layout();
    // page 1: 10 + 15 + 12 = 37, rows of 30 up to 287: 8 rows; page 2: from 25, 2 rows
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_NEAR(FindText(doc.pages[0], "1")->y, 37, 1e-4);
    EXPECT_EQ(PageOf(doc, "8"), 1);
    EXPECT_NEAR(FindText(doc.pages[1], "9")->y, 25, 1e-4);
    EXPECT_TRUE(FindText(doc.pages[0], "공사명"));
    EXPECT_FALSE(FindText(doc.pages[1], "공사명"));
    EXPECT_TRUE(FindText(doc.pages[1], "공 사 원 가 계 산 서"));
    EXPECT_EQ(doc.font(*FindText(doc.pages[1], "공 사 원 가 계 산 서")).size, 20);
}

TEST(Layout, BodyThatFitsALaterPageLeavesTheTitlePage) {
    Report r;
    r.title.height = 200;
    r.title.addLabel("t", {0, 0, 100, 10}, "표지");
    r.detail.height = 150;  // 210 + 150 > 287, but fits from 10 on the next page
    r.detail.addLabel("x", {0, 0, 50, 10}, "본문");
    const Document doc = r.Layout();  // no needData: the detail band prints once
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(PageOf(doc, "표지"), 1);
    EXPECT_NEAR(FindText(doc.pages[1], "본문")->y, 10, 1e-4);
}

TEST(Layout, StretchingMemoGrowsBandAndSplitsOverPages) {
    Report r;  // portrait; body from 10 + 8 to 297 - 10 - 8 = 279
    r.columnHeader.height = 8;
    r.columnHeader.addLabel("h", {0, 0, 100, 8}, "제목줄");
    r.pageFooter.height = 8;
    r.pageFooter.addPageNumber("p", {0, 0, 170, 8}, "page : ", {}, Qt::AlignCenter);
    QStringList lines;
    for (int i = 1; i <= 150; ++i) lines << QStringLiteral("사유 %1 행").arg(i);
    int n = 0;
    r.needData = [&] { return n < 3; };
    r.detail.height = 20;
    r.detail.addLabel("head", {0, 0, 170, 6}, {}, {kKoreanFont, 11, true}, Qt::AlignCenter);
    r.detail.addLine({0, 7}, {170, 7});
    auto& memo = r.detail.addMemo("memo", {0, 8, 170, 10}, {}, {kKoreanFont, 10});
    memo.frame = LeftSide | RightSide;
    // a second memo beside it, in larger type: its lines fall between the first one's
    r.detail.addMemo("side", {120, 8, 50, 10}, {}, {kKoreanFont, 14});
    QStringList side;
    for (int i = 1; i <= 70; ++i) side << QStringLiteral("근거 %1").arg(i);
    r.detail.beforePrint = [&](Band& b) {
        ++n;
        b["head"].text = QStringLiteral("항목 %1").arg(n);
        b["memo"].text = n == 2 ? lines.join('\n') : QString();
        b["side"].text = n == 2 ? side.join('\n') : QString();
    };
    const Document doc = r.Layout();
    const double lh = LineHeight({kKoreanFont, 10});
    ASSERT_GT(lh, 3.0);
    ASSERT_LT(lh, 5.0);
    // every line printed once, in order, within the body of its page
    int page = 0, seen = 0;
    double lastY = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const int p = PageOf(doc, lines[i]);
        ASSERT_GE(p, 1) << lines[i].toStdString();
        const Item* it = FindText(doc.pages[p - 1], lines[i]);
        EXPECT_GE(it->y, 18 - 1e-4);
        EXPECT_LE(it->bottom(), 279 + 1e-4);
        if (p == page) {
            EXPECT_NEAR(it->y, lastY + lh, 1e-3);
        }
        EXPECT_GE(p, page);
        page = p;
        lastY = it->y;
        ++seen;
    }
    EXPECT_EQ(seen, 150);
    for (const QString& l : side) {
        const int p = PageOf(doc, l);
        ASSERT_GE(p, 1) << l.toStdString();
        EXPECT_LE(FindText(doc.pages[p - 1], l)->bottom(), 279 + 1e-4);
    }
    EXPECT_GE(doc.pageCount(), 3);
    EXPECT_EQ(PageOf(doc, "항목 2"), 1);  // a band taller than a page starts where it is
    EXPECT_EQ(PageOf(doc, lines[0]), 1);
    EXPECT_EQ(PageOf(doc, "항목 3"), doc.pageCount());
    for (int p = 0; p < doc.pageCount(); ++p) {
        EXPECT_TRUE(FindText(doc.pages[p], "제목줄"));
        EXPECT_TRUE(FindText(doc.pages[p], QStringLiteral("page : %1").arg(p + 1)));
        for (const Item& it : doc.pages[p].items)
            if (it.kind == Item::Kind::Line) {
                EXPECT_LE(std::max(it.y, it.y + it.h), 279 + 1e-4);
            }
    }
    // the memo's side frames continue on the pages it runs over
    int vertical = 0;
    for (const Item& it : doc.pages[1].items)
        if (it.kind == Item::Kind::Line && it.w == 0 && it.h > 0) ++vertical;
    EXPECT_EQ(vertical, 2);
}

TEST(Layout, WrapTextKeepsBreaksAndFitsTheWidth) {
    const Font f{kKoreanFont, 10};
    const QString words = "부적정 사유는 다음과 같습니다 현장 여건상 자재 단가가 시중 가격보다 낮게 책정되었음";
    const QStringList lines = WrapText(words, f, 40);
    ASSERT_GT(lines.size(), 1);
    for (const QString& l : lines) {
        EXPECT_EQ(WrapText(l, f, 40).size(), 1) << l.toStdString();
        EXPECT_FALSE(l.endsWith(' '));
    }
    EXPECT_EQ(lines.join(' '), words);

    const QString longWord(60, QChar(0xAC00));  // 가 x 60, no place to break between words
    const QStringList pieces = WrapText(longWord, f, 30);
    ASSERT_GT(pieces.size(), 1);
    EXPECT_EQ(pieces.join(QString()), longWord);

    EXPECT_EQ(WrapText("첫째\r\n\r\n셋째", f, 100), QStringList({"첫째", "", "셋째"}));
    EXPECT_TRUE(WrapText(QString(), f, 100).isEmpty());
}

// Korean text breaks only at its blanks: a run of Hangul is one word, never split where another
// would still fit; a word wider than the line breaks where it overflows. FitWords gives the font in
// which no word has to break.
TEST(Layout, HangulWrapsBetweenWordsAndFitWordsKeepsThemWhole) {
    const Font f{kFixedKoreanFont, 10};
    const QString first = QStringLiteral("건설하도급보증수수료"), second = QStringLiteral("산재보험료");
    // Room for the first word, a blank and two syllables of the second.
    const double width = TextWidth(first + QStringLiteral(" 산재"), f);
    EXPECT_EQ(WrapText(first + u' ' + second, f, width), QStringList({first, second}));

    const double narrow = TextWidth(first, f) - 1;
    const QStringList broken = WrapText(first, f, narrow);
    ASSERT_EQ(broken.size(), 2);
    EXPECT_EQ(broken.join(QString()), first);
    const Font fitted = FitWords(first + u' ' + second, f, narrow);
    EXPECT_LT(fitted.size, f.size);
    EXPECT_GE(fitted.size, f.size / 2);
    EXPECT_EQ(fitted.family, f.family);
    EXPECT_EQ(WrapText(first, fitted, narrow), QStringList({first}));
    EXPECT_EQ(FitWords(first + u' ' + second, f, TextWidth(first, f)), f);  // every word fits
    EXPECT_EQ(FitWords(QString(), f, 1), f);

    // The same rule with another measure, as the reason-paper memo counts pixels.
    const auto chars = [](const QString& s) { return double(s.size()); };
    EXPECT_EQ(BreakWords(QStringLiteral("가나다 라마  바사아자차카"), 5, chars),
              QStringList({"가나다", "라마", "바사아자차", "카"}));
    EXPECT_EQ(BreakWords(QString(), 5, chars), QStringList({QString()}));
}

// A figure wider than its label prints in the largest tenth of a point of the same font that
// fits, down to half the size; other texts and figures that fit keep the label's font.
TEST(Layout, FiguresShrinkToFitTheirLabels) {
    const Font coding{kFixedKoreanFont, 9};
    const Font gothic{kKoreanFont, 10, true};
    const QString amount = QStringLiteral("1,622,066,378,030");
    struct Case {
        const char* name;
        QString text;
        Font font;
        double width;
        enum { Keeps, Fits, Half } result;
    } cases[] = {
        {"amount that fits", amount, coding, TextWidth(amount, coding) + 0.01, Case::Keeps},
        {"amount a little wider", amount, coding, 25.5, Case::Fits},
        {"bold proportional amount", QStringLiteral("-1,234,567.89"), gothic, 15, Case::Fits},
        {"amount far wider", amount, coding, 5, Case::Half},
        {"text wider than its label", QStringLiteral("공사명 1,622,066"), coding, 5, Case::Keeps},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Report r;
        r.detail.height = 10;
        r.detail.addLabel("a", {100, 0, c.width, 5}, c.text, c.font, Qt::AlignRight | Qt::AlignVCenter);
        r.detail.addLabel("b", {0, 5, 30, 5}, c.text, c.font);  // wide enough everywhere
        const Document doc = r.Layout();
        const Item* a = FindText(doc.pages[0], c.text);
        ASSERT_TRUE(a);
        EXPECT_FLOAT_EQ(a->w, c.width);  // the box stays, only the font changes
        const Font& f = doc.font(*a);
        EXPECT_EQ(f.family, c.font.family);
        EXPECT_EQ(f.bold, c.font.bold);
        switch (c.result) {
            case Case::Keeps:
                EXPECT_EQ(f, c.font);
                break;
            case Case::Fits:
                EXPECT_LT(f.size, c.font.size);
                EXPECT_LE(TextWidth(c.text, f), c.width + 1e-6);
                EXPECT_GT(TextWidth(c.text, Font{f.family, f.size + 0.1, f.bold}), c.width);
                break;
            case Case::Half:
                EXPECT_EQ(f.size, c.font.size / 2);
                break;
        }
        // the label beside it is laid out in its own font
        const auto second = std::find_if(doc.pages[0].items.begin(), doc.pages[0].items.end(),
                                         [&](const Item& it) { return it.text == c.text && it.x < 50; });
        ASSERT_NE(second, doc.pages[0].items.end());
        EXPECT_EQ(doc.font(*second), c.font);
    }
}

TEST(Layout, ImagesAreStoredOncePerPicture) {
    Report r;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    int n = 0;
    r.needData = [&] { return n++ < 3; };
    r.detail.height = 100;
    r.detail.addImage("img", {0, 0, 169, 90}, picture);
    const Document doc = r.Layout();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.images.size(), 1u);
    const Item& it = doc.pages[0].items.front();
    EXPECT_EQ(it.kind, Item::Kind::Image);
    EXPECT_FLOAT_EQ(it.w, 169);
}

TEST_F(BillFixture, PrinterReportsPagesAsTheyBecomeAvailable) {
    Rows(40);
    ReportPrinter printer;
    std::vector<std::pair<int, ReportPrinter::State>> events;
    QObject::connect(&printer, &ReportPrinter::pageAvailable, [&](int page) {
        events.emplace_back(page, printer.state());
        EXPECT_EQ(printer.pageCount(), page);
    });
    EXPECT_EQ(printer.state(), ReportPrinter::State::Ready);
    printer.Generate(r);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], std::make_pair(1, ReportPrinter::State::Busy));
    EXPECT_EQ(events[1], std::make_pair(2, ReportPrinter::State::Busy));
    EXPECT_EQ(events[2], std::make_pair(3, ReportPrinter::State::Finished));

    // a failing event leaves no half state behind
    r.detail.beforePrint = [](Band&) { throw std::runtime_error("bad row"); };
    EXPECT_THROW(printer.Generate(r), std::runtime_error);
    EXPECT_EQ(printer.state(), ReportPrinter::State::Ready);
}

}  // namespace
