#pragma once
// A banded report laid out in millimetres into a page model.
//
// Bands, top to bottom on a page: page header (every page), title (first page only), column
// header (every page), then the detail band once per row, framed by the header and footer
// bands of the groups, the summary band after the last row, and the page footer at the bottom
// of every page. Each band has a height and elements placed relative to its top left corner,
// which lies on the left margin. A band's beforePrint runs each time the band is about to
// print and may change its elements (texts, visibility, widths), skip the band (print = false)
// or ask for a new page before it (newPageBefore). A band that does not fit above the page
// footer moves to the next page; a band taller than a page is split between pages, each text
// line whole on one page.
//
// Groups: each detail row has a key per group. A group's header prints before the first row
// of each run of rows with the same key, its footer after the last one (when the next row's
// key differs, or the data ends), so the footer's beforePrint still sees the totals of the
// rows it closes. Groups nest in the order they were added: when an outer key changes, the
// inner groups close and open again with it.
#include "platform/report/PageModel.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <deque>
#include <functional>

namespace tv::report {

enum Side : unsigned { NoSides = 0, LeftSide = 1, TopSide = 2, RightSide = 4, BottomSide = 8, AllSides = 15 };

struct Element {
    enum class Kind : std::uint8_t {
        Label,       // one line of text in rect, with an optional fill and frame
        Memo,        // word-wrapped text; the memo and its band grow to hold every line
        PageNumber,  // text followed by the number of the page it prints on
        Shape,       // a rectangle: frame on chosen sides, optional fill
        Line,        // from rect.topLeft() to rect.bottomRight()
        Image,       // picture stretched into rect
    };

    Kind kind = Kind::Label;
    QString name;
    QRectF rect;  // mm from the band's top left corner
    QString text;
    Font font;  // a label's figure wider than rect prints smaller, down to half this size
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    QColor color = Qt::black;  // text and lines
    QColor fill;               // invalid: transparent
    unsigned frame = NoSides;  // sides of rect drawn as lines
    LineStyle lineStyle = LineStyle::Solid;
    double pen = 0.2;  // mm
    bool visible = true;
    QImage image;
};

class Band {
public:
    double height = 0;  // mm; a memo may make one printing of the band taller
    double width = 0;   // mm, for the band frame; 0: the page width between the margins
    unsigned frame = NoSides;
    double framePen = 0.2;
    // Nothing is drawn below `height`: the band does not grow for a memo, a text line or
    // picture not wholly within the band is left out, lines and fills are cut at its bottom.
    bool clip = false;

    // Runs before each printing of the band. print and newPageBefore are reset first.
    std::function<void(Band&)> beforePrint;
    bool print = true;
    bool newPageBefore = false;

    Element& addLabel(const QString& name, const QRectF& rect, const QString& text = {}, const Font& font = {},
                      Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    Element& addMemo(const QString& name, const QRectF& rect, const QString& text = {}, const Font& font = {},
                     Qt::Alignment align = Qt::AlignLeft);
    Element& addPageNumber(const QString& name, const QRectF& rect, const QString& prefix = {}, const Font& font = {},
                           Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
    Element& addShape(const QString& name, const QRectF& rect, unsigned frame, const QColor& fill = {});
    Element& addLine(const QPointF& from, const QPointF& to, LineStyle style = LineStyle::Solid, double pen = 0.2);
    Element& addImage(const QString& name, const QRectF& rect, const QImage& image = {});

    // The element of that name; find answers nullptr, operator[] throws std::out_of_range.
    Element* find(const QString& name);
    Element& operator[](const QString& name);

    bool active() const { return height > 0 || !elements.empty(); }

    std::deque<Element> elements;  // references stay valid while elements are added
};

struct PageSetup {
    bool landscape = false;                               // A4
    double left = 20, top = 10, right = 20, bottom = 10;  // margins, mm

    QSizeF paper() const { return landscape ? QSizeF(297, 210) : QSizeF(210, 297); }
};

struct Group {
    // The key of the row about to print; runs once per row, after needData answered true and
    // before any band of that row prints. Without it every row has the same key.
    std::function<QString()> key;
    Band header, footer;
    bool newPage = false;  // a group starts on a new page unless nothing is on the page yet
};

class Report {
public:
    PageSetup page;
    Band pageHeader, title, columnHeader, detail, summary, pageFooter;
    std::deque<Group> groups;  // outermost first; references stay valid while groups are added

    std::function<void()> beforePrint;  // printing starts: reset counters here
    // Another detail row? Without it the detail band prints once.
    std::function<bool()> needData;

    Group& addGroup(std::function<QString()> key);

    // Lays the report out into `out` (cleared first). pageDone(page, last) runs as soon as a
    // page is complete, with its 1-based number; last is true for the final page.
    void Layout(Document& out, const std::function<void(int, bool)>& pageDone = {});
    Document Layout();
};

// Line height of a font in mm, as memos space their lines.
double LineHeight(const Font& font);
// Width in mm of one line of text, as the layout measures it.
double TextWidth(const QString& text, const Font& font);
// Splits text into the lines that a memo of that width (mm) prints: explicit line breaks are
// kept, longer lines break between words, or anywhere in a word wider than the memo.
QStringList WrapText(const QString& text, const Font& font, double width);
// One paragraph (no line break) in lines no wider than `width` as `measure` measures them: a line
// breaks only after the blanks that end a word (a run of Hangul without blanks is one word, as
// Korean text is set), a word wider than the width where it overflows. A line's last blanks are
// not measured (they hang past the edge) and are dropped where the line breaks.
QStringList BreakWords(const QString& paragraph, double width, const std::function<double(const QString&)>& measure);
// The font in which text is no wider than `width` (mm): `font` when it fits, else the largest
// tenth of a point below it that fits, down to half its size (as a label prints a figure).
Font FitFont(const QString& text, const Font& font, double width);
// The font in which every word of text fits `width`, so that wrapping breaks no word.
Font FitWords(const QString& text, const Font& font, double width);

}  // namespace tv::report
