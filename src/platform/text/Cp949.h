#pragma once
#include <QByteArray>
#include <QString>

namespace tv::text {

// CP949 (Korean code page) through glibc iconv under the name "CP949".
// Characters that CP949 lacks become '?' on encoding; bytes that do not decode become U+FFFD,
// one per byte.
QByteArray ToCp949(const QString& text);
QString FromCp949(const QByteArray& bytes);

// Byte length of `text` in CP949 (ASCII 1, Hangul, Hanja and symbols 2; a character CP949
// lacks counts as 1, the '?' it becomes).
int Cp949Length(const QString& text);

// Byte length of one character (a Unicode code point) in CP949, by the same rule.
int Cp949Length(char32_t ch);

// `text` cut after its longest prefix of at most `bytes` CP949 bytes, never through a
// double-byte character: `head` that prefix, `headBytes` its length in bytes, `rest` what
// follows. bytes <= 0 gives an empty head.
struct Cp949Cut {
    QString head, rest;
    int headBytes = 0;
};
Cp949Cut CutCp949(const QString& text, int bytes);

// A text over two lines of at most `bytes` CP949 bytes each: the first line the longest prefix
// that fits, the second the longest prefix of the rest that fits; what is beyond is left out.
struct Cp949Lines {
    QString first, second;
};
Cp949Lines TwoCp949Lines(const QString& text, int bytes);

// Reads a text file that may be UTF-8 (with or without BOM) or CP949: content that is valid
// UTF-8 after an optional BOM is taken as UTF-8, anything else as CP949. Returns false (and
// leaves *text alone) when the file cannot be read.
bool ReadTextFile(const QString& path, QString* text);
// The text of a file's bytes by the same rule.
QString DecodeText(const QByteArray& data);

}  // namespace tv::text
