#pragma once
// A bounded form of an HTML page from outside, safe to hand to Qt's rich-text widgets: what it
// keeps renders in time linear in its size, and it refers to nothing.
//
//   browser->setHtml(tv::text::BoundedHtml(page));
//
// One pass over the page, no backtracking. Of the page only the first maxChars characters are
// read, and of its text the first maxText characters; a run of maxWord characters without a
// blank gets a zero-width space after it (Qt lays out a long unbroken word in quadratic time).
// Kept are text (escaped; well-formed character references stay as they are), the first
// <title>, the colours of <body>, and these elements with the attributes named:
//   p, div (align)    br    b i u strong em    font (color size face)
//   table (border cellpadding cellspacing width bgcolor align)    tr (bgcolor align valign)
//   td th (bgcolor align valign width colspan rowspan nowrap)
// An <a> is shown as its text, in the colour of its style when it has one. Attribute values
// are checked by their kind (colour, number, alignment, font name) and dropped when they fail.
// Everything else goes: the elements whose content is no text (script, style, iframe, object,
// select, ...) with their content, any other tag alone (its text stays), comments and
// declarations. Nesting is cut at maxDepth kept elements and maxTableDepth tables: a deeper
// start tag is dropped with its end tag (the cells of a dropped table become blanks and its rows
// line breaks). Past maxLines line breaks, rules, blocks and rows, a <br> becomes a blank and
// the others go; past maxCells cells, tables go flat as a dropped one; a row's cells past
// maxColumns become blanks. Every element kept is
// closed in order.
#include <QString>

namespace tv::text {

struct HtmlBounds {
    qsizetype maxChars = 1024 * 1024;  // of the page; the rest is not read
    qsizetype maxText = 8 * 1024;      // characters of text (a reference counts one); the rest goes
    qsizetype maxWord = 200;           // characters without a blank before a break opportunity
    int maxDepth = 16;                 // kept elements open at once
    int maxTableDepth = 2;             // tables open at once
    int maxLines = 500;                // line breaks, rules, blocks and rows
    int maxCells = 200;                // table cells
    int maxColumns = 8;                // cells of a row
};

QString BoundedHtml(const QString& page, const HtmlBounds& bounds = {});

}  // namespace tv::text
