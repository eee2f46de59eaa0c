/*
 * Converts between QString and CP949 bytes through iconv, measures and cuts text by its CP949 byte
 * length, and decides whether file bytes are UTF-8 or CP949. Encoding goes from QString to UTF-8
 * and then through iconv. Decoding goes through iconv to UTF-8 and then into a QString.
 * Converter::Run drains iconv through a fixed buffer and asks a callback what to write for each
 * bad sequence, so a conversion always reaches the end of its input. When iconv cannot open the
 * converter, ASCII passes through and everything else becomes '?' or U+FFFD. CutCp949 and
 * TwoCp949Lines measure one code point at a time with Cp949Length.
 */
#include "platform/text/Cp949.h"

#include <QFile>

#include <algorithm>
#include <cerrno>

#include <iconv.h>

namespace tv::text {
namespace {

// One iconv descriptor per thread and direction, opened on first use.
class Converter {
public:
    // iconv_open returns (iconv_t)-1 on failure; ok() tests for that value, and the destructor
    // closes only a descriptor that actually opened.
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    // Converts in[0..size) into out (appended). On an unconvertible or incomplete sequence
    // `onError` is asked how many input bytes to skip and what to write in their place.
    template <typename OnError>
    void Run(const char* in, size_t size, QByteArray& out, OnError onError) {
        // Resets the conversion state so that an earlier call which stopped inside a sequence
        // leaves nothing behind.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        size_t left = size;
        char buffer[1024];
        while (left > 0) {
            char* dst = buffer;
            size_t room = sizeof buffer;
            const size_t rc = iconv(cd_, &src, &left, &dst, &room);
            out.append(buffer, dst - buffer);
            // Success, or E2BIG (the 1024-byte buffer filled up), just loops to drain more output;
            // only a bad or incomplete sequence reaches the callback.
            if (rc != static_cast<size_t>(-1) || errno == E2BIG) continue;
            // The skip is capped at the bytes left. The callback must return at least 1, as both
            // callers do, or the loop would retry the same bytes forever.
            const size_t skip = std::min(left, onError(src, left, out));
            src += skip;
            left -= skip;
            // The failed sequence may have left iconv part-way through a character, so the state
            // is reset before going on.
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
    }

    // True when in[0..size) converts without an unconvertible sequence.
    bool EncodesWhole(const char* in, size_t size) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in);
        // One character is at most 4 UTF-8 bytes in and 2 CP949 bytes out, so 16 bytes cannot
        // overflow. A result of -1 means CP949 lacks the character.
        char buffer[16];
        char* dst = buffer;
        size_t room = sizeof buffer;
        return iconv(cd_, &src, &size, &dst, &room) != static_cast<size_t>(-1);
    }

private:
    iconv_t cd_;
};

Converter& Encoder() {
    // thread_local gives each thread its own descriptor, because an iconv_t carries state between
    // calls; it opens on the thread's first call.
    thread_local Converter c("CP949", "UTF-8");
    return c;
}

Converter& Decoder() {
    thread_local Converter c("UTF-8", "CP949");
    return c;
}

// Length of the UTF-8 sequence that starts with `lead` (input from QString::toUtf8 is valid).
size_t Utf8SequenceLength(unsigned char lead) {
    // Called only at the start of a failed sequence, which in valid UTF-8 is a lead byte; e.g.
    // 0xEA, the lead of a Hangul syllable, gives 3.
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsValidUtf8(const char* data, qsizetype size) {
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    qsizetype i = 0;
    while (i < size) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int extra;
        unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            extra = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            extra = 2;
            // E0 needs a second byte of at least A0 (rejects overlong forms); ED stops at 9F
            // (rejects surrogates); F0 and F4 do the same for 4-byte forms and the U+10FFFF
            // ceiling; C0, C1 and F5–FF fall to the else.
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            extra = 3;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // True when fewer than `extra` bytes follow the lead, i.e. a truncated sequence; e.g. size
        // 3, i 1, extra 2 fails.
        if (size - i <= extra) return false;
        if (p[i + 1] < lo || p[i + 1] > hi) return false;
        for (int k = 2; k <= extra; ++k)
            if ((p[i + k] & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

QByteArray ToCp949(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    Converter& enc = Encoder();
    if (!enc.ok()) {  // no converter: ASCII passes, everything else is lacking
        // toUcs4 joins a surrogate pair into one code point, so an unencodable character gives one
        // '?', as the iconv path does.
        for (const char32_t ch : text.toUcs4()) out.append(ch < 0x80 ? char(ch) : '?');
        return out;
    }
    enc.Run(utf8.constData(), size_t(utf8.size()), out, [](const char* at, size_t, QByteArray& o) {
        o.append('?');
        // Skips the whole UTF-8 sequence, so one unencodable character becomes exactly one '?'.
        return Utf8SequenceLength(static_cast<unsigned char>(*at));
    });
    return out;
}

QString FromCp949(const QByteArray& bytes) {
    QByteArray utf8;
    // A Hangul pair of 2 CP949 bytes becomes 3 UTF-8 bytes, hence the factor 3/2; the array still
    // grows if invalid bytes expand further.
    utf8.reserve(bytes.size() * 3 / 2 + 4);
    Converter& dec = Decoder();
    if (!dec.ok()) {
        for (const char b : bytes) {
            if (static_cast<unsigned char>(b) < 0x80)
                utf8.append(b);
            else
                utf8.append("\xEF\xBF\xBD");
        }
        return QString::fromUtf8(utf8);
    }
    dec.Run(bytes.constData(), size_t(bytes.size()), utf8, [](const char*, size_t, QByteArray& o) {
        o.append("\xEF\xBF\xBD");
        return size_t(1);
    });
    return QString::fromUtf8(utf8);
}

int Cp949Length(const QString& text) {
    bool ascii = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    }
    // ASCII-only text has one byte per character, so the conversion is skipped.
    return ascii ? int(text.size()) : int(ToCp949(text).size());
}

int Cp949Length(char32_t ch) {
    if (ch < 0x80) return 1;
    if (ch >= 0xAC00 && ch <= 0xD7A3) return 2;  // CP949 has every Hangul syllable
    Converter& enc = Encoder();
    // A surrogate or an out-of-range value counts 1, like the '?' it would become.
    if (!enc.ok() || (ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) return 1;
    char utf8[4];
    size_t n;
    // UTF-8 is built by hand for one code point; e.g. U+4E00 takes the 3-byte branch and gives E4
    // B8 80.
    if (ch < 0x800) {
        utf8[0] = char(0xC0 | (ch >> 6));
        utf8[1] = char(0x80 | (ch & 0x3F));
        n = 2;
    } else if (ch < 0x10000) {
        utf8[0] = char(0xE0 | (ch >> 12));
        utf8[1] = char(0x80 | ((ch >> 6) & 0x3F));
        utf8[2] = char(0x80 | (ch & 0x3F));
        n = 3;
    } else {
        utf8[0] = char(0xF0 | (ch >> 18));
        utf8[1] = char(0x80 | ((ch >> 12) & 0x3F));
        utf8[2] = char(0x80 | ((ch >> 6) & 0x3F));
        utf8[3] = char(0x80 | (ch & 0x3F));
        n = 4;
    }
    return enc.EncodesWhole(utf8, n) ? 2 : 1;  // every non-ASCII character of CP949 takes 2
}

Cp949Cut CutCp949(const QString& text, int bytes) {
    qsizetype i = 0;
    int used = 0;
    while (i < text.size()) {
        char32_t ch = text[i].unicode();
        qsizetype units = 1;
        // An unpaired surrogate is measured alone as one unit.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ch = QChar::surrogateToUcs4(text[i], text[i + 1]);
            units = 2;
        }
        const int width = Cp949Length(ch);
        // Stops before a character that would overflow, so a double-byte character is never split;
        // e.g. "가a" with 2 bytes gives head "가" and headBytes 2.
        if (used + width > bytes) break;
        used += width;
        i += units;
    }
    return {text.left(i), text.mid(i), used};
}

Cp949Lines TwoCp949Lines(const QString& text, int bytes) {
    const Cp949Cut first = CutCp949(text, bytes);
    return {first.head, CutCp949(first.rest, bytes).head};
}

bool ReadTextFile(const QString& path, QString* text) {
    if (path.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) return false;
    // A null `text` is allowed: the file is still read, and success is reported.
    if (text) *text = DecodeText(data);
    return true;
}

QString DecodeText(const QByteArray& data) {
    const bool bom = data.startsWith("\xEF\xBB\xBF");
    const qsizetype skip = bom ? 3 : 0;
    const bool utf8 = IsValidUtf8(data.constData() + skip, data.size() - skip);
    return utf8 ? QString::fromUtf8(data.constData() + skip, data.size() - skip) : FromCp949(data);
}

}  // namespace tv::text
