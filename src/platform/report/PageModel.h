#pragma once
// The laid-out report: pages of positioned drawing items, in millimetres from the paper's top
// left corner. Nothing here depends on a paint device; the painter draws it anywhere.
#include <QImage>
#include <QRgb>
#include <QSizeF>
#include <QString>
#include <cstdint>
#include <vector>

namespace tv::report {

// Report fonts are chosen by family name. NanumGothicCoding stands in for 굴림체 and NanumGothic
// for 굴림; both carry the Hangul syllables.
inline constexpr const char* kFixedKoreanFont = "NanumGothicCoding";  // 굴림체
inline constexpr const char* kKoreanFont = "NanumGothic";             // 굴림

struct Font {
    QString family = QString::fromLatin1(kFixedKoreanFont);
    double size = 9.0;  // points
    bool bold = false;
    bool underline = false;

    bool operator==(const Font&) const = default;
};

enum class LineStyle : std::uint8_t { Solid, Dot, Double };

struct Item {
    enum class Kind : std::uint8_t { Text, Line, Fill, Image };

    Kind kind = Kind::Text;
    LineStyle style = LineStyle::Solid;  // Line
    std::uint16_t align = 0;             // Text: Qt::Alignment flags
    std::uint32_t ref = 0;               // Text: index into Document::fonts; Image: into images
    QRgb color = 0xff000000;             // Text and Line: ink; Fill: the fill colour
    float x = 0, y = 0, w = 0, h = 0;    // Line: from (x, y) to (x + w, y + h)
    float pen = 0;                       // Line: width in mm
    QString text;                        // Text: one line, shared with the report's element

    double right() const { return x + w; }
    double bottom() const { return y + h; }
};

struct Page {
    std::vector<Item> items;
};

struct Document {
    QSizeF pageSize;  // mm, the paper as it lies (landscape: wider than high)
    std::vector<Page> pages;
    std::vector<Font> fonts;
    std::vector<QImage> images;

    int pageCount() const { return static_cast<int>(pages.size()); }
    const Font& font(const Item& text) const { return fonts[text.ref]; }
};

}  // namespace tv::report
