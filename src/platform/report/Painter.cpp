/*
 * Turns one page of the page model into QPainter calls at a given number of device pixels per
 * millimetre, for the preview, printers and PDF writers alike. PaintPage scales every report font
 * once per call, so text keeps its size relative to the paper. It then walks the page's items in
 * order, so later items draw over earlier ones, and it sets the font and pen only when they
 * change.
 */
#include "platform/report/Painter.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <cmath>

namespace tv::report {

QFont ToQFont(const Font& font) {
    QFont f(font.family);
    f.setPointSizeF(font.size);
    f.setBold(font.bold);
    f.setUnderline(font.underline);
    f.setKerning(false);  // the same advances at every scale
    return f;
}

namespace {

Qt::PenStyle PenStyle(LineStyle style) { return style == LineStyle::Dot ? Qt::DotLine : Qt::SolidLine; }

}  // namespace

void PaintPage(QPainter& painter, const Document& doc, int index, double pxPerMm) {
    if (index < 0 || index >= doc.pageCount()) return;
    const double k = pxPerMm;
    // Qt turns points into pixels at the device's logical dpi; scale them to k pixels per mm.
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Example: a preview at 200 % on a 96-dpi screen has k ≈ 7.56, so fontScale = 25.4 × 7.56 / 96
    // = 2 and a 9-point font is set at 18 points; a 1200-dpi printer with k ≈ 47.2 gets 1.
    const double fontScale = 25.4 * k / (dpi > 0 ? dpi : 96);

    // Built in the order of doc.fonts, so an item's ref indexes both lists.
    std::vector<QFont> fonts;
    fonts.reserve(doc.fonts.size());
    for (const Font& f : doc.fonts) {
        Font scaled = f;
        scaled.size = f.size * fontScale;
        fonts.push_back(ToQFont(scaled));
    }

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // -1 matches no index, so the first text item always sets its font.
    int currentFont = -1;
    QRgb currentInk = 0;
    bool inkPen = false;  // the pen is the text pen of currentInk
    for (const Item& it : doc.pages[index].items) {
        const QRectF r(it.x * k, it.y * k, it.w * k, it.h * k);
        switch (it.kind) {
            case Item::Kind::Fill:
                painter.fillRect(r, QColor::fromRgba(it.color));
                break;
            case Item::Kind::Line: {
                // At least one device pixel, so a zero or very thin pen still shows.
                const double width = std::max(1.0, it.pen * k);
                QPen pen(QColor::fromRgba(it.color), width, PenStyle(it.style), Qt::FlatCap);
                painter.setPen(pen);
                // The line pen has replaced the text pen, so the next text item sets its ink again
                // even when the colour is the same.
                inkPen = false;
                const QPointF a(it.x * k, it.y * k), b((it.x + it.w) * k, (it.y + it.h) * k);
                if (it.style == LineStyle::Double) {
                    // two lines a pen width apart on either side of the centre line
                    QPointF d(-(b.y() - a.y()), b.x() - a.x());
                    const double len = std::hypot(d.x(), d.y());
                    // d is perpendicular to the line and scaled to the pen width, so the two
                    // strokes lie 2 × width apart; a zero-length line leaves d at zero.
                    if (len > 0) d *= width / len;
                    painter.drawLine(a + d, b + d);
                    painter.drawLine(a - d, b - d);
                } else {
                    painter.drawLine(a, b);
                }
                break;
            }
            case Item::Kind::Text:
                if (int(it.ref) != currentFont) {
                    currentFont = int(it.ref);
                    painter.setFont(fonts[it.ref]);
                }
                if (!inkPen || currentInk != it.color) {
                    inkPen = true;
                    currentInk = it.color;
                    painter.setPen(QColor::fromRgba(it.color));
                }
                // TextDontClip lets a label run past its box, so text wider than its box still
                // prints whole.
                painter.drawText(r, int(it.align) | Qt::TextSingleLine | Qt::TextDontClip, it.text);
                break;
            case Item::Kind::Image:
                painter.drawImage(r, doc.images[it.ref]);
                break;
        }
    }
    painter.restore();
}

}  // namespace tv::report
