/*
 * Builds the subcontract listing as a banded report. The page header holds the title, the bid code
 * and name, and a row of boxed column headings. The detail band gives each subcontract two lines,
 * and the summary holds the bid price A, the totals B and C, and their two ratios. Nothing is read
 * until Layout() runs the report. Its beforePrint loads the rows of part BP_Cd and resets the
 * totals. needData and the detail band's beforePrint then step through the rows with next_ and add
 * up totalB_ and totalC_. The summary's beforePrint prints those totals, so it must run after the
 * last detail band. BP_Cd must be set before Layout().
 */
#include "altinci/rpt_qrpt_InciList.h"

#include "data/OpenBid.h"
#include "data/altinci/IncidentalReportData.h"
#include "data/u_SysLib.h"
#include "dialogs/u_frm_Preview.h"

#include <memory>

using tv::report::Band;
using tv::report::Font;
using namespace tv::altinci;

// Row adds nothing to InciListRow. The header only forward-declares it, so the header needs no
// data include.
struct Tqrpt_InciList::Row : InciListRow {};

namespace {

// Prints v with no fraction digits, in the grouped whole-number mask that FormatFloatMask(v, 0, 0)
// gives.
QString Won(long double v) { return FormatFloatMask(v, 0, 0); }

// One column of the table, used for both its header box and its detail cells. x and width are in
// mm from the left margin, and the last column ends at 232 + 25 = 257. top, bottom and third are
// the up to three heading lines; an empty string makes no label.
struct Column {
    const char* name;
    double x, width;
    const char* top;
    const char* bottom;
    const char* third;
};
// 257 mm between the margins.
const Column kColumns[] = {
    {"co", 0, 50, "하수급 예정자", "상 호 및", "대 표 자"},
    {"lic", 50, 40, "면허종류", "(시공능력 평가액)", ""},
    {"method", 90, 25, "선정방법", "", ""},
    {"gongjong", 115, 25, "공사종류", "", ""},
    {"unit", 140, 30, "하도급할 공사", "규모(물량)", ""},
    {"mainValue", 170, 30, "", "금 액", ""},
    {"contract", 200, 32, "하수급 예정자와", "계약할 금액", "(지급자재 금액)"},
    {"remark", 232, 25, "비 고", "", ""},
};

}  // namespace

// Only lays out the bands and installs the callbacks. bid_ is held by reference, so the OpenBid
// must outlive this report.
Tqrpt_InciList::Tqrpt_InciList(OpenBid& bid) : bid_(bid) {
    report_.page.landscape = true;
    const Font text{QString::fromLatin1(tv::report::kFixedKoreanFont), 9};
    const Font bold{QString::fromLatin1(tv::report::kFixedKoreanFont), 9, true};
    const Font title{QString::fromLatin1(tv::report::kFixedKoreanFont), 18, true};
    constexpr auto kRight = Qt::AlignRight | Qt::AlignVCenter;

    // Repeats on every page. The column boxes run from y 31 to 31 + 21 = 52, which is why the band
    // is 52 mm high.
    Band& h = report_.pageHeader;
    h.height = 52;
    h.addLabel(QStringLiteral("qrl_Title"), {0, 0, 257, 12}, QStringLiteral("하도급 사항"), title, Qt::AlignCenter);
    h.addLabel(QStringLiteral("qrc_ConstCd"), {0, 16, 25, 6}, QStringLiteral("관리번호 :"), text);
    h.addLabel(QStringLiteral("qrl_ConstCd"), {25, 16, 120, 6}, {}, text);
    h.addLabel(QStringLiteral("qrc_BidName"), {0, 23, 25, 6}, QStringLiteral("공 사 명 :"), text);
    h.addLabel(QStringLiteral("qrl_BidName"), {25, 23, 180, 6}, {}, text);
    h.addLabel(QStringLiteral("qrl_Unit"), {207, 23, 50, 6}, QStringLiteral("(금액단위 : 원)"), text, kRight);
    // Each column gets a framed 21 mm box and one centred label per non-empty heading line, at y
    // 32, 38.5 and 45. For example, "method" has only a top line, so it gets the single label
    // h_method_0.
    for (const Column& c : kColumns) {
        h.addShape(QStringLiteral("box_") + QLatin1String(c.name), {c.x, 31, c.width, 21}, tv::report::AllSides);
        const char* lines[] = {c.top, c.bottom, c.third};
        for (int k = 0; k < 3; ++k)
            if (*lines[k])
                h.addLabel(QStringLiteral("h_%1_%2").arg(QLatin1String(c.name)).arg(k),
                           {c.x, 32.0 + 6.5 * k, c.width, 6}, QString::fromUtf8(lines[k]), bold, Qt::AlignCenter);
    }

    // Each subcontract takes two 6.5 mm lines, at y 0.5 and 7. The frame draws the outer left,
    // right and bottom edges. Inner vertical rules are added below.
    Band& d = report_.detail;
    d.height = 14;
    d.frame = tv::report::LeftSide | tv::report::RightSide | tv::report::BottomSide;
    // Adds the labels name+"1" and name+"2", inset 1 mm on each side of the column; "co" gives co1
    // and co2. The detail beforePrint finds its labels by these names, so they must match.
    auto two = [&](const char* name, const Column& c, Qt::Alignment align) {
        d.addLabel(QLatin1String(name) + QStringLiteral("1"), {c.x + 1, 0.5, c.width - 2, 6.5}, {}, text, align);
        d.addLabel(QLatin1String(name) + QStringLiteral("2"), {c.x + 1, 7, c.width - 2, 6.5}, {}, text, align);
    };
    two("co", kColumns[0], Qt::AlignLeft | Qt::AlignVCenter);
    two("lic", kColumns[1], Qt::AlignCenter);
    two("method", kColumns[2], Qt::AlignCenter);
    two("gongjong", kColumns[3], Qt::AlignCenter);
    two("unit", kColumns[4], Qt::AlignCenter);
    two("mainValue", kColumns[5], kRight);
    two("contract", kColumns[6], kRight);
    two("remark", kColumns[7], Qt::AlignLeft | Qt::AlignVCenter);
    // A rule is drawn at each column's left edge except x 0, where the band's left frame already
    // draws one.
    for (const Column& c : kColumns)
        if (c.x > 0) d.addLine({c.x, 0}, {c.x, 14});

    // The vector is owned by the shared_ptr that the lambda captures, so it lives as long as the
    // callback. rows_ stays null until the first beforePrint, and needData checks for that.
    auto rows = std::make_shared<std::vector<Row>>();
    report_.beforePrint = [this, rows] {
        // Resetting here lets a second Layout() start again from zero instead of adding to the
        // totals of the previous run.
        totalB_ = totalC_ = 0;
        next_ = 0;
        rows->clear();
        for (const InciListRow& r : LoadInciList(bid_.dm, BP_Cd)) rows->push_back(Row{r});
        rows_ = rows.get();
        // A is taken from the text that FormatAmount prints, read back by ToFloat. The A used in
        // the B/A ratio is therefore the amount as printed.
        bidPrice_ = ToFloat(FormatAmount(BidPrice(bid_.dm)));
        report_.pageHeader[QStringLiteral("qrl_ConstCd")].text = bid_.info.ConstCd;
        report_.pageHeader[QStringLiteral("qrl_BidName")].text = bid_.info.BidName;
    };
    // Each true answer makes the report print one more detail band, and that band's beforePrint
    // takes rows_[next_]. This check keeps the index in range.
    report_.needData = [this] { return rows_ && next_ < rows_->size(); };
    d.beforePrint = [this](Band& b) {
        const Row& r = (*rows_)[next_++];
        b[QStringLiteral("co1")].text = r.master.coName;
        b[QStringLiteral("co2")].text = r.master.reprName + QStringLiteral(" (인)");
        b[QStringLiteral("lic1")].text = r.master.licKind;
        // A zero par value leaves lic2 blank; any other value is printed in parentheses.
        const QString par = r.master.parValue == 0 ? QString() : Won(r.master.parValue);
        b[QStringLiteral("lic2")].text = par.isEmpty() ? QString() : u'(' + par + u')';
        b[QStringLiteral("method1")].text = r.master.selectMethod;
        b[QStringLiteral("gongjong1")].text = r.master.gongJong;
        b[QStringLiteral("unit1")].text = r.master.unit;
        b[QStringLiteral("mainValue1")].text = Won(r.mainValue);
        b[QStringLiteral("contract1")].text = Won(r.contract);
        // The provided amount is always shown in parentheses, even when it is zero.
        b[QStringLiteral("contract2")].text = u'(' + Won(r.provided) + u')';
        b[QStringLiteral("remark1")].text = r.master.remark;
        // B and C add up the raw row values, not the printed text.
        totalB_ += r.mainValue;
        totalC_ += r.contract;
    };

    // Printed once, after the last detail band, with a frame on all four sides.
    Band& s = report_.summary;
    s.height = 102;
    s.frame = tv::report::AllSides;
    s.addLabel(QStringLiteral("qrc_A"), {2, 2, 30, 7}, QStringLiteral("입찰가격 :"), bold);
    s.addLabel(QStringLiteral("qrc_AL"), {32, 2, 8, 7}, QStringLiteral("A"), bold);
    s.addLabel(QStringLiteral("qrl_A"), {40, 2, 50, 7}, {}, text, kRight);
    s.addLabel(QStringLiteral("qrc_Sum"), {100, 2, 20, 7}, QStringLiteral("합계"), bold);
    s.addLabel(QStringLiteral("qrc_BL"), {120, 2, 8, 7}, QStringLiteral("B"), bold);
    s.addLabel(QStringLiteral("qrl_B"), {128, 2, 42, 7}, {}, text, kRight);
    s.addLabel(QStringLiteral("qrc_CL"), {180, 2, 8, 7}, QStringLiteral("C"), bold);
    s.addLabel(QStringLiteral("qrl_C"), {188, 2, 44, 7}, {}, text, kRight);
    s.addLabel(QStringLiteral("qrc_RatioBA"), {2, 11, 50, 7}, QStringLiteral("하도급비율(B/A)"), bold);
    s.addLabel(QStringLiteral("qrl_RatioBA"), {52, 11, 38, 7}, {}, text, kRight);
    s.addLabel(QStringLiteral("qrc_RatioCB"), {100, 11, 60, 7}, QStringLiteral("하수급 금액 비율(C/B)"), bold);
    s.addLabel(QStringLiteral("qrl_RatioCB"), {160, 11, 40, 7}, {}, text, kRight);
    s.addLabel(QStringLiteral("qrc_Attach"), {2, 22, 30, 7}, QStringLiteral("첨부서류"), bold);
    const char* attachments[] = {"1. 하도급할 공사 및 하수급예정자와 계약할 금액이 기재된 산출내역서 각 1부",
                                 "2. 하수급예정자의 자격에 관한 증빙서류 각 1부",
                                 "3. 하스급예정자의 시공능력공시액에 관한 증빙서류 각 1부",
                                 "4. 하수급예정자의 인감증명 ( 또는 사용인감신고서 ) 각 1부"};
    // The four attachment lines are 7 mm apart, at y 30, 37, 44 and 51.
    for (int k = 0; k < 4; ++k)
        s.addLabel(QStringLiteral("qrl_Attach%1").arg(k + 1), {10, 30.0 + 7 * k, 240, 7},
                   QString::fromUtf8(attachments[k]), text);
    s.addLabel(QStringLiteral("qrl_Date"), {0, 64, 257, 8}, {}, text, Qt::AlignCenter);
    s.addLabel(QStringLiteral("qrc_Bidder"), {120, 76, 40, 7}, QStringLiteral("입찰자(제출자)"), bold);
    s.addLabel(QStringLiteral("qrc_CoName"), {140, 85, 40, 7}, QStringLiteral("대표회사(상호) :"), text);
    s.addLabel(QStringLiteral("qrl_CoName"), {180, 85, 75, 7}, {}, text);
    s.addLabel(QStringLiteral("qrc_Chief"), {140, 93, 40, 7}, QStringLiteral("대 표 자 :"), text);
    s.addLabel(QStringLiteral("qrl_Chief"), {180, 93, 75, 7}, {}, text);
    // Runs after every detail band has added to the totals, so B and C are final here. The first
    // ratio is B over A and the second is C over B.
    s.beforePrint = [this](Band& b) {
        b[QStringLiteral("qrl_A")].text = FormatAmount(bidPrice_);
        b[QStringLiteral("qrl_B")].text = FormatAmount(totalB_);
        b[QStringLiteral("qrl_C")].text = FormatAmount(totalC_);
        b[QStringLiteral("qrl_RatioBA")].text = RatioText(totalB_, bidPrice_);
        b[QStringLiteral("qrl_RatioCB")].text = RatioText(totalC_, totalB_);
        b[QStringLiteral("qrl_Date")].text = bid_.info.BidCloseDate.toString(QStringLiteral("yyyy 년 MM 월 dd 일"));
        b[QStringLiteral("qrl_CoName")].text = bid_.info.CoName;
        b[QStringLiteral("qrl_Chief")].text = bid_.info.CoChiefName;
    };
}

void Tqrpt_InciList::PreviewModal(QWidget* parent) { Tfrm_Preview::PreviewModal(report_, parent); }
