/*
 * Turns raw bill values into the texts the grids show: numbers through the FormatFloatMask masks,
 * part, kind and work-type labels, and remarks. PlainNumber alone skips the masks, and its digits
 * fill the hidden columns that keep stored values. The two text tests check a text before it is
 * read as a number.
 */
#include "data/bill/BillFormat.h"

#include "data/BillRow.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace tv::bill {

using tv::data::IsKind;

// Zero, negative zero, NaN and infinities all give "0".
QString PlainNumber(double value) {
    if (value == 0 || !std::isfinite(value)) return QStringLiteral("0");
    // Whole amounts, the common case, without the shortest-digits search.
    if (std::fabs(value) < 1e15 && std::trunc(value) == value) return QString::number(static_cast<qint64>(value));
    // Fractions, and whole values from 1e15 up, take the shortest round-trip digits in fixed
    // notation: 2.5 gives "2.5", and 1e20 gives twenty-one digits with no exponent.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

bool HasFraction(double value) { return std::isfinite(value) && std::trunc(value) != value; }

QString FormatQty(double qty) { return HasFraction(qty) ? FormatFloatMask(qty, 1, 7) : FormatFloatMask(qty, 0, 0); }

QString FormatPrice(double price, int maxDecimals) {
    return HasFraction(price) ? FormatFloatMask(price, 1, maxDecimals) : FormatFloatMask(price, 0, 0);
}

QString FormatCost(double cost) { return FormatFloatMask(cost, 0, 0); }

QString PartFieldLabel(const QString& partCd) {
    static const char* const labels[] = {"건축", "토목", "설비", "전기", "통신", "조경"};
    if (partCd.size() == 1) {
        // Only a one-letter code maps, in either case: "c" gives 2, which is 설비, while "G" gives 6
        // and comes back unchanged.
        const int k = partCd.at(0).toUpper().unicode() - 'A';
        if (k >= 0 && k < 6) return QString::fromUtf8(labels[k]);
    }
    return partCd;
}

QString KindLabel(const QString& kind, const QString& kind5Label) {
    using enum tv::data::RowKind;
    if (IsKind(kind, NoPrice)) return QStringLiteral("무대내역");
    if (IsKind(kind, GovMaterial)) return QStringLiteral("관급자재내역");
    if (IsKind(kind, GovWorkType)) return QStringLiteral("관급자재공종");
    if (IsKind(kind, PsWorkType)) return QStringLiteral("미확정 설계 공종(PS)");
    if (IsKind(kind, Excluded)) return kind5Label;
    return {};
}

QString WorkTypeLabel(const QString& code) {
    // "0" is tested before IsNumericText, which would pass it through as a number; "00" or " 5" do
    // pass, unchanged.
    if (code == QLatin1String("0")) return QStringLiteral("심사제외");
    if (code.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) return QStringLiteral("간접노무비");
    if (code.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) return QStringLiteral("경비등합계");
    if (code.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0) return QStringLiteral("일반관리비");
    if (IsNumericText(code)) return code;
    return QStringLiteral("심사제외");
}

bool IsNumericText(const QString& text) {
    const QStringView t = QStringView(text).trimmed();
    qsizetype k = 0;
    auto digits = [&] {
        const qsizetype from = k;
        while (k < t.size() && t[k] >= u'0' && t[k] <= u'9') ++k;
        return k - from;
    };
    if (k < t.size() && (t[k] == u'+' || t[k] == u'-')) ++k;
    qsizetype mantissa = digits();
    if (k < t.size() && t[k] == u'.') {
        ++k;
        mantissa += digits();
    }
    // Digits on either side of the point count toward the mantissa, so "-.5" and "5." pass while
    // "." fails.
    if (mantissa == 0) return false;
    if (k < t.size() && (t[k] == u'e' || t[k] == u'E')) {
        ++k;
        if (k < t.size() && (t[k] == u'+' || t[k] == u'-')) ++k;
        // An exponent needs digits: "1e" fails and "1e-3" passes.
        if (digits() == 0) return false;
    }
    return k == t.size();
}

bool ReadsAsWholeNumber(const QString& text, long long* value) {
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+$"));
    // Trailing blanks and decimal points fail the pattern; the parse then refuses negatives and
    // values past INT_MAX, though "-0" reads as 0.
    if (!re.match(text).hasMatch()) return false;
    bool ok = false;
    const long long n = text.trimmed().toLongLong(&ok);
    if (!ok || n < 0 || n > INT_MAX) return false;
    if (value) *value = n;
    return true;
}

QString RemarkText(RemarkRule rule, const QString& kind, const QString& memo, bool memoIsNull,
                   const QString& kind5Label) {
    const QString label = KindLabel(kind, kind5Label);
    // The kind label wins; without one only the two material memos show, each with a trailing
    // blank, and any other memo is dropped.
    if (rule == RemarkRule::PartPage) {
        if (!label.isEmpty()) return label;
        if (memo == u"주요자재") return QStringLiteral("주요자재 ");
        if (memo == u"일반자재") return QStringLiteral("일반자재 ");
        return {};
    }
    if (!label.isEmpty()) {
        // A labelled kind with a missing memo shows nothing, not even its label; an empty memo
        // shows the label alone.
        if (memoIsNull) return {};
        return memo.isEmpty() ? label : label + QLatin1String(", ") + memo;
    }
    if (rule == RemarkRule::PlainBid && IsKind(kind, tv::data::RowKind::Work) && !memoIsNull && !memo.isEmpty())
        return QLatin1String(", ") + memo;
    return {};
}

QString SameOriginRemark(SameOriginMemo rule, const QString& kind, const QString& memo, bool memoIsNull,
                         const QString& kind5Label) {
    if (rule == SameOriginMemo::KindLabelOrMaterial)
        return RemarkText(RemarkRule::PartPage, kind, memo, memoIsNull, kind5Label);
    const QString label = KindLabel(kind, kind5Label);
    if (label.isEmpty() || memoIsNull) return {};
    // Unlike RemarkText, a memo of blanks alone leaves just the label.
    return memo.trimmed().isEmpty() ? label : label + QLatin1String(", ") + memo;
}

}  // namespace tv::bill
