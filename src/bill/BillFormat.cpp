/*
 * Turns bill numbers into display text and bill codes into labels. FormatFloatMask is the core:
 * whole values below 10^15 take an integer path, and all others go through an 18-significant-digit
 * decimal string rounded half away from zero at maxDecimals. FormatQty, FormatPrice and FormatCost
 * pick the decimal range by whether the value has a fraction. The label, numeric-text and remark
 * helpers map kind, work-type and part codes to fixed texts, and RemarkText and SameOriginRemark
 * combine those labels with memos under each remark rule.
 */
#include "bill/BillFormat.h"

#include <QLocale>
#include <QRegularExpression>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

namespace tv::bill {

namespace {

// A whole number below 10^15 in magnitude, grouped, with `zeros` decimal zeros.
QString FormatWhole(long long n, int zeros, bool group) {
    char digits[24];
    // Negates in unsigned arithmetic, so the most negative long long does not overflow.
    const unsigned long long magnitude = n < 0 ? 0 - static_cast<unsigned long long>(n) : n;
    const int len = int(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    QString out;
    out.reserve(len + len / 3 + zeros + 2);
    if (n < 0) out += u'-';
    for (int k = 0; k < len; ++k) {
        // A comma goes before every digit that starts a group of three from the right: "1234567"
        // gets commas before k=1 and k=4, giving "1,234,567".
        if (group && k > 0 && (len - k) % 3 == 0) out += u',';
        out += QLatin1Char(digits[k]);
    }
    if (zeros > 0) out += u'.' + QString(zeros, u'0');
    return out;
}

}  // namespace

QString FormatFloatMask(long double value, int minDecimals, int maxDecimals, bool group) {
    if (!std::isfinite(value)) return {};
    // A negative maxDecimals counts as 0, and minDecimals is clamped into 0..maxDecimals.
    maxDecimals = std::max(maxDecimals, 0);
    minDecimals = std::clamp(minDecimals, 0, maxDecimals);
    // Whole values skip rounding and get exactly minDecimals zeros; for example 12 with
    // minDecimals 2 gives "12.00".
    if (std::fabs(value) < 1e15L && std::trunc(value) == value)
        return FormatWhole(static_cast<long long>(value), minDecimals, group);

    // 18 significant digits: d.ddddddddddddddddde±x
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
    const std::string_view sci(buf, size_t(res.ptr - buf));
    const bool negative = sci.front() == '-';
    const size_t lead = negative ? 1 : 0;
    std::string digits;
    // Collects the 18 mantissa digits without the decimal point.
    digits += sci[lead];
    digits += sci.substr(lead + 2, 17);
    const char* exp = sci.data() + sci.find('e') + 1;
    if (*exp == '+') ++exp;
    int exponent = 0;
    std::from_chars(exp, sci.data() + sci.size(), exponent);

    // |value| * 10^maxDecimals as a digit string, rounded half away from zero.
    const int shift = exponent - 17 + maxDecimals;
    std::string scaled;
    if (shift >= 0) {
        scaled = digits + std::string(size_t(shift), '0');
    } else if (-shift > 18) {
        scaled = "0";
    } else {
        const size_t keep = size_t(18 + shift);
        scaled = keep ? digits.substr(0, keep) : "0";
        if (digits[keep] >= '5') {
            size_t k = scaled.size();
            while (k > 0 && scaled[k - 1] == '9') scaled[--k] = '0';
            if (k == 0) scaled.insert(scaled.begin(), '1');
            else ++scaled[k - 1];
        }
    }
    // Pads with leading zeros so at least one whole digit remains: "3" with maxDecimals 2 becomes
    // "003", that is 0.03.
    if (scaled.size() < size_t(maxDecimals) + 1) scaled.insert(0, size_t(maxDecimals) + 1 - scaled.size(), '0');

    std::string whole = scaled.substr(0, scaled.size() - size_t(maxDecimals));
    std::string fraction = scaled.substr(whole.size());
    // Strips leading zeros but keeps one, so the whole part is never empty.
    whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
    while (fraction.size() > size_t(minDecimals) && fraction.back() == '0') fraction.pop_back();

    // A result that rounds to zero drops the minus sign, so a tiny negative value prints as "0".
    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (negative && !zero) out += '-';
    for (size_t k = 0; k < whole.size(); ++k) {
        if (group && k > 0 && (whole.size() - k) % 3 == 0) out += ',';
        out += whole[k];
    }
    if (!fraction.empty()) out += '.' + fraction;
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

// Zero and non-finite values give "0". Whole values below 10^15 print as integers, and others
// print in 'f' form with the shortest digits that round-trip.
QString PlainNumber(double value) {
    if (value == 0 || !std::isfinite(value)) return QStringLiteral("0");
    // Whole amounts, the common case, without the shortest-digits search.
    if (std::fabs(value) < 1e15 && std::trunc(value) == value) return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

// Infinities and NaN count as having no fraction.
bool HasFraction(double value) { return std::isfinite(value) && std::trunc(value) != value; }

QString FormatQty(double qty) {
    // A fractional quantity shows 1 to 7 decimals with trailing zeros trimmed, so 2.5 gives "2.5";
    // whole quantities show none.
    return HasFraction(qty) ? FormatFloatMask(qty, 1, 7) : FormatFloatMask(qty, 0, 0);
}

QString FormatPrice(double price, int maxDecimals) {
    return HasFraction(price) ? FormatFloatMask(price, 1, maxDecimals) : FormatFloatMask(price, 0, 0);
}

QString FormatCost(double cost) { return FormatFloatMask(cost, 0, 0); }

QString PartFieldLabel(const QString& partCd) {
    static const char* const labels[] = {"건축", "토목", "설비", "전기", "통신", "조경"};
    if (partCd.size() == 1) {
        // Matches a single letter A to F in either case; "c" maps to index 2. Other codes are
        // returned unchanged.
        const int k = partCd.at(0).toUpper().unicode() - 'A';
        if (k >= 0 && k < 6) return QString::fromUtf8(labels[k]);
    }
    return partCd;
}

// Codes "1" to "4" have fixed labels, "5" uses the caller's label, and any other code gives an
// empty string.
QString KindLabel(const QString& kind, const QString& kind5Label) {
    if (kind == QLatin1String("1")) return QStringLiteral("무대내역");
    if (kind == QLatin1String("2")) return QStringLiteral("관급자재내역");
    if (kind == QLatin1String("3")) return QStringLiteral("관급자재공종");
    if (kind == QLatin1String("4")) return QStringLiteral("미확정 설계 공종(PS)");
    if (kind == QLatin1String("5")) return kind5Label;
    return {};
}

QString WorkTypeLabel(const QString& code) {
    if (code == QLatin1String("0")) return QStringLiteral("심사제외");
    if (code.compare(QLatin1String("B"), Qt::CaseInsensitive) == 0) return QStringLiteral("간접노무비");
    if (code.compare(QLatin1String("C"), Qt::CaseInsensitive) == 0) return QStringLiteral("경비등합계");
    if (code.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0) return QStringLiteral("일반관리비");
    // Numeric codes pass through as they are; any other unmatched code gets the same label as "0".
    if (IsNumericText(code)) return code;
    return QStringLiteral("심사제외");
}

// Accepts trimmed text with an optional sign and digits, with an optional point, needing at least
// one digit in all. An exponent is allowed only if it has digits. ".5" and "5." pass, while "."
// and "1e" fail.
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
    if (mantissa == 0) return false;
    if (k < t.size() && (t[k] == u'e' || t[k] == u'E')) {
        ++k;
        if (k < t.size() && (t[k] == u'+' || t[k] == u'-')) ++k;
        if (digits() == 0) return false;
    }
    return k == t.size();
}

bool ReadsAsWholeNumber(const QString& text, long long* value) {
    // Allows leading spaces and a sign but no trailing characters. Only 0..INT_MAX is accepted, so
    // "-0" passes and "-1" fails.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+$"));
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
    // The part page shows the kind label, or else one of the two material memos with a trailing
    // space, and nothing otherwise.
    if (rule == RemarkRule::PartPage) {
        if (!label.isEmpty()) return label;
        if (memo == u"주요자재") return QStringLiteral("주요자재 ");
        if (memo == u"일반자재") return QStringLiteral("일반자재 ");
        return {};
    }
    // With a kind label, a null memo gives nothing, an empty memo gives the label alone, and any
    // other memo is appended after a comma.
    if (!label.isEmpty()) {
        if (memoIsNull) return {};
        return memo.isEmpty() ? label : label + QLatin1String(", ") + memo;
    }
    if (rule == RemarkRule::PlainBid && kind == QLatin1String("0") && !memoIsNull && !memo.isEmpty())
        return QLatin1String(", ") + memo;
    return {};
}

QString SameOriginRemark(SameOriginMemo rule, const QString& kind, const QString& memo,
                         bool memoIsNull, const QString& kind5Label) {
    if (rule == SameOriginMemo::KindLabelOrMaterial)
        return RemarkText(RemarkRule::PartPage, kind, memo, memoIsNull, kind5Label);
    const QString label = KindLabel(kind, kind5Label);
    if (label.isEmpty() || memoIsNull) return {};
    return memo.trimmed().isEmpty() ? label : label + QLatin1String(", ") + memo;
}

QString IndentedName(const QString& name, int level) {
    // Adds two spaces for each level above 1; level 3 gets four spaces, and levels 1 or lower get
    // none.
    return QString(std::max(level - 1, 0) * 2, u' ') + name;
}

}  // namespace tv::bill
