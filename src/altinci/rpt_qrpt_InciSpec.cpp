/*
 * Prints the detail grid of one subcontract. The column header band holds a title, the page number
 * and a two-tier heading. In that heading, the four price columns sit under the two group boxes
 * "도급 금액" and "하도급 금액". Each grid row becomes one 8 mm detail band, the summary shows the two cost
 * totals, and the footer shows the text the caller sets. The report's beforePrint resets row_ and
 * the totals. needData and the detail beforePrint then walk Grid rows 1 to rowCount − 1. The
 * caller sets Grid, qrl_Title and qrl_Footer before Layout().
 */
#include "altinci/rpt_qrpt_InciSpec.h"

#include "data/u_SysLib.h"
#include "dialogs/u_frm_Preview.h"
#include "platform/grid/GridModel.h"
#include "platform/text/Cp949.h"

using tv::report::Band;
using tv::report::Font;

namespace {

// A zero total prints as blank; any other total prints as a grouped whole number.
QString Figure(long double v) { return v == 0 ? QString() : FormatFloatMask(v, 0, 0); }

// x and width are in mm. align is applied only to the label columns, not to the memo columns.
struct Column {
    const char* name;
    const char* heading;
    double x, width;
    Qt::Alignment align;
};
// x in mm from the left margin; 257 mm in all.
const Column kColumns[] = {
    {"name", "명  칭", 0, 62, Qt::AlignLeft},        {"size", "규  격", 62, 45, Qt::AlignLeft},
    {"unit", "단위", 107, 14, Qt::AlignCenter},      {"qty", "수량", 121, 20, Qt::AlignRight},
    {"mainPrice", "단 가", 141, 22, Qt::AlignRight}, {"mainCost", "금 액", 163, 26, Qt::AlignRight},
    {"subPrice", "단 가", 189, 22, Qt::AlignRight},  {"subCost", "금 액", 211, 26, Qt::AlignRight},
    {"memo", "비 고", 237, 20, Qt::AlignLeft},
};

}  // namespace

// Lengths are counted in CP949 bytes, where a Korean character takes two. With oneLine 36 and
// perLine 35, a 35-byte name stays on one line, and a 36-byte name is split into two lines of at
// most 35 bytes.
QStringList Tqrpt_InciSpec::SplitLines(const QString& text, int oneLine, int perLine) {
    if (tv::text::Cp949Length(text) < oneLine) return {text};
    const tv::text::Cp949Lines lines = tv::text::TwoCp949Lines(text, perLine);
    return {lines.first, lines.second};
}

// An A4 landscape page with 20 mm side margins leaves 297 − 40 = 257 mm, the width the columns
// fill.
Tqrpt_InciSpec::Tqrpt_InciSpec() {
    report_.page.landscape = true;
    report_.page.left = report_.page.right = 20;
    report_.page.top = report_.page.bottom = 10;
    const Font text{QString::fromLatin1(tv::report::kFixedKoreanFont), 8};
    const Font bold{QString::fromLatin1(tv::report::kFixedKoreanFont), 9, true};
    const Font title{QString::fromLatin1(tv::report::kFixedKoreanFont), 14, true};

    Band& head = report_.columnHeader;
    head.height = 25;
    head.addLabel(QStringLiteral("qrl_Title"), {0, 0, 180, 8}, {}, title);
    head.addPageNumber(QStringLiteral("qrl_Page"), {207, 0, 50, 8}, QStringLiteral("Page : "), text,
                       Qt::AlignRight | Qt::AlignVCenter);
    for (const Column& c : kColumns) {
        // The four price columns (x 141 to 211) get 8 mm boxes at y 17, below the 7 mm group boxes
        // at y 10. The other columns take one 15 mm box from y 10. Both end at 25 mm, the band's
        // height.
        const bool sub = c.x >= 141 && c.x < 237;
        head.addLabel(QStringLiteral("h_") + QLatin1String(c.name), {c.x, sub ? 17.0 : 10.0, c.width, sub ? 8.0 : 15.0},
                      QString::fromUtf8(c.heading), bold, Qt::AlignCenter)
            .frame = tv::report::AllSides;
    }
    // Each group box spans two price columns: 141 + 48 = 189, and 189 + 48 = 237.
    head.addLabel(QStringLiteral("h_main"), {141, 10, 48, 7}, QStringLiteral("도 급 금 액"), bold, Qt::AlignCenter)
        .frame = tv::report::AllSides;
    head.addLabel(QStringLiteral("h_sub"), {189, 10, 48, 7}, QStringLiteral("하 도 급 금 액"), bold, Qt::AlignCenter)
        .frame = tv::report::AllSides;

    Band& d = report_.detail;
    d.height = 8;
    for (const Column& c : kColumns) {
        // Name and size (x below 107) are memos, so they can show the two lines from SplitLines.
        // The rest are single labels with the column's alignment, centred vertically.
        tv::report::Element& e =
            c.x < 107 ? d.addMemo(QLatin1String(c.name), {c.x, 0.3, c.width, 7.4}, {}, text)
                      : d.addLabel(QLatin1String(c.name), {c.x, 0, c.width, 8}, {}, text, c.align | Qt::AlignVCenter);
        e.frame = tv::report::BottomSide;
    }
    report_.beforePrint = [this] {
        row_ = 0;
        mainTotal_ = subTotal_ = 0;
    };
    // Row 0 of the grid is its heading, so the data is rows 1 to rowCount − 1. With rowCount 4,
    // bands print for rows 1, 2 and 3. A null Grid prints no detail.
    report_.needData = [this] { return Grid && row_ + 1 < Grid->rowCount(); };
    d.beforePrint = [this](Band& b) {
        // row_ is increased before the cells are read, because it starts at 0, the heading row.
        ++row_;
        auto cell = [this](const char* name) { return Grid->cell(QLatin1String(name), row_); };
        // The name splits at 36/35 bytes and the size at 29/28 bytes, to fit the 62 mm and 45 mm
        // memos.
        b[QStringLiteral("name")].text = SplitLines(cell("ID_Name"), 36, 35).join(u'\n');
        b[QStringLiteral("size")].text = SplitLines(cell("ID_Size"), 29, 28).join(u'\n');
        b[QStringLiteral("unit")].text = cell("ID_Unit");
        b[QStringLiteral("qty")].text = cell("qz_Qty");
        b[QStringLiteral("mainPrice")].text = cell("BD_TPrice");
        b[QStringLiteral("mainCost")].text = cell("qz_OriSumTCost1");
        b[QStringLiteral("subPrice")].text = cell("qz_TPrice");
        b[QStringLiteral("subCost")].text = cell("qz_TCost");
        b[QStringLiteral("memo")].text = cell("ID_Memo");
        // The totals are summed from the grid's displayed text, read through ToFloat.
        mainTotal_ += ToFloat(cell("qz_OriSumTCost1"));
        subTotal_ += ToFloat(cell("qz_TCost"));
    };

    Band& s = report_.summary;
    s.height = 8;
    // The label covers the first four columns (0 to 141). The totals sit under the main and sub
    // amount columns, at 163 and 211.
    s.addLabel(QStringLiteral("qrl_Sum"), {0, 0, 141, 8}, QStringLiteral("[ 합     계 ]"), bold, Qt::AlignCenter)
        .frame = tv::report::AllSides;
    s.addLabel(QStringLiteral("qrl_MainTotal"), {163, 0, 26, 8}, {}, bold, Qt::AlignRight | Qt::AlignVCenter);
    s.addLabel(QStringLiteral("qrl_SubTotal"), {211, 0, 26, 8}, {}, bold, Qt::AlignRight | Qt::AlignVCenter);
    s.beforePrint = [this](Band& b) {
        b[QStringLiteral("qrl_MainTotal")].text = Figure(mainTotal_);
        b[QStringLiteral("qrl_SubTotal")].text = Figure(subTotal_);
    };

    Band& f = report_.pageFooter;
    f.height = 8;
    f.addLabel(QStringLiteral("qrl_Footer"), {0, 0, 257, 8}, {}, bold, Qt::AlignRight | Qt::AlignVCenter);
}

void Tqrpt_InciSpec::PreviewModal(QWidget* parent) { Tfrm_Preview::PreviewModal(report_, parent); }
