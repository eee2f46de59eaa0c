/*
 * Lays out a Report of bands and groups into a Document of positioned items, and provides the
 * band-building calls and the text-measuring helpers that go with them. Layouter::Run drives one
 * layout: each page opens with its page header, the title (first page only) and the column header.
 * Data rows then arrive through needData, each with the group footers and headers that its keys
 * call for, followed by the last group footers, the summary and the last page footer. Each band is
 * first built into Pieces relative to its own top (Build) and then placed at the running y_
 * (PlaceBody), which breaks pages and splits bands taller than the room that is left. All text is
 * measured at a 1200-dpi reference, so the layout does not depend on the screen.
 */
#include "platform/report/Report.h"

#include "platform/report/Painter.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tv::report {

namespace {

constexpr double kEps = 1e-6;
constexpr double kRefDpi = 1200;  // fonts are measured at print resolution

const QImage& ReferenceDevice() {
    // A 1×1 image that carries 1200 dpi in its dots per metre (1200 / 0.0254 rounds to 47244); a
    // QFontMetricsF built on it measures at that resolution.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dpm = qRound(kRefDpi / 0.0254);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        return image;
    }();
    return device;
}

// Elements live in a std::deque, so the returned reference stays valid as more elements are added.
Element& Add(std::deque<Element>& list, Element::Kind kind, const QString& name, const QRectF& rect) {
    Element& e = list.emplace_back();
    e.kind = kind;
    e.name = name;
    e.rect = rect;
    return e;
}

// 1200 px come to 25.4 mm.
double PxToMm(double px) { return px * 25.4 / kRefDpi; }

// A figure: digits with the signs, separators and brackets that amounts are written with.
bool IsFigure(const QString& text) {
    // Examples: "1,234" and "(12.5%)" are figures; "-" has no digit and "12kg" has a letter, so
    // neither is; an empty text is not a figure.
    bool digit = false;
    for (const QChar c : text) {
        if (c.isDigit())
            digit = true;
        else if (!QStringView(u" ,.-+()%").contains(c))
            return false;
    }
    return digit;
}

// A built band: items with y relative to the band's top; page numbers are filled in when the
// item lands on its page.
struct Piece {
    Item item;
    // Set for page-number text: Emit appends the number of the page the item lands on.
    bool pageNumber = false;
};

struct Built {
    std::vector<Piece> pieces;
    double height = 0;
};

// One pass of Report::Layout; y_ is the running position on the last page of doc_, and pages are
// only ever appended.
class Layouter {
public:
    Layouter(Report& report, Document& doc, const std::function<void(int, bool)>& pageDone)
        : r_(report), doc_(doc), pageDone_(pageDone) {}

    void Run() {
        doc_ = Document{};
        doc_.pageSize = r_.page.paper();
        if (r_.beforePrint) r_.beforePrint();
        StartPage();
        // With needData there is one row per true answer, possibly none; without it there is
        // exactly one detail row.
        if (r_.needData) {
            while (r_.needData()) PlaceRow();
        } else {
            PlaceRow();
        }
        // Closes every group still open after the last row; with no rows it does nothing.
        CloseGroups(0);
        PlaceBody(r_.summary);
        FinishPage(true);
    }

private:
    double Left() const { return r_.page.left; }
    double BandWidth(const Band& b) const {
        // A band width of 0 or less spans the paper between the left and right margins.
        return b.width > 0 ? b.width : doc_.pageSize.width() - r_.page.left - r_.page.right;
    }
    double Limit() const {
        // The lowest y a body band may reach: above the bottom margin and the page footer's
        // declared height.
        return doc_.pageSize.height() - r_.page.bottom - (r_.pageFooter.active() ? r_.pageFooter.height : 0);
    }
    // The page being laid out is always the last one in doc_, so its number is the page count.
    int PageNumber() const { return doc_.pageCount(); }
    // Where the body starts on a page after the first (as far as known before it is laid out).
    double FreshTop() const {
        // The title is not counted because it prints on the first page only.
        return r_.page.top + (r_.pageHeader.active() ? r_.pageHeader.height : 0) +
               (r_.columnHeader.active() ? r_.columnHeader.height : 0);
    }

    std::uint32_t FontIndex(const Font& f) {
        // Equal fonts share one entry; lastFont_ answers a repeat of the previous font without a
        // search.
        if (lastFont_ < doc_.fonts.size() && doc_.fonts[lastFont_] == f) return lastFont_;
        for (std::size_t i = 0; i < doc_.fonts.size(); ++i)
            if (doc_.fonts[i] == f) return lastFont_ = static_cast<std::uint32_t>(i);
        doc_.fonts.push_back(f);
        return lastFont_ = static_cast<std::uint32_t>(doc_.fonts.size() - 1);
    }

    const QFontMetricsF& Metrics(std::uint32_t ref) {
        // std::optional because QFontMetricsF has no default constructor; entries are made lazily,
        // one per font index in use.
        if (metrics_.size() <= ref) metrics_.resize(ref + 1);
        if (!metrics_[ref]) metrics_[ref].emplace(ToQFont(doc_.fonts[ref]), &ReferenceDevice());
        return *metrics_[ref];
    }

    // The font a label's text prints in: a figure wider than its box is printed smaller, down to
    // half its size, until it fits.
    std::uint32_t FittedFont(const Element& e, const QString& text, double width) {
        const std::uint32_t ref = FontIndex(e.font);
        // Text that is not a figure keeps its font even when wider than its box, and the painter
        // lets it run over.
        if (!IsFigure(text)) return ref;
        if (PxToMm(Metrics(ref).horizontalAdvance(text)) <= width + kEps) return ref;
        return FontIndex(FitFont(text, e.font, width));
    }

    std::uint32_t ImageIndex(const QImage& image) {
        // Copies of one QImage share a cacheKey, so a picture repeated in many rows is stored
        // once.
        for (std::size_t i = 0; i < doc_.images.size(); ++i)
            if (doc_.images[i].cacheKey() == image.cacheKey()) return static_cast<std::uint32_t>(i);
        doc_.images.push_back(image);
        return static_cast<std::uint32_t>(doc_.images.size() - 1);
    }

    static void AddLine(Built& b, double x1, double y1, double x2, double y2, const QColor& color, LineStyle style,
                        double pen) {
        Piece p;
        p.item.kind = Item::Kind::Line;
        p.item.style = style;
        p.item.color = color.rgba();
        p.item.x = float(x1);
        p.item.y = float(y1);
        p.item.w = float(x2 - x1);
        p.item.h = float(y2 - y1);
        p.item.pen = float(pen);
        b.pieces.push_back(std::move(p));
    }

    static void AddFrame(Built& b, const QRectF& r, unsigned sides, const QColor& color, LineStyle style, double pen) {
        // sides is a mask of TopSide, BottomSide, LeftSide and RightSide; each side that is set
        // becomes one line along that edge.
        if (sides & TopSide) AddLine(b, r.left(), r.top(), r.right(), r.top(), color, style, pen);
        if (sides & BottomSide) AddLine(b, r.left(), r.bottom(), r.right(), r.bottom(), color, style, pen);
        if (sides & LeftSide) AddLine(b, r.left(), r.top(), r.left(), r.bottom(), color, style, pen);
        if (sides & RightSide) AddLine(b, r.right(), r.top(), r.right(), r.bottom(), color, style, pen);
    }

    static void AddFill(Built& b, const QRectF& r, const QColor& fill) {
        // An invalid or fully transparent colour adds no item.
        if (!fill.isValid() || fill.alpha() == 0) return;
        Piece p;
        p.item.kind = Item::Kind::Fill;
        p.item.color = fill.rgba();
        p.item.x = float(r.x());
        p.item.y = float(r.y());
        p.item.w = float(r.width());
        p.item.h = float(r.height());
        b.pieces.push_back(std::move(p));
    }

    void AddText(Built& b, const QRectF& r, const QString& text, const Element& e, Qt::Alignment align,
                 bool pageNumber = false) {
        AddText(b, r, text, e, align, FontIndex(e.font), pageNumber);
    }

    void AddText(Built& b, const QRectF& r, const QString& text, const Element& e, Qt::Alignment align,
                 std::uint32_t font, bool pageNumber) {
        Piece p;
        p.pageNumber = pageNumber;
        p.item.kind = Item::Kind::Text;
        p.item.align = static_cast<std::uint16_t>(align);
        p.item.ref = font;
        p.item.color = e.color.rgba();
        p.item.x = float(r.x());
        p.item.y = float(r.y());
        p.item.w = float(r.width());
        p.item.h = float(r.height());
        p.item.text = text;
        b.pieces.push_back(std::move(p));
    }

    // Builds into `b`, a buffer reused from band to band.
    Built& Build(Band& band, Built& b) {
        // Clearing keeps the vector's capacity, which is what reusing the buffer saves.
        b.pieces.clear();
        const double left = Left();
        double growth = 0;
        for (const Element& e : band.elements) {
            if (!e.visible) continue;
            // x moves by the left margin; y stays relative to the band's top until Emit.
            QRectF r = e.rect.translated(left, 0);
            switch (e.kind) {
                case Element::Kind::Label:
                case Element::Kind::PageNumber:
                    AddFill(b, r, e.fill);
                    // A page number prints only its prefix here; the number is appended once the
                    // page is known.
                    if (e.kind == Element::Kind::PageNumber)
                        AddText(b, r, e.text, e, e.align, true);
                    else if (!e.text.isEmpty())
                        AddText(b, r, e.text, e, e.align, FittedFont(e, e.text, r.width()), false);
                    AddFrame(b, r, e.frame, e.color, e.lineStyle, e.pen);
                    break;
                case Element::Kind::Memo: {
                    const QStringList lines = WrapText(e.text, e.font, r.width());
                    const double lh = LineHeight(e.font);
                    const double needed = lines.size() * lh;
                    // A memo grows to hold all its lines: a 10 mm box with three lines of 4.2 mm
                    // needs 12.6, so growth is 2.6 and a 20 mm band becomes 22.6 unless it clips.
                    // The largest growth among the band's memos counts.
                    if (needed > r.height()) {
                        growth = std::max(growth, needed - r.height());
                        r.setHeight(needed);
                    }
                    AddFill(b, r, e.fill);
                    // Each line gets its own box, so vertical alignment is forced to the top.
                    const Qt::Alignment align = (e.align & Qt::AlignHorizontal_Mask) | Qt::AlignTop;
                    // Empty lines add no item but still take their line height.
                    for (int i = 0; i < lines.size(); ++i)
                        if (!lines[i].isEmpty())
                            AddText(b, QRectF(r.x(), r.y() + i * lh, r.width(), lh), lines[i], e, align);
                    AddFrame(b, r, e.frame, e.color, e.lineStyle, e.pen);
                    break;
                }
                case Element::Kind::Shape:
                    AddFill(b, r, e.fill);
                    AddFrame(b, r, e.frame, e.color, e.lineStyle, e.pen);
                    break;
                case Element::Kind::Line:
                    AddLine(b, r.left(), r.top(), r.right(), r.bottom(), e.color, e.lineStyle, e.pen);
                    break;
                case Element::Kind::Image:
                    if (!e.image.isNull()) {
                        Piece p;
                        p.item.kind = Item::Kind::Image;
                        p.item.ref = ImageIndex(e.image);
                        p.item.x = float(r.x());
                        p.item.y = float(r.y());
                        p.item.w = float(r.width());
                        p.item.h = float(r.height());
                        b.pieces.push_back(std::move(p));
                    }
                    break;
            }
        }
        // A clipping band keeps its declared height and drops what lies below it; any other band
        // grows with its tallest memo.
        if (band.clip) {
            Clip(b.pieces, band.height);
            b.height = band.height;
        } else {
            b.height = band.height + growth;
        }
        // The band frame is added after Clip and around the final height, so it is never clipped.
        AddFrame(b, QRectF(left, 0, BandWidth(band), b.height), band.frame, Qt::black, LineStyle::Solid, band.framePen);
        return b;
    }

    // Runs the band's event; false when the band does not print this time.
    static bool Prepare(Band& band) {
        // Both flags are reset before each event, so a choice that beforePrint makes holds for
        // this printing only.
        band.print = true;
        band.newPageBefore = false;
        if (band.beforePrint) band.beforePrint(band);
        return band.print;
    }

    void Emit(std::vector<Piece>& pieces, double top) {
        auto& items = doc_.pages.back().items;
        for (Piece& p : pieces) {
            // Pieces are moved out, so a buffer must be rebuilt before it is emitted again.
            p.item.y += float(top);
            if (p.pageNumber) p.item.text += QString::number(PageNumber());
            items.push_back(std::move(p.item));
        }
    }

    void PlaceHeader(Band& band) {
        if (!band.active() || !Prepare(band)) return;
        // Headers build into fixed_, not body_, because StartPage can run from inside PlaceBody
        // while body_ still holds the band being placed.
        Built& b = Build(band, fixed_);
        Emit(b.pieces, y_);
        y_ += b.height;
    }

    void StartPage() {
        const std::size_t previous = doc_.pages.empty() ? 0 : doc_.pages.back().items.size();
        doc_.pages.emplace_back();
        doc_.pages.back().items.reserve(previous);  // pages of a report are much alike
        y_ = r_.page.top;
        // Nothing of the body is on the new page yet, so newPageBefore and group page breaks make
        // no blank pages.
        bodyUsed_ = false;
        PlaceHeader(r_.pageHeader);
        if (doc_.pageCount() == 1) PlaceHeader(r_.title);
        PlaceHeader(r_.columnHeader);
    }

    void FinishPage(bool last) {
        Band& footer = r_.pageFooter;
        if (footer.active() && Prepare(footer)) {
            Built& b = Build(footer, fixed_);
            // The footer sits on the bottom margin, measured by its built height, so a grown
            // footer reaches upward.
            Emit(b.pieces, doc_.pageSize.height() - r_.page.bottom - b.height);
        }
        // pageDone_ gets the page number and whether this is the last page.
        if (pageDone_) pageDone_(doc_.pageCount(), last);
    }

    void NewPage() {
        FinishPage(false);
        StartPage();
    }

    void PlaceBody(Band& band) {
        if (!band.active() || !Prepare(band)) return;
        Built& b = Build(band, body_);
        // A requested break happens only when this page already holds body bands.
        if (band.newPageBefore && bodyUsed_) {
            NewPage();
        } else if (y_ + b.height > Limit() + kEps && (bodyUsed_ || y_ > FreshTop() + kEps) &&
                   b.height <= Limit() - FreshTop() + kEps) {
            // An overflowing band moves to a new page only when that page gives more room and the
            // band fits there whole. More room means that this page already holds body, or that it
            // starts below a fresh page's top, as under the title.
            NewPage();  // a band that fits a page is not split
        }
        // Taller than a page: print it in parts from here on.
        while (y_ + b.height > Limit() + kEps && Limit() - y_ > kEps) {
            // Example: y_ 250, Limit 280 and a 100 mm band give room 30; a text line at 26..31
            // sets cut_ to 26, the first 26 mm print here and the remaining 74 mm go to the next
            // page.
            std::vector<Piece> rest = Split(b.pieces, Limit() - y_);
            const double cut = cut_;
            Emit(b.pieces, y_);
            b.pieces = std::move(rest);
            b.height -= cut;
            NewPage();
        }
        Emit(b.pieces, y_);
        y_ += b.height;
        bodyUsed_ = true;
    }

    // One detail row with the group footers and headers that its keys call for.
    void PlaceRow() {
        auto& groups = r_.groups;
        std::vector<QString> keys;
        keys.reserve(groups.size());
        // All keys are read before any footer of the previous row prints; a group without a key
        // function always has the empty key, so it opens only once.
        for (Group& g : groups) keys.push_back(g.key ? g.key() : QString());
        std::size_t from = 0;  // the outermost group that changes
        if (rowsPlaced_)
            while (from < groups.size() && keys[from] == keys_[from]) ++from;
        CloseGroups(from);
        for (std::size_t i = from; i < groups.size(); ++i) {
            // A group can start on a new page, but not while this page holds no body yet.
            if (groups[i].newPage && bodyUsed_) NewPage();
            PlaceBody(groups[i].header);
        }
        keys_ = std::move(keys);
        rowsPlaced_ = true;
        PlaceBody(r_.detail);
    }

    // Prints the footers of the open groups from the innermost out to `from`.
    void CloseGroups(std::size_t from) {
        if (!rowsPlaced_) return;
        // Counts down from the innermost group, so footers close from the inside out.
        for (std::size_t i = r_.groups.size(); i-- > from;) PlaceBody(r_.groups[i].footer);
    }

    // Drops what lies below `bottom`: text lines and pictures not wholly above it, the parts of
    // lines and fills below it.
    static void Clip(std::vector<Piece>& pieces, double bottom) {
        std::erase_if(pieces, [bottom](Piece& p) {
            Item& it = p.item;
            switch (it.kind) {
                case Item::Kind::Text:
                case Item::Kind::Image:
                    return it.bottom() > bottom + kEps;
                case Item::Kind::Fill:
                    if (it.y >= bottom - kEps) return true;
                    it.h = float(std::min(it.bottom(), bottom) - it.y);
                    return false;
                case Item::Kind::Line: {
                    double x1 = it.x, y1 = it.y, x2 = it.right(), y2 = it.bottom();
                    // Ordered top to bottom, so y1 is the upper end.
                    if (y1 > y2) {
                        std::swap(y1, y2);
                        std::swap(x1, x2);
                    }
                    if (y2 <= bottom + kEps) return false;
                    // A horizontal line below the cut is dropped here, so the division below never
                    // meets a zero height.
                    if (y1 >= bottom - kEps) return true;
                    // Example: a line from (0, 0) to (10, 20) clipped at 15 keeps (0, 0) to (7.5,
                    // 15).
                    const double xb = x1 + (x2 - x1) * (bottom - y1) / (y2 - y1);
                    it.x = float(x1);
                    it.y = float(y1);
                    it.w = float(xb - x1);
                    it.h = float(bottom - y1);
                    return false;
                }
            }
            return false;
        });
    }

    // Keeps in `pieces` what fits into `room` and answers the rest, moved up so that the
    // first text line that did not fit starts at 0 (cut_ is that shift). A text line or picture
    // goes whole to one side; rules and fills that run through the cut continue on both sides.
    std::vector<Piece> Split(std::vector<Piece>& pieces, double room) {
        // An item that starts at the band's top stays here even when taller than the room, so
        // every split moves forward.
        auto kept = [room](const Item& it) { return it.bottom() <= room + kEps || it.y <= kEps; };
        double cut = room;
        for (const Piece& p : pieces) {
            const Item& it = p.item;
            if ((it.kind == Item::Kind::Text || it.kind == Item::Kind::Image) && !kept(it))
                cut = std::min(cut, double(it.y));
        }
        cut_ = cut;
        std::vector<Piece> keep, rest;
        for (Piece& p : pieces) {
            Item& it = p.item;
            switch (it.kind) {
                case Item::Kind::Text:
                case Item::Kind::Image:
                    if (kept(it)) {
                        keep.push_back(std::move(p));
                    } else {
                        it.y -= float(cut);
                        rest.push_back(std::move(p));
                    }
                    break;
                case Item::Kind::Fill: {
                    const double top = it.y, bottom = it.bottom();
                    // Example with cut 26 and room 30: a fill from 20 to 40 keeps 20..30 here and
                    // goes on from 0 to 14 on the next page, so the stretch from 26 to 30 is
                    // filled on both pages.
                    if (bottom > cut + kEps) {
                        Piece lower = p;
                        lower.item.y = float(std::max(top, cut) - cut);
                        lower.item.h = float(bottom - std::max(top, cut));
                        rest.push_back(std::move(lower));
                    }
                    if (top < room - kEps) {
                        it.h = float(std::min(bottom, room) - top);
                        keep.push_back(std::move(p));
                    }
                    break;
                }
                case Item::Kind::Line: {
                    double x1 = it.x, y1 = it.y, x2 = it.right(), y2 = it.bottom();
                    if (y1 > y2) {
                        std::swap(y1, y2);
                        std::swap(x1, x2);
                    }
                    if (y2 - y1 <= kEps) {  // a rule across: on the side its height falls
                        if (y1 <= room + kEps) {
                            keep.push_back(std::move(p));
                        } else {
                            it.y -= float(cut);
                            rest.push_back(std::move(p));
                        }
                        break;
                    }
                    // x along the line at height y; y2 > y1 here, so the division is defined.
                    auto xAt = [&](double y) { return x1 + (x2 - x1) * (y - y1) / (y2 - y1); };
                    if (y2 > cut + kEps) {
                        const double from = std::max(y1, cut);
                        Piece lower = p;
                        lower.item.x = float(xAt(from));
                        lower.item.y = float(from - cut);
                        lower.item.w = float(x2 - xAt(from));
                        lower.item.h = float(y2 - from);
                        rest.push_back(std::move(lower));
                    }
                    if (y1 < room - kEps) {
                        const double to = std::min(y2, room);
                        it.x = float(x1);
                        it.y = float(y1);
                        it.w = float(xAt(to) - x1);
                        it.h = float(to - y1);
                        keep.push_back(std::move(p));
                    }
                    break;
                }
            }
        }
        pieces = std::move(keep);
        return rest;
    }

    Report& r_;
    Document& doc_;
    const std::function<void(int, bool)>& pageDone_;
    double y_ = 0;
    double cut_ = 0;
    bool bodyUsed_ = false;
    bool rowsPlaced_ = false;
    std::vector<QString> keys_;  // the group keys of the last row
    std::uint32_t lastFont_ = 0;
    std::vector<std::optional<QFontMetricsF>> metrics_;  // by index into doc_.fonts
    Built body_, fixed_;                                 // the body band; a header or footer placed meanwhile
};

}  // namespace

// Label text prints on one line and shrinks only when it is a figure wider than its box
// (FittedFont).
Element& Band::addLabel(const QString& name, const QRectF& rect, const QString& text, const Font& font,
                        Qt::Alignment align) {
    Element& e = Add(elements, Element::Kind::Label, name, rect);
    e.text = text;
    e.font = font;
    e.align = align;
    return e;
}

// Memo text wraps at the box width, and the band grows to hold it (Build).
Element& Band::addMemo(const QString& name, const QRectF& rect, const QString& text, const Font& font,
                       Qt::Alignment align) {
    Element& e = Add(elements, Element::Kind::Memo, name, rect);
    e.text = text;
    e.font = font;
    e.align = align;
    return e;
}

// prefix is printed in front of the page number.
Element& Band::addPageNumber(const QString& name, const QRectF& rect, const QString& prefix, const Font& font,
                             Qt::Alignment align) {
    Element& e = Add(elements, Element::Kind::PageNumber, name, rect);
    e.text = prefix;
    e.font = font;
    e.align = align;
    return e;
}

Element& Band::addShape(const QString& name, const QRectF& rect, unsigned frame, const QColor& fill) {
    Element& e = Add(elements, Element::Kind::Shape, name, rect);
    e.frame = frame;
    e.fill = fill;
    return e;
}

Element& Band::addLine(const QPointF& from, const QPointF& to, LineStyle style, double pen) {
    // QRectF(from, to) is not normalised, so the line keeps its direction; a line gets no name.
    Element& e = Add(elements, Element::Kind::Line, QString(), QRectF(from, to));
    e.lineStyle = style;
    e.pen = pen;
    return e;
}

Element& Band::addImage(const QString& name, const QRectF& rect, const QImage& image) {
    Element& e = Add(elements, Element::Kind::Image, name, rect);
    e.image = image;
    return e;
}

Element* Band::find(const QString& name) {
    // The first element with that name wins.
    for (Element& e : elements)
        if (e.name == name) return &e;
    return nullptr;
}

Element& Band::operator[](const QString& name) {
    if (Element* e = find(name)) return *e;
    // An unknown name throws instead of answering null.
    throw std::out_of_range("no report element " + name.toStdString());
}

// Groups nest in the order they are added: the first is the outermost, and a change in its key
// closes and reopens all the others.
Group& Report::addGroup(std::function<QString()> key) {
    Group& g = groups.emplace_back();
    g.key = std::move(key);
    return g;
}

// out is rebuilt from empty; pageDone runs as each page is finished, with the page number and
// whether it is the last.
void Report::Layout(Document& out, const std::function<void(int, bool)>& pageDone) {
    Layouter(*this, out, pageDone).Run();
}

Document Report::Layout() {
    Document doc;
    Layout(doc);
    return doc;
}

double LineHeight(const Font& font) { return PxToMm(QFontMetricsF(ToQFont(font), &ReferenceDevice()).lineSpacing()); }

double TextWidth(const QString& text, const Font& font) {
    return PxToMm(QFontMetricsF(ToQFont(font), &ReferenceDevice()).horizontalAdvance(text));
}

QStringList BreakWords(const QString& paragraph, double width, const std::function<double(const QString&)>& measure) {
    const auto trimmedRight = [](QString s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1).isSpace()) --n;
        s.truncate(n);
        return s;
    };
    // Blanks at a line's end hang past the edge.
    const auto fits = [&](const QString& s) { return measure(trimmedRight(s)) <= width + kEps; };
    QStringList out;
    QString line;
    for (qsizetype i = 0; i < paragraph.size();) {
        // A word with the blanks that follow it.
        qsizetype j = i;
        while (j < paragraph.size() && !paragraph.at(j).isSpace()) ++j;
        while (j < paragraph.size() && paragraph.at(j).isSpace()) ++j;
        // Leading blanks of a paragraph form a word of their own and stay as indentation.
        QString word = paragraph.mid(i, j - i);
        i = j;
        if (fits(line + word)) {
            line += word;
            continue;
        }
        // A full line is given out without its trailing blanks.
        if (!line.isEmpty()) out << trimmedRight(std::exchange(line, QString()));
        // A word wider than the line breaks where it overflows, never inside a character.
        while (!fits(word)) {
            qsizetype n = 1;
            while (n < word.size() && fits(word.left(n + 1))) ++n;
            // A cut after a high surrogate would split a pair: step back one, or keep the whole
            // pair when it is the only thing taken.
            if (n < word.size() && word.at(n - 1).isHighSurrogate()) n = n > 1 ? n - 1 : n + 1;
            // A single character wider than the line is left whole.
            if (n >= word.size()) break;
            out << word.left(n);
            word = word.mid(n);
        }
        line = word;
    }
    // The last line keeps its blanks; an empty paragraph gives one empty line, which keeps a
    // memo's blank lines.
    out << line;
    return out;
}

QStringList WrapText(const QString& text, const Font& font, double width) {
    QStringList out;
    // Empty text has no lines, so an empty memo needs no height.
    if (text.isEmpty()) return out;
    const QFontMetricsF metrics(ToQFont(font), &ReferenceDevice());
    const auto measure = [&](const QString& s) { return PxToMm(metrics.horizontalAdvance(s)); };
    QString all = text;
    // CR LF and a lone CR both count as a line break.
    all.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& para : all.split(QLatin1Char('\n'))) {
        QStringList lines = BreakWords(para, width, measure);
        // Trailing blanks are removed only from a paragraph that wrapped; a one-line paragraph
        // keeps them.
        if (lines.size() > 1) {
            for (QString& l : lines) {
                qsizetype n = l.size();
                while (n > 0 && l.at(n - 1).isSpace()) --n;
                l.truncate(n);
            }
        }
        out << lines;
    }
    return out;
}

Font FitFont(const QString& text, const Font& font, double width) {
    const double natural = TextWidth(text, font);
    if (natural <= width + kEps) return font;
    Font f = font;
    // No font goes below half its size; at that floor the text may still be too wide.
    const double floor = font.size / 2;
    // Widths grow with the size, about in proportion (advances are whole device pixels): start
    // a little above the proportional size and step down to the first that fits.
    const int below = int(std::ceil(font.size * 10)) - 1;
    // Example: 9 points, 30 mm of text in a 24 mm box gives a proportional 7.2, so the search
    // starts at 7.4 (the cap being 8.9, just under 9) and steps by 0.1 down to 4.6; if none fits,
    // 4.5 is answered without measuring.
    for (int tenths = std::min(below, int(std::floor(font.size * width / natural * 10)) + 2); tenths > floor * 10;
         --tenths) {
        f.size = tenths / 10.0;
        if (TextWidth(text, f) <= width + kEps) return f;
    }
    f.size = floor;
    return f;
}

Font FitWords(const QString& text, const Font& font, double width) {
    Font fitted = font;
    // Each word is fitted alone and the smallest font wins, so every word fits the width when the
    // text is wrapped; text without words keeps its font.
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        const Font f = FitFont(word, font, width);
        if (f.size < fitted.size) fitted = f;
    }
    return fitted;
}

}  // namespace tv::report
