/*
 * Lays out the three reason-paper reports on A4 portrait in millimetres and fills them from the
 * print records. The paper and breakdown reports share a title band holding the item box and a
 * page-number footer. Their detail band repeats while needData holds: the report's beforePrint
 * resets counter_, and the band's beforePrint advances it and fills the band. The paper page
 * prints seven records, one per section plus one listing the proofs; the breakdown page prints one
 * record per line. The proof page has a single detail band with the item captions and a picture
 * scaled into a fixed frame, and each report is filled before its output.
 */
#include "reason/rpt_qrpt_ReasonReports.h"

#include <QFont>
#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <vector>

using tv::reason::ReasonGeneration;
using tv::report::AllSides;
using tv::report::Band;
using tv::report::Element;
using tv::report::Font;

namespace tv::reason {

namespace {

// Mm_Print: 683 pixels wide less its frame (2 on each side) and the edit margins (2 on each side).
constexpr double kMmPrintTextPx = 683 - 4 - 4;
// Pixel size of the font MmPrintLines measures with; together with kMmPrintTextPx it fixes where
// printed lines break.
constexpr int kMmPrintFontPx = 15;

}  // namespace

QString ReasonPaperTitle(const QString& title) {
    return QStringLiteral("\"") + title + QStringLiteral("\"에 대한 입찰금액 사유서");
}

QString ReasonDangaTitle(const QString& title) {
    return QStringLiteral("\"") + title + QStringLiteral("\"에 대한 단가산출서");
}

QString ReasonEstimateLine(const QString& estimateGJ) {
    return QStringLiteral("○ 부적정(또는 심사대상) 공종명 : 제 ") + estimateGJ + QStringLiteral(" 공종");
}

QStringList MmPrintLines(const QString& text) {
    // The metrics are built once, on the first call, and reused. Kerning is off, so widths are
    // measured without kerning pairs.
    static const QFontMetricsF metrics = [] {
        QFont f(QString::fromLatin1(tv::report::kKoreanFont));
        f.setPixelSize(kMmPrintFontPx);
        f.setKerning(false);
        return QFontMetricsF(f);
    }();
    // Trailing blanks of a wrapped line are dropped, so a line broken at a space does not keep
    // that space.
    auto trimmedRight = [](QString s) {
        qsizetype n = s.size();
        while (n > 0 && s.at(n - 1).isSpace()) --n;
        s.truncate(n);
        return s;
    };
    const auto width = [](const QString& s) { return metrics.horizontalAdvance(s); };

    QString all = text;
    // CRLF and lone CR both become LF before splitting, so every kind of break starts a new
    // paragraph.
    all.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (all.endsWith(QLatin1Char('\n'))) all.chop(1);  // a memo lists no line after a final break
    QStringList out;
    // Empty input gives an empty list, so a blank section prints nothing under its heading.
    if (text.isEmpty()) return out;
    // Each paragraph is word-wrapped on its own to the memo's text width of 683 - 4 - 4 = 675
    // pixels.
    for (const QString& para : all.split(QLatin1Char('\n')))
        for (const QString& line : tv::report::BreakWords(para, kMmPrintTextPx, width)) out << trimmedRight(line);
    return out;
}

}  // namespace tv::reason

namespace {

const Font kTitleFont{QString::fromLatin1(tv::report::kFixedKoreanFont), 14, true, true};
const Font kEstimateFont{QString::fromLatin1(tv::report::kFixedKoreanFont), 12, true};
const Font kCaptionFont{QString::fromLatin1(tv::report::kKoreanFont), 10};
const Font kValueFont{QString::fromLatin1(tv::report::kKoreanFont), 10};

constexpr double kBandWidth = 170;  // A4 less margins of 20 mm
// The item box starts 24 mm down the title band; each of its rows is 7 mm high.
constexpr double kBoxTop = 24, kRow = 7;
constexpr double kPad = 0.8;  // text inset from a cell's rules

// A ruled cell: the rules on `rect`, the text kPad inside them, so that no rule covers a figure.
Element& AddCell(Band& band, const QString& name, const QRectF& rect, unsigned rules, const Font& font,
                 Qt::Alignment align) {
    // The shape is left unnamed because only the label is looked up and filled later.
    band.addShape({}, rect, rules);
    // The label is narrowed by kPad on the left and right only; its height stays that of the rect.
    return band.addLabel(name, rect.adjusted(kPad, 0, -kPad, 0), {}, font, align);
}

// qrl_Title, qrl_EstimateGJ and the five-row item box.
void AddTitleBand(Band& band) {
    // 24 mm down to the box, five 7 mm rows and 5 mm below: 24 + 35 + 5 = 64 mm.
    band.height = kBoxTop + 5 * kRow + 5;
    band.addLabel(QStringLiteral("qrl_Title"), {0, 3, kBandWidth, 9}, {}, kTitleFont, Qt::AlignCenter);
    band.addLabel(QStringLiteral("qrl_EstimateGJ"), {0, 15, kBandWidth, 7}, {}, kEstimateFont);

    struct Cell {
        const char* caption;
        const char* label;
        double captionWidth, valueWidth;
        bool figure;
    };
    // Each row's widths add up to kBandWidth: 25 + 145; 3 × 25 + 31.7 + 31.7 + 31.6 = 170; and 4 ×
    // (20 + 22.5) = 170.
    const std::vector<std::vector<Cell>> rows = {
        {{"세부 공종명", "qrl_Name", 25, 145, false}},
        {{"규 격", "qrl_Size", 25, 145, false}},
        {{"단 위", "qrl_Unit", 25, 31.7, false},
         {"수 량", "qrl_Qty", 25, 31.7, true},
         {"비 고", "qrl_Memo", 25, 31.6, false}},
        {{"재료비단가", "qrl_MPrice", 20, 22.5, true},
         {"노무비단가", "qrl_LPrice", 20, 22.5, true},
         {"경비단가", "qrl_EPrice", 20, 22.5, true},
         {"합계단가", "qrl_TPrice", 20, 22.5, true}},
        {{"재 료 비", "qrl_MCost", 20, 22.5, true},
         {"노 무 비", "qrl_LCost", 20, 22.5, true},
         {"경  비", "qrl_ECost", 20, 22.5, true},
         {"합  계", "qrl_TCost", 20, 22.5, true}},
    };
    double y = kBoxTop;
    int n = 0;
    for (const auto& row : rows) {
        double x = 0;
        for (const Cell& c : row) {
            // Captions are numbered across all rows in order, qrc_1 to qrc_13, one per cell.
            Element& caption = band.addLabel(QStringLiteral("qrc_%1").arg(++n), {x, y, c.captionWidth, kRow},
                                             QString::fromUtf8(c.caption), kCaptionFont, Qt::AlignCenter);
            caption.frame = AllSides;
            x += c.captionWidth;
            AddCell(band, QLatin1String(c.label), {x, y, c.valueWidth, kRow}, AllSides, kValueFont,
                    (c.figure ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
            x += c.valueWidth;
        }
        y += kRow;
    }
}

void FillItemBox(Band& band, const tv::reason::ReasonItemLabels& l) {
    band[QStringLiteral("qrl_EstimateGJ")].text = tv::reason::ReasonEstimateLine(l.EstimateGJ);
    const std::pair<const char*, const QString*> values[] = {
        {"qrl_Name", &l.Name},     {"qrl_Size", &l.Size},     {"qrl_Unit", &l.Unit},     {"qrl_Qty", &l.Qty},
        {"qrl_MPrice", &l.MPrice}, {"qrl_LPrice", &l.LPrice}, {"qrl_EPrice", &l.EPrice}, {"qrl_TPrice", &l.TPrice},
        {"qrl_MCost", &l.MCost},   {"qrl_LCost", &l.LCost},   {"qrl_ECost", &l.ECost},   {"qrl_TCost", &l.TCost},
    };
    for (const auto& [name, value] : values) band[QLatin1String(name)].text = *value;
    // The memo cell is always cleared; no label value goes there.
    band[QStringLiteral("qrl_Memo")].text.clear();
    // The figures of a row print in one size, the one its widest figure needs.
    const std::vector<std::vector<const char*>> figureRows = {{"qrl_MPrice", "qrl_LPrice", "qrl_EPrice", "qrl_TPrice"},
                                                              {"qrl_MCost", "qrl_LCost", "qrl_ECost", "qrl_TCost"}};
    // Each row starts from kValueFont's size 10 and takes the smallest size FitFont gives any of
    // its four figures. If one figure needs 8 and the others fit at 10, all four print at 8.
    for (const auto& row : figureRows) {
        Font font = kValueFont;
        for (const char* name : row) {
            const Element& e = band[QLatin1String(name)];
            font.size = std::min(font.size, tv::report::FitFont(e.text, kValueFont, e.rect.width()).size);
        }
        for (const char* name : row) band[QLatin1String(name)].font = font;
    }
}

void AddPageFooter(Band& band) {
    // An 8 mm footer with the page number centred across the band.
    band.height = 8;
    band.addPageNumber(QStringLiteral("qrl_Page"), {0, 1, kBandWidth, 6}, QStringLiteral("page : "), kCaptionFont,
                       Qt::AlignCenter);
}

}  // namespace

// ---- paper page ---------------------------------------------------------------------------------

// A4 portrait, margins of 20 mm left and right, 10 mm top and bottom.
tv::reason::ReasonReport::ReasonReport(const ReasonGeneration& generation) : kind_(generation) {
    // Margins are in millimetres: 210 less 20 on each side leaves the 170 mm kBandWidth.
    report_.page.landscape = false;
    report_.page.left = 20;
    report_.page.right = 20;
    report_.page.top = 10;
    report_.page.bottom = 10;
}

Tfrm_rep_ReasonPaper::Tfrm_rep_ReasonPaper(const ReasonGeneration& generation) : ReasonReport(generation) {
    AddTitleBand(report_.title);
    AddPageFooter(report_.pageFooter);

    Band& band = report_.detail;
    // Within 16 mm: the heading from 2 mm, a rule at 9 mm, and the memo from 10 mm.
    band.height = 16;
    band.addLabel(QStringLiteral("qrl_ReasonT"), {0, 2, kBandWidth, 6}, {},
                  Font{QString::fromLatin1(tv::report::kKoreanFont), 11, true}, Qt::AlignCenter);
    band.addLine({0, 9}, {kBandWidth, 9});
    band.addMemo(QStringLiteral("QRMemo"), {0, 10, kBandWidth, 5}, {}, kValueFont);

    // counter_ restarts at every layout, so the same report can be laid out again.
    report_.beforePrint = [this] { counter_ = 0; };
    // Seven records: sections 1 to 6, then the proof list as record 7.
    report_.needData = [this] { return counter_ < 7; };
    band.beforePrint = [this](Band& b) {
        // counter_ is incremented before it is read, so the first record is 1.
        ++counter_;
        b[QStringLiteral("qrl_ReasonT")].text = RecordHeading(counter_);
        // The wrapped lines are joined back with breaks, so the memo prints them as already broken
        // at the screen memo's width.
        b[QStringLiteral("QRMemo")].text = RecordLines(counter_).join(QLatin1Char('\n'));
    };
}

void Tfrm_rep_ReasonPaper::Fill(const tv::reason::ReasonItemLabels& labels, const tv::reason::ReasonPaperPrint& paper) {
    // The paper is copied because the band callbacks read paper_ later, when the report is laid
    // out.
    paper_ = paper;
    Label(QStringLiteral("qrl_Title")).text = tv::reason::ReasonPaperTitle(paper.Title);
    FillItemBox(report_.title, labels);
}

QString Tfrm_rep_ReasonPaper::RecordHeading(int n) const {
    // Numbers outside 1 to 7 give an empty heading.
    if (n >= 1 && n <= 6) return paper_.sections[n - 1].heading;
    return n == 7 ? QStringLiteral("증빙서류") : QString();
}

QStringList Tfrm_rep_ReasonPaper::RecordLines(int n) const {
    if (n >= 1 && n <= 6) {
        const tv::reason::ReasonSection& s = paper_.sections[n - 1];
        // An unused section already has an empty heading from PaperPrint, and here it also gets no
        // lines.
        return s.used ? tv::reason::MmPrintLines(s.text) : QStringList();
    }
    QStringList lines;
    if (n != 7) return lines;
    for (const tv::reason::ReasonProofLine& p : paper_.proofs) {
        if (kind_.checkedProofsOnly && !p.Check) continue;
        // A row is skipped only when both its number and its name are empty.
        if (p.BP_No == 0 && p.ProofName.isEmpty()) continue;  // the grid's empty row
        // Each proof lists as "name(memo)" followed by an empty line, so the entries print a blank
        // line apart.
        lines << p.ProofName + QStringLiteral("(") + p.Memo + QStringLiteral(")") << QString();
    }
    return lines;
}

// ---- breakdown page -----------------------------------------------------------------------------

Tfrm_rep_Danga::Tfrm_rep_Danga(const ReasonGeneration& generation) : ReasonReport(generation) {
    AddTitleBand(report_.title);
    AddPageFooter(report_.pageFooter);

    // 90 + 4 × 20 = 170 mm, the full band width.
    constexpr double kDetailWidth = 90, kAmountWidth = 20;
    const Font header{QString::fromLatin1(tv::report::kKoreanFont), 9, true};
    const Font line{QString::fromLatin1(tv::report::kKoreanFont), 7};
    Band& head = report_.columnHeader;
    head.height = 7;
    Band& detail = report_.detail;
    detail.height = 5;
    const char* captions[] = {"산  출  내  용", "재 료 비", "노 무 비", "경 비", "합 계"};
    const char* labels[] = {"qrl_Detail", "qrl_MCost2", "qrl_LCost2", "qrl_ECost2", "qrl_TCost2"};
    double x = 0;
    for (int i = 0; i < 5; ++i) {
        const double w = i == 0 ? kDetailWidth : kAmountWidth;
        Element& h = head.addLabel(QStringLiteral("qrh_%1").arg(i + 1), {x, 0, w, 7}, QString::fromUtf8(captions[i]),
                                   header, Qt::AlignCenter);
        h.frame = AllSides;
        // Detail cells have no top rule. Stacked lines share one rule between them, and the
        // header's frame closes the top.
        AddCell(detail, QLatin1String(labels[i]), {x, 0, w, 5},
                tv::report::LeftSide | tv::report::RightSide | tv::report::BottomSide, line,
                (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        x += w;
    }

    report_.beforePrint = [this] { counter_ = 0; };
    // One record per breakdown line. PaperPrint always adds at least one line, so a stored paper's
    // breakdown page gets a row.
    report_.needData = [this] { return counter_ < static_cast<int>(lines_.size()); };
    detail.beforePrint = [this](Band& b) {
        // needData has just checked that counter_ is below the size.
        const tv::reason::ReasonDangaLine& l = lines_[counter_++];
        b[QStringLiteral("qrl_Detail")].text = l.Detail;
        b[QStringLiteral("qrl_MCost2")].text = l.MCost;
        b[QStringLiteral("qrl_LCost2")].text = l.LCost;
        b[QStringLiteral("qrl_ECost2")].text = l.ECost;
        b[QStringLiteral("qrl_TCost2")].text = l.TCost;
    };
}

void Tfrm_rep_Danga::Fill(const tv::reason::ReasonItemLabels& labels, const tv::reason::ReasonPaperPrint& paper) {
    lines_ = paper.danga;
    Label(QStringLiteral("qrl_Title")).text = tv::reason::ReasonDangaTitle(paper.Title);
    FillItemBox(report_.title, labels);
}

// ---- proof page ---------------------------------------------------------------------------------

Tfrm_Rep_Image::Tfrm_Rep_Image(const ReasonGeneration& generation) : ReasonReport(generation) {
    Band& band = report_.detail;
    constexpr double kLine = 7, kTop = 3;
    struct Pair {
        const char* caption;
        const char* label;
        int line;
        double x, captionWidth, valueWidth;
    };
    const Pair pairs[] = {
        {"□ 공사명 :", "qrl_Des", 0, 0, 22, 148},       {"□ 심사공종 :", "QRLabel2", 1, 0, 25, 35},
        {"□ 세부공종명 :", "QRLabel3", 1, 60, 28, 82},  {"□ 규격 :", "QRLabel8", 2, 0, 18, 92},
        {"□ 단위 :", "QRLabel10", 2, 110, 18, 42},      {"□ 사유서명 :", "QRLabel12", 3, 0, 25, 60},
        {"□ 증빙서류명 :", "QRLabel14", 3, 85, 28, 57},
    };
    for (const Pair& p : pairs) {
        Font f = kCaptionFont;
        // Only the proof-name pair prints bold.
        f.bold = QLatin1String(p.label) == QLatin1String("QRLabel14");
        const double y = kTop + p.line * kLine;
        band.addLabel(QStringLiteral("qrc_") + QLatin1String(p.label), {p.x, y, p.captionWidth, kLine},
                      QString::fromUtf8(p.caption), f);
        band.addLabel(QLatin1String(p.label), {p.x + p.captionWidth, y, p.valueWidth, kLine}, {}, f);
    }
    // The rule sits 2 mm below the four 7 mm rows, at 3 + 28 + 2 = 33 mm; the frame starts 3 mm
    // lower, at 36 mm.
    const double rule = kTop + 4 * kLine + 2;
    band.addLine({0, rule}, {kBandWidth, rule});
    const double frameTop = rule + 3;
    // The frame shape draws no rules; it only records the picture area that Fill reads back.
    band.addShape(QStringLiteral("qrs_Frame"), {0.5, frameTop, kFrameWidth, kFrameHeight}, tv::report::NoSides);
    band.addImage(QStringLiteral("QRImage1"), {0.5, frameTop, kFrameWidth, kFrameHeight});
    band.height = frameTop + kFrameHeight;
}

QRectF Tfrm_Rep_Image::FittedRect(const QSize& picture) {
    // An empty size gives an empty rect before any division by a zero dimension.
    if (picture.isEmpty()) return {};
    // The smaller of the two scale factors keeps the whole picture inside the frame with its
    // aspect ratio. The result is centred: when the width factor is smaller, the picture fills the
    // frame's width with equal space above and below.
    const double k = std::min(kFrameWidth / picture.width(), kFrameHeight / picture.height());
    const double w = picture.width() * k, h = picture.height() * k;
    return {(kFrameWidth - w) / 2, (kFrameHeight - h) / 2, w, h};
}

ReasonProofPage Tfrm_Rep_Image::PageOf(const tv::reason::ReasonItemLabels& labels, const QString& bidName,
                                       const QString& reasonTitle, const QString& proofName, const QImage& picture) {
    return {.BidName = bidName,
            .EstimateGJ = labels.EstimateGJ,
            .ItemName = labels.Name,
            .ItemSize = labels.Size,
            .ItemUnit = labels.Unit,
            .ReasonTitle = reasonTitle,
            .ProofName = proofName,
            .picture = picture};
}

void Tfrm_Rep_Image::Fill(const ReasonProofPage& page) {
    Label(QStringLiteral("qrl_Des")).text = page.BidName;
    Label(QStringLiteral("QRLabel2")).text = QStringLiteral("제 ") + page.EstimateGJ + QStringLiteral(" 공종");
    Label(QStringLiteral("QRLabel3")).text = page.ItemName;
    Label(QStringLiteral("QRLabel8")).text = page.ItemSize;
    Label(QStringLiteral("QRLabel10")).text = page.ItemUnit;
    Label(QStringLiteral("QRLabel12")).text = page.ReasonTitle;
    Label(QStringLiteral("QRLabel14")).text = page.ProofName;

    Element& image = Label(QStringLiteral("QRImage1"));
    const QRectF frame = report_.detail[QStringLiteral("qrs_Frame")].rect;
    // A null picture leaves the image empty, with the element covering the whole frame.
    if (page.picture.isNull()) {
        image.image = QImage();
        image.rect = frame;
        return;
    }
    const QRectF fit = FittedRect(page.picture.size());
    // FittedRect is relative to the frame, so it is moved to the frame's top-left corner.
    image.rect = fit.translated(frame.topLeft());
    // More pixels than 300 dpi on paper only make the file larger.
    const QSize most(qCeil(fit.width() / 25.4 * 300), qCeil(fit.height() / 25.4 * 300));
    // For a fitted width of 127 mm the limit is ceil(127 / 25.4 × 300) = 1500 pixels. A
    // 3000-pixel-wide picture is scaled down into that box with its aspect ratio kept; a smaller
    // one is used as it is.
    image.image = page.picture.width() > most.width() || page.picture.height() > most.height()
                      ? page.picture.scaled(most, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                      : page.picture;
}
