#include "data/u_SysLib.h"

#include "platform/shell/Folders.h"

#include "platform/text/Cp949.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

QString AppFolder;

const QString kErrorText = QStringLiteral("Error~!!");

const QStringList kReasonTitles7 = {
    QStringLiteral("장비조합의 변경에 의한 절감"),    QStringLiteral("효율성 높은 장비대체에 의한 절감"),
    QStringLiteral("가설재의 대체에 의한 절감"),      QStringLiteral("소요자재의 저가구매에 의한 절감"),
    QStringLiteral("숙련공 투입에 의한 노무비 절감"), QStringLiteral("실적공사비 적용에 의한 절감"),
    QStringLiteral("기타 특별한 사유에 의한 절감"),
};

const QStringList kReasonTitles6 = {
    QStringLiteral("장비조합의 변경에 의한 절감"),
    QStringLiteral("효율성 높은 장비대체에 의한 절감"),
    QStringLiteral("가설재의 대체에 의한 절감"),
    QStringLiteral("소요자재의 저가구매에 의한 절감"),
    QStringLiteral("장비투입에 따른 노무량 변경에 의한 노무비 절감"),
    QStringLiteral("기타 특별한 사유에 의한 절감"),
};

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// [blanks][sign]digits[.digits][(E|e)[sign]digits][blanks] after removing every ",", read in
// the C locale whatever the process locale is. A mantissa needs a digit on either side of the
// point, so ".5" and "5." are numbers and "." is not. `outOfRange` tells a number too large (or
// too small) for a long double from a text that is no number.
bool ParseNumber(const QString& text, long double& value, bool* outOfRange = nullptr) {
    std::string s;
    s.reserve(size_t(text.size()));
    for (const QChar c : text) {
        if (c == u',') continue;
        if (c.unicode() >= 0x80) return false;
        s.push_back(char(c.unicode()));
    }
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    size_t i = b;
    if (i < e && (s[i] == '+' || s[i] == '-')) ++i;
    size_t digits = 0;
    for (; i < e && IsDigit(s[i]); ++i) ++digits;
    if (i < e && s[i] == '.')
        for (++i; i < e && IsDigit(s[i]); ++i) ++digits;
    if (digits == 0) return false;
    if (i < e && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < e && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        for (; i < e && IsDigit(s[i]); ++i) ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != e) return false;
    const char* first = s.data() + b;
    if (*first == '+') ++first;  // from_chars takes no plus sign
    long double v = 0;
    const auto [end, ec] = std::from_chars(first, s.data() + e, v);
    if (ec != std::errc() || end != s.data() + e || !std::isfinite(v)) {
        if (outOfRange) *outOfRange = ec == std::errc::result_out_of_range || !std::isfinite(v);
        return false;
    }
    value = v;
    return true;
}

// A whole number as the masks write it, into `text` (whose memory it reuses): the sign, the
// digits (grouped by three when asked) and `minDecimals` zeros after a point; empty when that
// does not fit.
void PutWholeNumber(QString& text, long long n, int minDecimals, bool group) {
    const bool negative = n < 0;
    char digits[24];
    const unsigned long long magnitude = negative ? 0 - static_cast<unsigned long long>(n) : n;
    const int len = int(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
    char out[48];
    int o = 0;
    if (negative) out[o++] = '-';  // n < 0 is never zero
    for (int k = 0; k < len; ++k) {
        if (group && k > 0 && (len - k) % 3 == 0) out[o++] = ',';
        out[o++] = digits[k];
    }
    if (minDecimals > 0) {
        out[o++] = '.';
        for (int k = 0; k < minDecimals && o < int(sizeof out); ++k) out[o++] = '0';
    }
    if (o >= int(sizeof out)) o = 0;
    text.resize(o);
    std::copy(out, out + o, text.data());
}

QString WholeNumberText(long long n, int minDecimals, bool group) {
    QString text;
    PutWholeNumber(text, n, minDecimals, group);
    return text;
}

// The amount text, or false when the value is outside the four-decimal fixed-point range. The
// fixed-point value (value x 10,000 rounded halves to even) only decides between the masks; the
// floating value itself is what is shown.
bool FormatAmountText(long double value, QString& text) {
    // A whole amount well inside the range, as most are: nothing to round.
    if (std::fabs(value) < 9e14L) {
        const long long n = static_cast<long long>(value);
        if (static_cast<long double>(n) == value) {
            PutWholeNumber(text, n, 0, true);
            return true;
        }
    }
    const long double fixed = std::nearbyint(value * 10000.0L);  // default rounding: halves to even
    // Checked after rounding: x.5 just below 2^63 rounds to 2^63, which no 64-bit integer holds.
    if (!(std::fabs(fixed) < 0x1p63L)) return false;  // also NaN
    if (static_cast<long long>(fixed) % 10000 != 0)
        text = FormatFloatMask(value, 0, 6);
    else  // within 0.00005 of a whole number, so rounding to whole has no tie to break
        text = FormatFloatMask(std::round(value), 0, 0);
    return true;
}

int TitleIndex(const QStringList& titles, const QString& title) {
    for (qsizetype i = 0; i < titles.size(); ++i)
        if (titles[i].trimmed() == title) return int(i) + 1;
    return 0;
}

// The text of `value` when value x 10^maxDecimals is a whole number below 10^18 (so that the
// value has every digit among the 18 the masks keep): the sign, the grouped whole digits and
// the decimals down to minDecimals. Else nothing.
std::optional<QString> ExactDecimalText(long double value, int minDecimals, int maxDecimals, bool group) {
    constexpr unsigned long long kLimit = 1000000000000000000ULL;  // 10^18
    if (!std::isfinite(value) || value == 0 || maxDecimals > 18) return std::nullopt;
    int exponent = 0;
    const long double m = std::frexp(std::fabs(value), &exponent);  // m in [0.5, 1)
    if (exponent > 64) return std::nullopt;
    // |value| = mantissa x 2^exponent exactly, mantissa odd
    static_assert(std::numeric_limits<long double>::digits <= 64, "the mantissa is read whole into 64 bits");
    unsigned long long mantissa = static_cast<unsigned long long>(std::ldexp(m, 64));
    exponent -= 64;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    exponent += zeros;
    // |value| x 10^maxDecimals = mantissa x 5^maxDecimals x 2^(exponent + maxDecimals)
    const int twos = exponent + maxDecimals;
    if (twos < 0 || twos > 63) return std::nullopt;
    unsigned __int128 scaled = mantissa;
    for (int k = 0; k < maxDecimals; ++k) {
        scaled *= 5;
        if (scaled >= kLimit) return std::nullopt;
    }
    scaled <<= twos;
    if (scaled >= kLimit) return std::nullopt;
    unsigned long long n = static_cast<unsigned long long>(scaled);
    char digits[24];
    int len = int(std::to_chars(digits, digits + sizeof digits, n).ptr - digits);
    // at least one whole digit
    if (len < maxDecimals + 1) {
        std::memmove(digits + (maxDecimals + 1 - len), digits, size_t(len));
        std::memset(digits, '0', size_t(maxDecimals + 1 - len));
        len = maxDecimals + 1;
    }
    const int wholeLen = len - maxDecimals;
    int fractionLen = maxDecimals;
    while (fractionLen > minDecimals && digits[wholeLen + fractionLen - 1] == '0') --fractionLen;
    char out[48];
    int o = 0;
    if (value < 0) out[o++] = '-';  // never zero: the value is not
    for (int k = 0; k < wholeLen; ++k) {
        if (group && k > 0 && (wholeLen - k) % 3 == 0) out[o++] = ',';
        out[o++] = digits[k];
    }
    if (fractionLen > 0) {
        out[o++] = '.';
        for (int k = 0; k < fractionLen; ++k) out[o++] = digits[wholeLen + k];
    }
    return QString::fromLatin1(out, o);
}

}  // namespace

long double ToFloat(const QString& text) {
    long double value = 0;
    return ParseNumber(text, value) ? value : 0.0L;
}

long double ParseAmount(const QString& text) { return ToFloat(text); }

QString FormatNumberText(const QString& text) {
    long double value = 0;
    if (!ParseNumber(text, value)) return {};
    return FormatFloatMask(value, 0, text.contains(u'.') ? 6 : 0);
}

QString FormatFloatMask(long double value, int minDecimals, int maxDecimals, bool group) {
    if (!std::isfinite(value)) return {};
    maxDecimals = std::max(maxDecimals, 0);
    minDecimals = std::clamp(minDecimals, 0, maxDecimals);

    if (std::fabs(value) < 1e15L) {
        // A whole number below 10^15 has all its digits among the 18 kept ones; written
        // straight into the text.
        const long long n = static_cast<long long>(value);
        if (static_cast<long double>(n) == value) {
            QString text = WholeNumberText(n, minDecimals, group);
            if (!text.isEmpty()) return text;
        }
    }

    // A value with at most maxDecimals decimals and 18 digits, as most prices are: its digits
    // are exact, nothing to round.
    if (std::optional<QString> text = ExactDecimalText(value, minDecimals, maxDecimals, group)) return *text;

    std::string whole, fraction;
    bool negative = false;
    if (std::fabs(value) < 1e15L && std::trunc(value) == value) {
        // A whole number below 10^15 has all its digits among the 18 kept ones.
        const long long n = static_cast<long long>(value);
        negative = n < 0;
        char buf[24];
        const unsigned long long magnitude = negative ? 0 - static_cast<unsigned long long>(n) : n;
        whole.assign(buf, std::to_chars(buf, buf + sizeof buf, magnitude).ptr);
        fraction.assign(size_t(minDecimals), '0');
    } else {
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
        const std::string_view sci(buf, size_t(res.ptr - buf));  // [-]d.ddddddddddddddddde±xx
        negative = sci.front() == '-';
        const size_t lead = negative ? 1 : 0;
        std::string digits;
        digits += sci[lead];
        digits += sci.substr(lead + 2, 17);
        const char* exp = sci.data() + sci.find('e') + 1;
        if (*exp == '+') ++exp;
        int exponent = 0;
        std::from_chars(exp, sci.data() + sci.size(), exponent);

        // |value| * 10^maxDecimals as a digit string: digits * 10^shift.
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
                if (k == 0)
                    scaled.insert(scaled.begin(), '1');
                else
                    ++scaled[k - 1];
            }
        }
        const size_t places = size_t(maxDecimals);
        if (scaled.size() < places + 1) scaled.insert(0, places + 1 - scaled.size(), '0');
        whole = scaled.substr(0, scaled.size() - places);
        fraction = scaled.substr(whole.size());
        whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
        while (fraction.size() > size_t(minDecimals) && fraction.back() == '0') fraction.pop_back();
    }

    const bool zero = whole == "0" && fraction.find_first_not_of('0') == std::string::npos;
    std::string out;
    out.reserve(whole.size() + whole.size() / 3 + fraction.size() + 2);
    if (negative && !zero) out += '-';
    for (size_t k = 0; k < whole.size(); ++k) {
        if (group && k > 0 && (whole.size() - k) % 3 == 0) out += ',';
        out += whole[k];
    }
    if (!fraction.empty()) out += '.' + fraction;
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

QString FormatAmount(long double value) {
    QString text;
    return FormatAmountText(value, text) ? text : kErrorText;
}

QString FormatAmountBlank(long double value) {
    QString text;
    if (value == 0 || !FormatAmountText(value, text)) return {};
    return text;
}

QString FormatAmountQuiet(long double value) {
    QString text;
    return FormatAmountText(value, text) ? text : QString();
}

void PutAmountZeroAs(QString& text, const QString& zeroText, long double value) {
    if (value == 0)
        text = zeroText;
    else if (!FormatAmountText(value, text))
        text = kErrorText;
    else if (text == u"0")
        text = zeroText;
}

QString FormatAmountZeroAs(const QString& zeroText, long double value) {
    QString text;
    PutAmountZeroAs(text, zeroText, value);
    return text;
}

long double TruncWon(long double value) {
    if (!std::isfinite(value)) return value;
    const long double whole = std::trunc(value);
    const long double fraction = value - whole;  // exact
    // "No fraction" is decided on the value, not on its 15-digit text: 12345678901.99995 shows
    // as "12345678902" yet has a fraction, which the nines below then round up.
    if (fraction == 0) return value;

    int nines;
    if (value > 0 && value < 1e8L) {
        nines = 6;  // P <= 10 ("100000000" at most after rounding)
    } else if (value < 0 && value > -1e7L) {
        nines = 5;  // P <= 10 ("-10000000" at most)
    } else {
        // P: 1-based position of "." in the 15-significant-digit text, length + 1 without one.
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
        const std::string_view text(buf, size_t(res.ptr - buf));
        const size_t dot = text.find('.');
        const int p = int(dot == std::string_view::npos ? text.size() + 1 : dot + 1);
        nines = std::min(6, 16 - p);
        if (value < 0) --nines;
        if (nines < 1) nines = 1;
    }
    // "0." followed by that many nines, read as a number.
    static const long double kLimits[] = {0, 0.9L, 0.99L, 0.999L, 0.9999L, 0.99999L, 0.999999L};
    if (std::fabs(fraction) < kLimits[nines]) return whole + 0.0L;  // + 0 turns -0 into 0
    return value > 0 ? whole + 1 : whole - 1;
}

long double RoundWon(long double value) {
    if (!std::isfinite(value)) return value;
    return std::round(value) + 0.0L;  // + 0 turns -0 into 0
}

bool InAmountRange(long double value) { return std::fabs(value) < kAmountLimit; }  // false for NaN

QString AmountRangeText() {
    return QStringLiteral("숫자의 크기는 %1 미만이어야 합니다.").arg(FormatAmount(kAmountLimit));
}

QString QuotedText(const QString& text) {
    constexpr int kQuoted = 40;
    return text.size() <= kQuoted ? text : text.left(kQuoted) + u'…';
}

AmountRead ReadAmountText(const QString& text, long double* value) {
    long double v = 0;
    bool outOfRange = false;
    *value = 0;
    if (!ParseNumber(text, v, &outOfRange)) return outOfRange ? AmountRead::OutOfRange : AmountRead::NoNumber;
    if (!InAmountRange(v)) return AmountRead::OutOfRange;
    *value = v;
    return AmountRead::Number;
}

bool ReadAmount(const QString& text, long double* value) {
    return ReadAmountText(text, value) != AmountRead::OutOfRange;
}

long double TruncDecimals(int decimals, long double value) {
    long double scale = 1;
    for (int k = 0; k < std::abs(decimals); ++k) scale *= 10;
    if (decimals < 0) scale = 1 / scale;
    const long double kept = TruncWon(std::fabs(value) * scale) / scale;
    if (kept == 0) return 0;
    return value < 0 ? -kept : kept;
}

QString CutAnsi(const QString& text, int count) {
    if (count <= 0) return {};
    const tv::text::Cp949Cut cut = tv::text::CutCp949(text, count);
    if (cut.rest.isEmpty()) return text;
    return cut.headBytes < count ? cut.head + u' ' : cut.head;
}

int SafeCutLength(const QString& text, int count) {
    if (count <= 0) return count;
    const tv::text::Cp949Cut cut = tv::text::CutCp949(text, count);
    if (cut.rest.isEmpty()) return cut.headBytes < count ? -1 : count;
    return cut.headBytes;
}

QString TextOrDefault(const QString& text, const QString& defaultText) { return text.isEmpty() ? defaultText : text; }

void RemoveFolder(const QString& folder, QStringList& errors) {
    if (folder.isEmpty()) {
        errors.append(QStringLiteral("SL-01"));
        return;
    }
    const QDir dir(folder);
    // Files of any kind, hidden ones too; symbolic links are removed, never followed.
    const QStringList files =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& name : files) {
        if (!QFile::remove(dir.filePath(name))) {
            errors.append(QStringLiteral("SL-02"));
            return;
        }
    }
    if (!QDir().rmdir(folder)) errors.append(QStringLiteral("SL-03"));
}

QString GetWindowsDir() {
    const QString path = tv::shell::PerUserFolder();
    return tv::shell::EnsureFolder(path) ? path : QString();
}

int ReasonTitleIndex7(const QString& title) { return TitleIndex(kReasonTitles7, title); }
int ReasonTitleIndex6(const QString& title) { return TitleIndex(kReasonTitles6, title); }
