/*
 * Rewrites an HTML page into a small, fixed subset of HTML within the limits of HtmlBounds.
 * BoundedHtml cuts the input to maxChars and hands it to Bounder, whose Run scans text and markup
 * in one pass. Text goes through BodyText and AppendText, which escape markup characters and keep
 * well-formed character references. ReadTag reads tags against the kElements list and keeps only
 * attributes whose values CheckedValue accepts. StartTag, EndTag and CloseWithin push and pop a
 * stack of element indices, while counters for lines, cells, columns, table depth and dropped
 * starts hold the output to its bounds; whatever is still open is closed at the end, and the head
 * is prepended.
 */
#include "platform/text/BoundedHtml.h"

#include <algorithm>
#include <array>
#include <span>
#include <vector>

namespace tv::text {

namespace {

// Picks the branch of StartTag and EndTag for an element; index 0 of kElements, the unlisted tags,
// is also Void.
enum class Kind {
    Block,   // p, div, center, h1..h6
    Void,    // br, hr
    Inline,  // b, i, u, strong, em, font
    Table,
    Row,
    Cell,
    Anchor,  // shown as its text, as <font color> when its style has a colour
    Body,    // its colours go to the <body> of the result
    Title,   // the first one is the title of the result
    Skip,    // dropped with its content
};

// The forms an attribute value may take, each checked by CheckedValue.
enum class Value { Colour, Length, Count, Size, Face, Align, VAlign, Flag };

// One attribute an element may keep, with the form its value must have.
struct Attr {
    QLatin1StringView name;
    Value value;
};

constexpr Attr kAlign[] = {{QLatin1StringView("align"), Value::Align}};
constexpr Attr kFont[] = {{QLatin1StringView("color"), Value::Colour},
                          {QLatin1StringView("size"), Value::Size},
                          {QLatin1StringView("face"), Value::Face}};
constexpr Attr kTable[] = {
    {QLatin1StringView("border"), Value::Count},      {QLatin1StringView("cellpadding"), Value::Count},
    {QLatin1StringView("cellspacing"), Value::Count}, {QLatin1StringView("width"), Value::Length},
    {QLatin1StringView("bgcolor"), Value::Colour},    {QLatin1StringView("align"), Value::Align}};
constexpr Attr kRow[] = {{QLatin1StringView("bgcolor"), Value::Colour},
                         {QLatin1StringView("align"), Value::Align},
                         {QLatin1StringView("valign"), Value::VAlign}};
// This is the longest list, with seven entries; each entry has a bit in Tag::seen.
constexpr Attr kCell[] = {{QLatin1StringView("bgcolor"), Value::Colour}, {QLatin1StringView("align"), Value::Align},
                          {QLatin1StringView("valign"), Value::VAlign},  {QLatin1StringView("width"), Value::Length},
                          {QLatin1StringView("colspan"), Value::Count},  {QLatin1StringView("rowspan"), Value::Count},
                          {QLatin1StringView("nowrap"), Value::Flag}};
constexpr Attr kBody[] = {{QLatin1StringView("bgcolor"), Value::Colour}, {QLatin1StringView("text"), Value::Colour}};

// One listed element: how it is handled and which attributes it may keep.
struct Element {
    QLatin1StringView name;
    Kind kind;
    std::span<const Attr> attrs;
};

// Index 0 stands for every tag not listed (dropped, its content kept).
constexpr Element kElements[] = {
    {QLatin1StringView(""), Kind::Void, {}},           {QLatin1StringView("p"), Kind::Block, kAlign},
    {QLatin1StringView("div"), Kind::Block, kAlign},   {QLatin1StringView("center"), Kind::Block, {}},
    {QLatin1StringView("h1"), Kind::Block, kAlign},    {QLatin1StringView("h2"), Kind::Block, kAlign},
    {QLatin1StringView("h3"), Kind::Block, kAlign},    {QLatin1StringView("h4"), Kind::Block, kAlign},
    {QLatin1StringView("h5"), Kind::Block, kAlign},    {QLatin1StringView("h6"), Kind::Block, kAlign},
    {QLatin1StringView("br"), Kind::Void, {}},         {QLatin1StringView("hr"), Kind::Void, {}},
    {QLatin1StringView("b"), Kind::Inline, {}},        {QLatin1StringView("i"), Kind::Inline, {}},
    {QLatin1StringView("u"), Kind::Inline, {}},        {QLatin1StringView("strong"), Kind::Inline, {}},
    {QLatin1StringView("em"), Kind::Inline, {}},       {QLatin1StringView("font"), Kind::Inline, kFont},
    {QLatin1StringView("table"), Kind::Table, kTable}, {QLatin1StringView("tr"), Kind::Row, kRow},
    {QLatin1StringView("td"), Kind::Cell, kCell},      {QLatin1StringView("th"), Kind::Cell, kCell},
    {QLatin1StringView("a"), Kind::Anchor, {}},        {QLatin1StringView("body"), Kind::Body, kBody},
    {QLatin1StringView("title"), Kind::Title, {}},     {QLatin1StringView("script"), Kind::Skip, {}},
    {QLatin1StringView("style"), Kind::Skip, {}},      {QLatin1StringView("iframe"), Kind::Skip, {}},
    {QLatin1StringView("frameset"), Kind::Skip, {}},   {QLatin1StringView("object"), Kind::Skip, {}},
    {QLatin1StringView("applet"), Kind::Skip, {}},     {QLatin1StringView("noscript"), Kind::Skip, {}},
    {QLatin1StringView("noembed"), Kind::Skip, {}},    {QLatin1StringView("noframes"), Kind::Skip, {}},
    {QLatin1StringView("textarea"), Kind::Skip, {}},   {QLatin1StringView("select"), Kind::Skip, {}},
    {QLatin1StringView("template"), Kind::Skip, {}},   {QLatin1StringView("svg"), Kind::Skip, {}},
    {QLatin1StringView("math"), Kind::Skip, {}},       {QLatin1StringView("xmp"), Kind::Skip, {}},
};
constexpr int kElementCount = int(std::size(kElements));
// Fixed positions in kElements, so reordering the list means updating these; the static_assert
// checks their kinds.
constexpr int kTableElement = 18;
constexpr int kRowElement = 19;
constexpr int kAnchorElement = 22;
static_assert(kElements[kTableElement].kind == Kind::Table && kElements[kRowElement].kind == Kind::Row &&
              kElements[kAnchorElement].kind == Kind::Anchor);

// Tag names longer than this map to element 0 without a search.
constexpr qsizetype kMaxNameLength = 16;
constexpr qsizetype kMaxTitleLength = 1024;
constexpr qsizetype kMaxFaceLength = 64;

// ASCII only, so letters of other scripts never form tag, entity or colour names.
bool IsAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool IsHexDigit(QChar c) { return IsAsciiDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }
bool IsSpace(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// A linear, case-insensitive search from index 1, so the empty name at 0 never matches; for
// example, "TD" answers 20.
int ElementOf(QStringView name) {
    for (int e = 1; e < kElementCount; ++e)
        if (name.size() == kElements[e].name.size() && name.compare(kElements[e].name, Qt::CaseInsensitive) == 0)
            return e;
    return 0;
}

// The length of a well-formed character reference at `at` ("&amp;", "&#39;", "&#x4E00;"), 0
// when there is none.
qsizetype EntityLength(QStringView in, qsizetype at) {
    // Trace "&#x4E00;": j passes '#' and 'x', reads four hex digits and finds ';' at at+7, so the
    // length is 8.
    qsizetype j = at + 1;
    const qsizetype n = in.size();
    qsizetype digits = 0;
    if (j < n && in[j] == u'#') {
        ++j;
        const bool hex = j < n && (in[j] == u'x' || in[j] == u'X');
        if (hex) ++j;
        // At most six hex or seven decimal digits; a longer number stops short of the ';' and so
        // is not a reference.
        const qsizetype most = hex ? 6 : 7;
        while (j < n && digits < most && (hex ? IsHexDigit(in[j]) : IsAsciiDigit(in[j]))) ++j, ++digits;
    } else {
        while (j < n && digits < 32 && (IsAsciiLetter(in[j]) || (digits > 0 && IsAsciiDigit(in[j])))) ++j, ++digits;
    }
    // Without the closing ';' there is no reference, so "&amp" is escaped as text.
    return digits > 0 && j < n && in[j] == u';' ? j + 1 - at : 0;
}

// Text as the result holds it: markup characters escaped, character references kept.
void AppendText(QString& out, QStringView in) {
    // Unchanged runs are copied in one piece, and only the escapes are written between them.
    qsizetype run = 0;  // start of the characters to copy as they are
    for (qsizetype i = 0; i < in.size(); ++i) {
        const QChar c = in[i];
        // NUL characters end a run and append nothing, so they are dropped.
        if (c != u'<' && c != u'>' && c != u'&' && c != QChar::Null) continue;
        out += in.mid(run, i - run);
        run = i + 1;
        if (c == u'<') {
            out += QLatin1StringView("&lt;");
        } else if (c == u'>') {
            out += QLatin1StringView("&gt;");
        } else if (c == u'&') {
            const qsizetype length = EntityLength(in, i);
            if (length == 0) {
                out += QLatin1StringView("&amp;");
            } else {
                // A reference is copied whole and the scan jumps past it, so its '#' and ';' are
                // never examined again.
                out += in.mid(i, length);
                i += length - 1;
                run = i + 1;
            }
        }
    }
    out += in.mid(run);
}

// The value in the form the result writes, empty when it is not one of its kind.
QString CheckedValue(Value kind, QStringView raw) {
    // Values are trimmed before the check, and the trimmed form is what gets written.
    const QStringView v = raw.trimmed();
    const auto all = [v](auto pred, qsizetype from = 0) {
        for (qsizetype i = from; i < v.size(); ++i)
            if (!pred(v[i])) return false;
        return true;
    };
    const auto oneOf = [v](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (v.compare(QLatin1StringView(w), Qt::CaseInsensitive) == 0) return QString::fromLatin1(w);
        return QString();
    };
    switch (kind) {
        case Value::Colour:
            // A '#' with three to eight hex digits, such as "#fff" or "#ff000080"; otherwise a
            // name of up to 20 ASCII letters, such as "white".
            if (v.size() >= 4 && v.size() <= 9 && v[0] == u'#' && all(IsHexDigit, 1)) return v.toString();
            if (!v.isEmpty() && v.size() <= 20 && all(IsAsciiLetter)) return v.toString();
            return {};
        case Value::Length: {
            // Up to four digits with an optional '%': "100%" and "640" pass, while "12345" and
            // "50px" do not.
            const QStringView digits = v.endsWith(u'%') ? v.chopped(1) : v;
            return !digits.isEmpty() && digits.size() <= 4 && std::all_of(digits.begin(), digits.end(), IsAsciiDigit)
                       ? v.toString()
                       : QString();
        }
        case Value::Count:
            // One or two digits, so counts from 0 to 99.
            return !v.isEmpty() && v.size() <= 2 && all(IsAsciiDigit) ? v.toString() : QString();
        case Value::Size: {
            // Example: "+3" gives sign 1 and size 2 and is accepted; "8" and "+" are refused.
            const qsizetype sign = !v.isEmpty() && (v[0] == u'+' || v[0] == u'-') ? 1 : 0;
            return v.size() == sign + 1 && v[sign] >= u'1' && v[sign] <= u'7' ? v.toString() : QString();
        }
        case Value::Face:
            // Only letters, digits, blanks, commas, hyphens and underscores are allowed, so no
            // quote can end the written attribute early.
            return !v.isEmpty() && v.size() <= kMaxFaceLength && all([](QChar c) {
                return c.isLetterOrNumber() || c == u' ' || c == u',' || c == u'-' || c == u'_';
            })
                       ? v.toString()
                       : QString();
        case Value::Align:
            // Answers the lower-case word from the list, whatever case the input used.
            return oneOf({"left", "right", "center", "justify"});
        case Value::VAlign:
            return oneOf({"top", "middle", "bottom", "baseline"});
        case Value::Flag:
            // Any value, even an absent one, keeps the flag; ReadTag then writes only its name.
            return QStringLiteral("1");
    }
    return {};
}

// The colour of a style attribute ("COLOR: white; ..."), empty when it has none.
QString StyleColour(QStringView style) {
    // Only the first "color" declaration counts, even when its value is refused; "COLOR: white; x:
    // y" answers "white".
    for (QStringView part : style.tokenize(u';')) {
        const qsizetype colon = part.indexOf(u':');
        if (colon < 0) continue;
        if (part.left(colon).trimmed().compare(QLatin1StringView("color"), Qt::CaseInsensitive) == 0)
            return CheckedValue(Value::Colour, part.mid(colon + 1));
    }
    return {};
}

class Bounder {
public:
    // Holds a view of the input, so the page must outlive the Bounder; the reserve covers the
    // input, the longest title and the head.
    Bounder(QStringView in, const HtmlBounds& bounds) : in_(in), bounds_(bounds) {
        dropped_.fill(0);
        body_.reserve(in.size() + kMaxTitleLength + 256);
    }

    QString Run() {
        const qsizetype n = in_.size();
        qsizetype i = 0;
        // Text up to each '<' goes to BodyText and the markup to Markup. Markup answers where the
        // scan resumes, always past lt, so the loop ends.
        while (i < n) {
            const qsizetype lt = in_.indexOf(u'<', i);
            BodyText(in_.mid(i, (lt < 0 ? n : lt) - i));
            if (lt < 0) break;
            i = Markup(lt);
        }
        while (!stack_.empty()) Pop();

        QString head = QStringLiteral("<html><head>");
        // The title was escaped as it was read and holds at most kMaxTitleLength input characters.
        if (titleSeen_) head += QStringLiteral("<title>") + title_ + QStringLiteral("</title>");
        // bodyAttrs_ holds only checked attributes, each beginning with a blank.
        head += QStringLiteral("</head><body") + bodyAttrs_ + QLatin1Char('>');
        body_.prepend(head);  // in the room reserved for it
        body_ += QLatin1StringView("</body></html>");
        return std::move(body_);
    }

private:
    // One tag as ReadTag reads it.
    struct Tag {
        int element = 0;
        bool end = false;
        bool selfClosing = false;
        QString attrs;      // the kept attributes as the result writes them
        QString colour;     // an anchor's style colour
        // Bit a is set once attribute a of the element's list is kept, so a repeated attribute
        // keeps its first valid value.
        unsigned seen = 0;  // the attributes kept, by their index
        // The input index just past the tag's '>'.
        qsizetype next = 0;
    };

    // Markup at `at` (a "<"); answers where the text goes on (the end of the input to stop).
    qsizetype Markup(qsizetype at) {
        const qsizetype n = in_.size();
        const QChar c1 = at + 1 < n ? in_[at + 1] : QChar();
        // A comment runs to its "-->", and an unclosed one swallows the rest of the input.
        if (in_.mid(at, 4) == u"<!--") {
            const qsizetype end = in_.indexOf(u"-->", at + 4);
            return end < 0 ? n : end + 3;
        }
        // Declarations, processing instructions and "</" not followed by a letter are dropped up
        // to the next '>'.
        if (c1 == u'!' || c1 == u'?' || (c1 == u'/' && !(at + 2 < n && IsAsciiLetter(in_[at + 2])))) {
            const qsizetype end = in_.indexOf(u'>', at + 1);
            return end < 0 ? n : end + 1;
        }
        // A '<' that starts no tag, as in "a < b", is written escaped and the scan goes on after
        // it.
        if (!IsAsciiLetter(c1) && c1 != u'/') {
            body_ += QLatin1StringView("&lt;");
            return at + 1;
        }
        Tag tag;
        if (!ReadTag(at, &tag)) return n;  // a tag cut off by the end of the input
        // End tags are applied and passed over; StartTag decides how far a start tag's content is
        // skipped.
        return tag.end ? (EndTag(tag.element), tag.next) : StartTag(tag);
    }

    bool ReadTag(qsizetype at, Tag* tag) {
        const qsizetype n = in_.size();
        qsizetype j = at + 1;
        // in_[at + 1] exists because Markup only gets here when the character after '<' is a
        // letter or '/'.
        if (in_[j] == u'/') tag->end = true, ++j;
        const qsizetype nameStart = j;
        while (j < n && (IsAsciiLetter(in_[j]) || IsAsciiDigit(in_[j]))) ++j;
        // Names are letters and digits, so "h1" keeps its digit and "a-b" ends at the hyphen.
        tag->element = j - nameStart <= kMaxNameLength ? ElementOf(in_.mid(nameStart, j - nameStart)) : 0;
        const Element& element = kElements[tag->element];
        for (;;) {
            while (j < n && (IsSpace(in_[j]) || in_[j] == u'/')) tag->selfClosing = in_[j] == u'/', ++j;
            // The input ends inside the tag, and Markup then stops the whole scan.
            if (j >= n) return false;
            if (in_[j] == u'>') {
                tag->next = j + 1;
                return true;
            }
            tag->selfClosing = false;
            // The name's first character is taken whatever it is, so "=x" is read as a name.
            const qsizetype nameAt = j++;  // a first "=" belongs to the name
            while (j < n && !IsSpace(in_[j]) && in_[j] != u'>' && in_[j] != u'/' && in_[j] != u'=') ++j;
            const QStringView name = in_.mid(nameAt, j - nameAt);
            qsizetype k = j;
            while (k < n && IsSpace(in_[k])) ++k;
            QStringView value;
            if (k < n && in_[k] == u'=') {
                ++k;
                while (k < n && IsSpace(in_[k])) ++k;
                if (k >= n) return false;
                // A quoted value runs to the same quote; an unclosed quote ends the scan like a
                // cut-off tag.
                if (in_[k] == u'"' || in_[k] == u'\'') {
                    const qsizetype close = in_.indexOf(in_[k], k + 1);
                    if (close < 0) return false;
                    value = in_.mid(k + 1, close - k - 1);
                    j = close + 1;
                } else {
                    const qsizetype from = k;
                    while (k < n && !IsSpace(in_[k]) && in_[k] != u'>') ++k;
                    value = in_.mid(from, k - from);
                    j = k;
                }
            }
            // An end tag's attributes are read only to find its '>'.
            if (tag->end) continue;
            // The first style attribute that yields a colour is used, and later ones are ignored;
            // the colour goes on the <font> written for the anchor.
            if (element.kind == Kind::Anchor && name.compare(QLatin1StringView("style"), Qt::CaseInsensitive) == 0 &&
                tag->colour.isEmpty()) {
                tag->colour = StyleColour(value);
                continue;
            }
            for (size_t a = 0; a < element.attrs.size(); ++a) {
                const Attr& attr = element.attrs[a];
                // Attributes not in the element's list are dropped, as is a repeat of one already
                // kept.
                if ((tag->seen & (1u << a)) || name.compare(attr.name, Qt::CaseInsensitive) != 0) continue;
                const QString checked = CheckedValue(attr.value, value);
                // A refused value leaves the bit clear, so a later repeat with a valid value can
                // still be kept.
                if (checked.isEmpty()) continue;
                tag->seen |= 1u << a;
                tag->attrs += QLatin1Char(' ') + attr.name;
                if (attr.value != Value::Flag) tag->attrs += QStringLiteral("=\"") + checked + QLatin1Char('"');
            }
        }
    }

    qsizetype StartTag(const Tag& tag) {
        const Element& element = kElements[tag.element];
        switch (element.kind) {
            case Kind::Void:
                // Unlisted tags write nothing, and their content stays as text.
                if (tag.element == 0) return tag.next;
                // Past maxLines, a <br> becomes a blank so that words stay apart, and an <hr> is
                // dropped.
                if (lines_ >= bounds_.maxLines) {
                    if (element.name == QLatin1StringView("br")) body_ += QLatin1Char(' ');
                    return tag.next;
                }
                ++lines_;
                body_ += QLatin1Char('<') + element.name + QLatin1Char('>');
                return tag.next;
            case Kind::Skip:
            case Kind::Title: {
                // "<script/>" has no content to skip.
                if (tag.selfClosing) return tag.next;
                // Content up to the case-insensitive "</name" is skipped, or the whole rest when
                // that never comes; the end tag itself is then read as an ordinary end tag, which
                // writes nothing.
                const qsizetype end = in_.indexOf(QStringLiteral("</") + element.name, tag.next, Qt::CaseInsensitive);
                const qsizetype stop = end < 0 ? in_.size() : end;
                if (element.kind == Kind::Title && !titleSeen_) {
                    titleSeen_ = true;
                    AppendText(title_, in_.mid(tag.next, qMin(stop - tag.next, kMaxTitleLength)));
                }
                return stop;
            }
            case Kind::Body:
                // Only the first <body> keeps its attributes.
                if (!bodySeen_) bodyAttrs_ = tag.attrs;
                bodySeen_ = true;
                return tag.next;
            case Kind::Anchor:
                // An anchor without a style colour writes nothing, and no link target is ever
                // kept.
                if (!tag.colour.isEmpty())
                    Open(tag.element, QStringLiteral(" color=\"") + tag.colour + QLatin1Char('"'));
                return tag.next;
            case Kind::Block:
                // Past maxLines, a block start writes only a blank, and no element is opened for
                // it.
                if (lines_ >= bounds_.maxLines) {
                    body_ += QLatin1Char(' ');
                    return tag.next;
                }
                ++lines_;
                // Index 1 is <p>: a new paragraph closes one that is still open, unless a cell or
                // table lies between them.
                if (tag.element == 1) CloseWithin(1, {Kind::Cell, Kind::Table});  // <p> ends an open <p>
                Open(tag.element, tag.attrs);
                return tag.next;
            case Kind::Inline:
                Open(tag.element, tag.attrs);
                return tag.next;
            case Kind::Table:
                Open(tag.element, tag.attrs);
                return tag.next;
            case Kind::Row:
                // In a flattened table, each row becomes a line break while lines remain.
                if (FlatTables()) {
                    if (lines_ < bounds_.maxLines)
                        ++lines_, body_ += QLatin1StringView("<br>");
                    else
                        body_ += QLatin1Char(' ');
                } else if (tables_ > 0) {
                    ++lines_;
                    PopAbove(Kind::Table);
                    Open(tag.element, tag.attrs);
                }
                return tag.next;
            case Kind::Cell:
                if (FlatTables()) {
                    body_ += QLatin1Char(' ');
                } else if (tables_ > 0) {
                    // A cell beyond maxColumns in the current row becomes a blank and is counted
                    // in dropped_, so its end tag is swallowed.
                    if (InnermostRowOrTable() == Kind::Row && columns_[tables_] >= bounds_.maxColumns) {
                        body_ += QLatin1Char(' ');
                        ++dropped_[tag.element];
                        return tag.next;
                    }
                    // Closes up to the innermost row or table, and a cell placed straight inside a
                    // table gets a row opened for it.
                    PopAbove(Kind::Row, Kind::Table);
                    if (kElements[stack_.back()].kind == Kind::Table) Open(kRowElement, {});
                    if (kElements[stack_.back()].kind != Kind::Row) return tag.next;
                    ++cells_;
                    ++columns_[tables_];
                    Open(tag.element, tag.attrs);
                }
                return tag.next;
        }
        return tag.next;
    }

    void EndTag(int e) {
        if (e == 0) return;
        const Kind kind = kElements[e].kind;
        // An end tag is swallowed for each start of the same element that was dropped.
        if (dropped_[e] > 0) {
            --dropped_[e];
            return;
        }
        // In flattened tables, row and cell ends write nothing, as their starts did.
        if ((kind == Kind::Row || kind == Kind::Cell) && FlatTables()) return;
        switch (kind) {
            case Kind::Table:
                // With no barriers, a table end closes the innermost table and everything inside
                // it.
                CloseWithin(e, {});
                break;
            case Kind::Row:
            case Kind::Cell:
                CloseWithin(e, {Kind::Table});
                break;
            case Kind::Block:
            case Kind::Inline:
            case Kind::Anchor:
                // These ends never reach past a cell or table, so a "</b>" inside a cell cannot
                // close a <b> opened outside it.
                CloseWithin(e, {Kind::Cell, Kind::Table});
                break;
            default:
                break;
        }
    }

    // Opens element `e` when the depth allows, else counts it dropped (its end tag goes too).
    void Open(int e, const QString& attrs) {
        const bool table = kElements[e].kind == Kind::Table;
        // Depth counts every open element, and tables also have a limit of their own.
        if (int(stack_.size()) >= bounds_.maxDepth || (table && tables_ >= bounds_.maxTableDepth)) {
            ++dropped_[e];
            return;
        }
        stack_.push_back(e);
        if (table) ++tables_;
        // columns_ is indexed by table depth, so each open table counts the cells of its current
        // row; tables_ never exceeds maxTableDepth, which sized the vector.
        if (kElements[e].kind == Kind::Row) columns_[tables_] = 0;
        body_ += QLatin1Char('<');
        body_ += WrittenName(e);
        body_ += attrs;
        body_ += QLatin1Char('>');
    }

    void Pop() {
        const int e = stack_.back();
        stack_.pop_back();
        if (kElements[e].kind == Kind::Table) --tables_;
        body_ += QLatin1StringView("</");
        body_ += WrittenName(e);
        body_ += QLatin1Char('>');
    }

    static QLatin1StringView WrittenName(int e) {
        // Anchors are written as <font>, so the result holds no links.
        return kElements[e].kind == Kind::Anchor ? QLatin1StringView("font") : kElements[e].name;
    }

    // Closes the innermost open `e` and what is open inside it, unless one of `barriers` comes
    // first.
    void CloseWithin(int e, std::initializer_list<Kind> barriers) {
        for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
            if (*it == e) {
                // keep is the number of elements below the match; for example, closing td in the
                // stack [table, tr, td, b] pops b and td and leaves 2.
                const size_t keep = size_t(stack_.rend() - it) - 1;
                while (stack_.size() > keep) Pop();
                return;
            }
            // A barrier found before e leaves the stack as it is.
            for (Kind b : barriers)
                if (kElements[*it].kind == b) return;
        }
    }

    Kind InnermostRowOrTable() const {
        for (auto it = stack_.rbegin(); it != stack_.rend(); ++it)
            if (kElements[*it].kind == Kind::Row || kElements[*it].kind == Kind::Table) return kElements[*it].kind;
        // With an empty stack or neither kind found, the answer is Table, so no column limit
        // applies.
        return Kind::Table;
    }

    // Closes what is open above the innermost element of kind `a` (or `b`).
    void PopAbove(Kind a, Kind b = Kind::Table) {
        while (!stack_.empty() && kElements[stack_.back()].kind != a && kElements[stack_.back()].kind != b) Pop();
    }

    // Rows and cells are shown as line breaks and blanks inside a table dropped for its depth
    // and once there were as many lines or cells as the bounds allow.
    bool FlatTables() const {
        // dropped_[kTableElement] counts table starts refused for depth and not yet ended, so
        // flattening lasts until their end tags arrive.
        return dropped_[kTableElement] > 0 || lines_ >= bounds_.maxLines || cells_ >= bounds_.maxCells;
    }

    // Text up to the bounds: at most maxText characters, and a break opportunity (U+200B) in
    // every maxWord characters without a blank.
    void BodyText(QStringView text) {
        // Counts input characters, with a whole reference as one, so maxText bounds what is read
        // and not the escaped length.
        for (qsizetype from = 0; from < text.size() && textLength_ < bounds_.maxText;) {
            qsizetype i = from;
            while (i < text.size() && word_ < bounds_.maxWord && textLength_ < bounds_.maxText) {
                const QChar c = text[i];
                // A '&' that starts no reference counts as one character, and AppendText escapes
                // it later.
                const qsizetype length = c == u'&' ? qMax<qsizetype>(1, EntityLength(text, i)) : 1;
                // Any Unicode space resets the word count.
                word_ = c.isSpace() ? 0 : word_ + 1;
                ++textLength_;
                i += length;
            }
            // Each piece ends after a whole reference, so no reference is ever split between
            // pieces.
            AppendText(body_, text.mid(from, i - from));
            if (word_ >= bounds_.maxWord) {
                // Example: with maxWord 10, a 25-letter word is written as 10 letters, U+200B, 10
                // letters, U+200B, 5 letters.
                body_ += QChar(0x200B);
                word_ = 0;
            }
            from = i;
        }
    }

    QStringView in_;
    // A copy, so the caller's bounds need not outlive the Bounder.
    HtmlBounds bounds_;
    qsizetype textLength_ = 0;
    qsizetype word_ = 0;  // characters since the last blank
    // The lines written so far; blocks, <br>, <hr> and rows each count one.
    int lines_ = 0;
    int cells_ = 0;
    std::vector<int> columns_ =
        std::vector<int>(size_t(qMax(0, bounds_.maxTableDepth)) + 1);  // of each open table's row
    QString body_;
    QString title_;
    QString bodyAttrs_;
    bool bodySeen_ = false;
    bool titleSeen_ = false;
    std::vector<int> stack_;
    int tables_ = 0;
    std::array<qsizetype, kElementCount> dropped_{};
};

}  // namespace

QString BoundedHtml(const QString& page, const HtmlBounds& bounds) {
    // maxChars cuts the input before parsing, so a tag cut there is treated like one cut off by
    // the end; a zero or negative bound gives only the empty html, head and body.
    return Bounder(QStringView(page).left(qMax<qsizetype>(0, bounds.maxChars)), bounds).Run();
}

}  // namespace tv::text
