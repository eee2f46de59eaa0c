/*
 * Tests of BoundedHtml, which turns an HTML page into a small closed subset framed by html, head
 * and body, and of the limits in HtmlBounds. Two helpers inspect the output: BodyOf cuts out what
 * lies between the body tag and its end tag, and DepthsOf walks every tag to find the deepest
 * element and table nesting and whether each end tag matches the element opened last. The first
 * test pins whole outputs for markup that is kept and dropped, the second the head built from the
 * title and body colours, and the last two the depth, size, text, line, cell and column limits.
 */
#include "platform/text/BoundedHtml.h"

#include <gtest/gtest.h>

#include <vector>

using tv::text::BoundedHtml;
using tv::text::HtmlBounds;

namespace {

// Builds a QString from a UTF-8 literal, as the cases hold Korean text.
QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// The body of the bounded form (what lies between its <body ...> and </body>).
QString BodyOf(const QString& bounded) {
    // The body tag may carry attributes such as bgcolor, so the content starts after the first '>'
    // following "<body", and it ends at the last "</body>".
    const qsizetype open = bounded.indexOf(QLatin1String("<body"));
    const qsizetype start = bounded.indexOf(QLatin1Char('>'), open) + 1;
    return bounded.mid(start, bounded.lastIndexOf(QLatin1String("</body>")) - start);
}

// elements is the deepest nesting seen, tables the deepest count of open table elements, and
// balanced is cleared by any mismatched or leftover tag.
struct Depths {
    int elements = 0;
    int tables = 0;
    bool balanced = true;
};

// The deepest nesting of the bounded form, which writes every "<" of its text as "&lt;" and
// closes every element it opens.
Depths DepthsOf(const QString& bounded) {
    Depths d;
    std::vector<QStringView> open;
    int tables = 0;
    // Every '<' is taken as the start of a tag, which holds only because the bounded form escapes
    // each '<' of its text; the tag runs to the next '>'.
    for (qsizetype at = bounded.indexOf(QLatin1Char('<')); at >= 0; at = bounded.indexOf(QLatin1Char('<'), at + 1)) {
        const QStringView tag = QStringView(bounded).mid(at + 1, bounded.indexOf(QLatin1Char('>'), at) - at - 1);
        // The name is what comes before the first blank, so '<td colspan="2">' gives "td" and
        // "</b>" gives "/b".
        const qsizetype blank = tag.indexOf(QLatin1Char(' '));
        const QStringView name = blank < 0 ? tag : tag.left(blank);
        // br and hr have no end tag, so they neither open nor close anything here.
        if (name == u"br" || name == u"hr") continue;
        if (name.startsWith(u'/')) {
            // An end tag must close the element opened last: "</b>" while "i" is open marks the
            // output unbalanced, and the top is popped anyway so one fault does not make every
            // later tag mismatch.
            if (open.empty() || open.back() != name.mid(1)) d.balanced = false;
            if (!open.empty()) open.pop_back();
            if (name == u"/table") --tables;
        } else {
            open.push_back(name);
            if (name == u"table") ++tables;
        }
        d.elements = qMax(d.elements, int(open.size()) - 3);  // html, head or body
        d.tables = qMax(d.tables, tables);
    }
    // Any element still open at the end of the output was never closed.
    d.balanced = d.balanced && open.empty();
    return d;
}

}  // namespace

// What a notice page shows stays as it is written; everything else goes. Whole results, so that
// a changed rule shows in the text.
TEST(BoundedHtml, KeepsTheSmallSetAndDropsTheRest) {
    // page is the input and body the exact content expected between the body tags.
    struct Case {
        const char* name;
        QString page;
        QString body;
    };
    // The cases show the rules by example: names are lower-cased and values quoted; a td or tr is
    // closed by the next one; a cell outside a row gets a row; rows and cells outside a table lose
    // their tags; a link becomes a font of its style colour or plain text; scripts, styles, frames
    // and forms vanish with their content; a value not of its kind drops only that attribute; an
    // unterminated comment or tag ends the page; bare '<', '>' and '&' are escaped while
    // well-formed references stay.
    const Case cases[] = {
        {"plain text", U("공지 사항"), U("공지 사항")},
        {"paragraphs, breaks and fonts",
         U("<P align=center>첫<BR>둘</P><p>셋<font color=\"#FF0000\" size=2 face='굴림'>빨강</font><b>굵게</b>"),
         U("<p align=\"center\">첫<br>둘</p><p>셋<font color=\"#FF0000\" size=\"2\" "
           "face=\"굴림\">빨강</font><b>굵게</b></p>")},
        {"a table of rows, cells closed by the next",
         U("<TABLE border=1 width=100% bgcolor=navy><TR bgcolor=#000080><TD nowrap>가<TD "
           "colspan=2>나<TR><TH>다</TABLE>"),
         U("<table border=\"1\" width=\"100%\" bgcolor=\"navy\"><tr bgcolor=\"#000080\"><td nowrap>가</td>"
           "<td colspan=\"2\">나</td></tr><tr><th>다</th></tr></table>")},
        {"a cell without its row gets one", U("<table><td>x</table>"), U("<table><tr><td>x</td></tr></table>")},
        {"rows and cells outside a table go", U("<tr><td>x</td></tr>"), U("x")},
        {"a link is its text, in the colour of its style",
         U("<A style=\"COLOR: white\" href=\"#\" onclick=\"openWindow()\">공지</A> <a "
           "href=\"javascript:alert(1)\">링크</a>"),
         U("<font color=\"white\">공지</font> 링크")},
        {"scripts, styles, frames and forms with their content",
         U("a<script>document.write('<b>x</b>')</script>b<style>p{color:red}</style>c<iframe src=http://h/>f</iframe>"
           "d<form action=http://h/><input value=v><select><option>o</select><textarea>t</textarea></form>e"),
         U("abcde")},
        {"pictures, objects, unknown tags and their attributes",
         U("<img src=\"http://h/p.png\" onerror=x()><object data=http://h/o>o</object><blink onclick=x()>깜빡</blink>"
           "<p onclick=\"x()\" style=\"background:url(http://h/)\" align=left>글</p>"),
         U("깜빡<p align=\"left\">글</p>")},
        {"values that are not of their kind",
         U("<font color=\"red;background:url(x)\" size=9 face=\"a<b\">x</font><td>"
           "<table width=99999 border=\"1 onclick\" align=middle><tr valign=top><td colspan=100>y</table>"),
         U("<font>x</font><table><tr valign=\"top\"><td>y</td></tr></table>")},
        {"comments and declarations", U("<!DOCTYPE html><?xml x?>a<!-- <b>x</b> -->b<!---->c</>d"), U("abcd")},
        {"an unterminated comment or tag ends the page", U("a<!-- b"), U("a")},
        {"a tag cut by the end", U("a<b title=\"x>y"), U("a")},
        {"text escaped, references kept", U("1 < 2 > 0 & &amp; &#39; &#x4E00; &nbsp; &nbsp &#; &#12345678; <3 a<"),
         U("1 &lt; 2 &gt; 0 &amp; &amp; &#39; &#x4E00; &nbsp; &amp;nbsp &amp;#; &amp;#12345678; &lt;3 a&lt;")},
        {"end tags do not cross a cell", U("<b><table><tr><td>x</b>y</td></tr></table>z</b>"),
         U("<b><table><tr><td>xy</td></tr></table>z</b>")},
        {"unclosed elements are closed in order", U("<p><b><i>x"), U("<p><b><i>x</i></b></p>")},
    };
    // Each case is checked both for its exact body and for balance of the whole output, so a tag
    // left open outside the body still fails.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bounded = BoundedHtml(c.page);
        EXPECT_EQ(BodyOf(bounded), c.body);
        EXPECT_TRUE(DepthsOf(bounded).balanced) << qPrintable(bounded);
    }
}

TEST(BoundedHtml, TitleAndBodyColoursGoToTheHead) {
    // Only the first title goes to the head, its reference kept; a second title inside the body is
    // dropped; of the body's attributes only bgcolor and text stay, quoted, while meta and link
    // disappear.
    EXPECT_EQ(BoundedHtml(U("<html><head><meta charset=\"utf-8\"><TITLE>공지 &amp; 안내</TITLE>"
                            "<link rel=stylesheet href=http://h/s.css></head><body bgcolor=#003366 text=white "
                            "background=http://h/b.png onload=x()>본문<title>둘째</title></body></html>")),
              U("<html><head><title>공지 &amp; 안내</title></head><body bgcolor=\"#003366\" text=\"white\">본문"
                "</body></html>"));
    // A page without a head still gets an empty head element before its body.
    EXPECT_EQ(BoundedHtml(U("<html><body>plain page</body></html>")),
              U("<html><head></head><body>plain page</body></html>"));
}

// Hostile pages of a few hundred kilobytes come out shallow, closed and no larger than linear.
TEST(BoundedHtml, NestingIsCutAtFixedDepths) {
    // The checks compare against bounds.maxDepth and bounds.maxTableDepth rather than fixed
    // numbers, so they follow the defaults.
    const HtmlBounds bounds;
    struct Case {
        const char* name;
        QString page;
        QString mustShow;
    };
    // mustShow proves content is kept and not just cut: in 5,000 nested tables the innermost "end"
    // and the "after" beyond them appear, with two table levels closed between them.
    const Case cases[] = {
        {"5,000 nested tables",
         QStringLiteral("<table><tr><td>x").repeated(5000) + QStringLiteral("end") +
             QStringLiteral("</td></tr></table>").repeated(5000) + QStringLiteral("after"),
         QStringLiteral("end</td></tr></table></td></tr></table>after")},
        {"20 nested tables", QStringLiteral("<table><tr><td>").repeated(20) + QStringLiteral("deep"),
         QStringLiteral("deep")},
        {"50,000 unclosed bold", QStringLiteral("<b>x").repeated(50000), QStringLiteral("xxxx")},
        {"5,000 nested fonts in a cell",
         QStringLiteral("<table><tr><td>") + QStringLiteral("<font color=red><p>").repeated(5000) +
             QStringLiteral("in"),
         QStringLiteral("in")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bounded = BoundedHtml(c.page, bounds);
        const Depths d = DepthsOf(bounded);
        EXPECT_TRUE(d.balanced);
        EXPECT_LE(d.elements, bounds.maxDepth);
        EXPECT_LE(d.tables, bounds.maxTableDepth);
        // Output stays within twice the input plus 200 characters; for 50,000 "<b>x", 200,000
        // characters in, that bound is 400,200.
        EXPECT_LE(bounded.size(), 2 * c.page.size() + 200);
        EXPECT_TRUE(bounded.contains(c.mustShow));
    }
    // The two tables of the limit are kept whole; a deeper one leaves its text, a line break for
    // each row and a blank before each cell.
    EXPECT_EQ(BodyOf(BoundedHtml(
                  QStringLiteral("<table><tr><td>").repeated(4) + QStringLiteral("a<td>b</td></tr></table>"), bounds)),
              QStringLiteral("<table><tr><td>").repeated(2) + QStringLiteral("<br> <br> a b") +
                  QStringLiteral("</td></tr></table>").repeated(2));
}

TEST(BoundedHtml, PagesAreReadAndShownUpToTheirLimits) {
    // Each limit is tested alone: bounds = {} resets to the defaults before the next one is set.
    HtmlBounds bounds;
    // maxChars limits how much of the page is read: the first ten characters are exactly
    // "<b>abc</b>", so "def" is never reached.
    bounds.maxChars = 10;
    EXPECT_EQ(BodyOf(BoundedHtml(QStringLiteral("<b>abc</b>def"), bounds)), QStringLiteral("<b>abc</b>"));
    bounds = {};
    // maxText counts the text shown, "&amp;" as one character: "abc & def" is nine with its
    // blanks, so only "g" of the next paragraph fits.
    bounds.maxText = 10;
    EXPECT_EQ(BodyOf(BoundedHtml(QStringLiteral("<p>abc &amp; def</p><p>ghijk</p>"), bounds)),
              QStringLiteral("<p>abc &amp; def</p><p>g</p>"));
    // A long run without a blank gets break opportunities.
    const QChar zwsp(0x200B);
    const QString a200(200, QLatin1Char('a'));
    // The first run is 401 a's and gets a zero-width space after its 200th and 400th; the blank
    // resets the count, and "b" plus 200 a's gets one before its final "a".
    EXPECT_EQ(BodyOf(BoundedHtml(a200 + a200 + QStringLiteral("a b") + a200)),
              a200 + zwsp + a200 + zwsp + QStringLiteral("a b") + a200.left(199) + zwsp + QStringLiteral("a"));
    // Lines, cells and columns past their limits.
    bounds = {};
    // Three lines end after a, b and c at a break, a paragraph and a rule; later breaks and
    // paragraphs become blanks, the table tags stay but its row and cell become blanks, and the
    // open paragraph is still closed.
    bounds.maxLines = 3;
    EXPECT_EQ(BodyOf(BoundedHtml(QStringLiteral("a<br>b<p>c<hr>d<br>e<p>f<table><tr><td>g"), bounds)),
              QStringLiteral("a<br>b<p>c<hr>d e f<table>  g</table></p>"));
    bounds = {};
    // With two columns the third and fourth cells of the first row fold into the second as "b c
    // d"; with three cells the fourth, "f", folds into "e", and the third row becomes a break and
    // a blank inside that last cell.
    bounds.maxColumns = 2;
    bounds.maxCells = 3;
    EXPECT_EQ(BodyOf(BoundedHtml(QStringLiteral("<table><tr><td>a<td>b<td>c</td><td>d<tr><td>e<td>f<tr><td>g</table>"),
                                 bounds)),
              QStringLiteral("<table><tr><td>a</td><td>b c d</td></tr><tr><td>e f<br> g</td></tr></table>"));
    // A page of megabytes is read up to its first megabyte and shows its first text.
    const QString bounded = BoundedHtml(QStringLiteral("<b>x</b>").repeated(140'000));
    EXPECT_EQ(bounded.count(QLatin1Char('x')), HtmlBounds().maxText);
}
