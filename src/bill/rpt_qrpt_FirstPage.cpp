/*
 * Builds and fills the cover page of the bill. It is one framed detail band on a landscape page
 * holding the title, the management number, the bid name on one or two lines, the amount in Korean
 * words and in figures, and the company and representative. The constructor lays out named labels,
 * and Fill finds them again by those names to write their texts, so Fill must run between
 * construction and preview. The static helpers turn an amount into grouped figures or Korean
 * numeral words and split a long bid name at a CP949 byte limit.
 */
#include "bill/rpt_qrpt_FirstPage.h"

#include "bill/rpt_qrpt_BidDetail.h"
#include "data/BidInfo.h"
#include "data/costaccount/CostStatement.h"
#include "data/u_SysLib.h"
#include "dialogs/u_frm_Preview.h"
#include "platform/text/Cp949.h"

#include <cmath>
#include <cstdio>

using tv::report::Band;
using tv::report::Element;
using tv::report::Font;

namespace {

// A bid name of up to 50 CP949 bytes stays on one line; longer names take two lines.
constexpr int kBidNameBytes = 50;

// An empty string counts as digits, so AmountToKoreanWords("") returns an empty string.
bool IsDigits(const QString& text) {
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The digits of a whole value, with "-" when negative; "0" for zero.
QString WholeText(long double value) {
    // %.0Lf writes every integer digit of the value, and snprintf truncates rather than overruns.
    // A negative value that rounds to zero, such as -0.3, prints "-0", which is mapped to "0"
    // below.
    char buf[6000];
    std::snprintf(buf, sizeof buf, "%.0Lf", value);
    QString text = QString::fromLatin1(buf);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

}  // namespace

Tqrpt_FirstPage::Tqrpt_FirstPage() {
    report_.page.landscape = true;
    report_.page.left = 20;
    report_.page.right = 20;
    report_.page.top = 0;
    report_.page.bottom = 0;

    Band& band = report_.detail;
    band.height = 190.0;
    band.width = 277.0;
    band.addShape(QStringLiteral("qrs_Frame"), {14.3, 13.0, 248.7, 164.0}, tv::report::AllSides);

    const Font title{QString::fromLatin1(tv::report::kFixedKoreanFont), 24};
    const Font text{QString::fromLatin1(tv::report::kFixedKoreanFont), 16};
    constexpr double kCaptionX = 42.9, kValueX = 101.1, kLineHeight = 7.0;
    // Values run from 101.1 mm to the frame's right edge at 14.3 + 248.7 = 263.0 mm, so they are
    // 161.9 mm wide.
    constexpr double kValueWidth = 14.3 + 248.7 - kValueX;  // to the frame
    band.addLabel(QStringLiteral("qrl_Title"), {15.2, 47.4, 246.9, 10.0}, {}, title, Qt::AlignCenter);

    struct Line {
        double top;
        const char* caption;  // nullptr: a value line without caption
        const char* label;
        double width;
    };
    // Rows without a caption continue the row above: the bid name's second line, and the amount in
    // figures under the words.
    const Line lines[] = {
        {71.4, "관  리    번  호 :", "QRLabel8", kValueWidth},
        {81.2, "공     사     명 :", "qrl_BidName1", 147.1},
        {89.7, nullptr, "qrl_BidName2", 147.1},
        {101.1, "입  찰    금  액 :", "QRLabel10", kValueWidth},
        {110.3, nullptr, "QRLabel13", kValueWidth},
        {120.7, "회     사     명 :", "QRLabel11", kValueWidth},
        {130.7, "대     표     자 :", "QRLabel12", kValueWidth},
    };
    int n = 0;
    for (const Line& l : lines) {
        // Captions are named qrc_1 to qrc_5, counting only captioned rows.
        if (l.caption)
            band.addLabel(QStringLiteral("qrc_%1").arg(++n), {kCaptionX, l.top, kValueX - kCaptionX, kLineHeight},
                          QString::fromUtf8(l.caption), text);
        band.addLabel(QLatin1String(l.label), {kValueX, l.top, l.width, kLineHeight}, {}, text);
    }
    // Hidden until Fill gets a name that needs two lines.
    band["qrl_BidName2"].visible = false;
}

Element& Tqrpt_FirstPage::Label(const QString& name) { return report_.detail[name]; }

// A non-finite total prints as zero. Zero leaves both amount texts empty, so the labels read "(￦
// )" and "원정".
void Tqrpt_FirstPage::Fill(const QString& title, long double total, const TBid_Info& bid) {
    Label(QStringLiteral("qrl_Title")).text = title;
    // Whole won, halves away from zero: figures and words tell the same amount (a total may carry
    // a fraction from a fractional quantity multiplier).
    long double won = std::isfinite(total) ? tv::costaccount::WholeWon(double(total)) : 0.0L;
    if (won == 0) won = 0;  // no "-0"
    Label(QStringLiteral("QRLabel13")).text = QStringLiteral("(￦ ") + AmountInFigures(won) + QStringLiteral(")");
    // A negative amount gives "-1234" from WholeText. AmountToKoreanWords takes that through its
    // non-digit branch and puts "-" before the words.
    Label(QStringLiteral("QRLabel10")).text = AmountToKoreanWords(WholeText(won)) + QStringLiteral("원정");
    Label(QStringLiteral("QRLabel8")).text = bid.ConstCd;
    const BidNameLines name = SplitBidName(bid.BidName);
    Label(QStringLiteral("qrl_BidName1")).text = name.first;
    Element& second = Label(QStringLiteral("qrl_BidName2"));
    second.text = name.second;
    second.visible = name.twoLines;
    Label(QStringLiteral("QRLabel11")).text = bid.CoName;
    Label(QStringLiteral("QRLabel12")).text = bid.CoChiefName;
}

void Tqrpt_FirstPage::PreviewModal(QWidget* parent) { Tfrm_Preview::PreviewModal(report_, parent); }

void Tqrpt_FirstPage::Preview(const QString& title, long double total, const TBid_Info& bid, QWidget* parent) {
    Tqrpt_FirstPage report;
    report.Fill(title, total, bid);
    report.PreviewModal(parent);
}

// Bid kinds starting with 'A' get the contract-amount title, all others the bid-amount title.
QString Tqrpt_FirstPage::CoverTitle(const QString& bidKind) {
    return bidKind.startsWith(u'A') ? QStringLiteral("도 급 계 약 금 액  산 출 내 역 서")
                                    : QStringLiteral("입 찰 금 액  산 출 내 역 서");
}

QString Tqrpt_FirstPage::CoverTitle(const QString& bidKind, const QString& scope) {
    return CoverTitle(bidKind) + QStringLiteral(" ( ") + scope + QStringLiteral(" )");
}

// Reads the digits in groups of four from the right, adding 만, 억, 조, 경, 해 after non-empty groups:
// "1200345" gives "일백이십만" + "삼백사십오". An all-zero group adds nothing, so "100000000" reads "일억".
QString Tqrpt_FirstPage::AmountToKoreanWords(const QString& digits) {
    if (!IsDigits(digits)) {
        // A sign, a decimal point, blanks or separators: the whole won of the number.
        long double value = ToFloat(digits);
        if (!std::isfinite(value)) return {};
        value = TruncWon(value);
        if (value == 0) return {};
        // Non-digit input goes through ToFloat and TruncWon, and zero or non-finite values give an
        // empty string. The recursion gets digits only, since WholeText of a non-negative whole
        // value has no sign.
        const QString words = AmountToKoreanWords(WholeText(std::fabs(value)));
        return value < 0 && !words.isEmpty() ? QStringLiteral("-") + words : words;
    }
    static const char* const kGroupUnits[6] = {"", "만", "억", "조", "경", "해"};
    QString result;
    int group = 0;
    qsizetype end = digits.size();
    while (end > 0) {
        // Only six groups, 24 digits, are read; any higher digits are dropped.
        if (group > 5) break;
        const qsizetype start = std::max<qsizetype>(0, end - 4);
        const QString words = FourDigitsToKorean(digits.mid(start, end - start));
        if (!words.isEmpty()) result.prepend(words + QString::fromUtf8(kGroupUnits[group]));
        end = start;
        ++group;
    }
    return result;
}

// Each non-zero digit adds its word and place, and zeros are skipped: "1010" gives "일천일십". Text
// that is empty, longer than four characters or not all digits gives an empty string.
QString Tqrpt_FirstPage::FourDigitsToKorean(const QString& group) {
    // A digit 1 reads 일, 일십, 일백, 일천: the digit word followed by the place, as for 2 to 9.
    static const char* const kDigits[10] = {"", "일", "이", "삼", "사", "오", "육", "칠", "팔", "구"};
    static const char* const kPlaces[4] = {"", "십", "백", "천"};
    if (group.isEmpty() || group.size() > 4 || !IsDigits(group)) return {};
    QString out;
    for (qsizetype i = 0; i < group.size(); ++i) {
        const int digit = group[i].unicode() - u'0';
        if (digit == 0) continue;
        out += QString::fromUtf8(kDigits[digit]) + QString::fromUtf8(kPlaces[group.size() - 1 - i]);
    }
    return out;
}

// Rounds to whole won, then puts a comma before each digit whose remaining count is a multiple of
// three: 1234567 gives "1,234,567". Zero and non-finite values give an empty string.
QString Tqrpt_FirstPage::AmountInFigures(long double won) {
    if (!std::isfinite(won)) return {};
    const long double whole = std::round(won);
    if (whole == 0) return {};
    const QString digits = WholeText(std::fabs(whole));
    QString out;
    for (qsizetype i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += u',';
        out += digits[i];
    }
    return whole < 0 ? QStringLiteral("-") + out : out;
}

Tqrpt_FirstPage::BidNameLines Tqrpt_FirstPage::SplitBidName(const QString& bidName) {
    BidNameLines lines;
    if (tv::text::Cp949Length(bidName) <= kBidNameBytes) {
        lines.first = bidName;
        return lines;
    }
    lines.twoLines = true;
    // The first line is cut by CutAnsi and the second is the rest after CutCp949, both at 50
    // bytes.
    lines.first = CutAnsi(bidName, kBidNameBytes);
    lines.second = tv::text::CutCp949(bidName, kBidNameBytes).rest;
    return lines;
}
