/*
 * Tests of the CP949 helpers: ToCp949 and FromCp949 convert between QString and CP949 bytes,
 * Cp949Length gives byte lengths of a string or a single code point, CutCp949 and TwoCp949Lines
 * split text within a byte budget without breaking a character, and ReadTextFile loads a CP949 or
 * UTF-8 file into a QString. The tests pin known byte forms, round-trip every Hangul syllable,
 * check what replaces unencodable and undecodable input, check that the per-character length
 * agrees with the encoder over the BMP, and read one text from files in each encoding.
 */
#include "platform/text/Cp949.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

using namespace tv::text;

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// Succeeds only if the file opened and every byte was written; the file is closed when f goes out
// of scope.
bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

}  // namespace

// Pinned byte forms: the UHC-extended syllables (trail bytes in the ASCII range), KS X 1001
// Hangul and Hanja, and the euro sign, which CP949 has.
TEST(Cp949, EncodesToKnownBytesAndBack) {
    struct Case {
        const char* text;
        QByteArray bytes;
    } cases[] = {
        {"똠방각하", QByteArray("\x8C\x63\xB9\xE6\xB0\xA2\xC7\xCF")},
        {"뷁", QByteArray("\x94\xEE")},
        {"햏", QByteArray("\xC1\x64")},
        {"漢字", QByteArray("\xF9\xD3\xED\xAE")},
        {"€", QByteArray("\xA2\xE6")},
        {"A가 1", QByteArray("A\xB0\xA1 1")},
        {"", QByteArray()},
    };
    // Both directions are checked per case, and the empty string maps to an empty array both ways.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ToCp949(U(c.text)), c.bytes);
        EXPECT_EQ(FromCp949(c.bytes), U(c.text));
    }
}

TEST(Cp949, EveryHangulSyllableRoundTrips) {
    QString all;
    // U+AC00 to U+D7A3 are all 11,172 precomposed Hangul syllables; each must take exactly two
    // bytes and decode back unchanged.
    for (char16_t ch = 0xAC00; ch <= 0xD7A3; ++ch) all.append(QChar(ch));
    const QByteArray bytes = ToCp949(all);
    EXPECT_EQ(bytes.size(), 2 * all.size());
    EXPECT_EQ(FromCp949(bytes), all);
}

TEST(Cp949, CharactersItLacksBecomeQuestionMarks) {
    // An emoji outside the BMP becomes one '?' though it is two UTF-16 units, and a lone high
    // surrogate also becomes one '?'.
    EXPECT_EQ(ToCp949(U("a😀b")), QByteArray("a?b"));
    EXPECT_EQ(ToCp949(U("가ẞ나")), QByteArray("\xB0\xA1?\xB3\xAA"));
    QString loneSurrogate = U("x");
    loneSurrogate.append(QChar(0xD800));
    EXPECT_EQ(ToCp949(loneSurrogate), QByteArray("x?"));
}

TEST(Cp949, UndecodableBytesBecomeReplacementCharsWithoutLosingTheRest) {
    const QString bad(QChar(0xFFFD));
    // Each undecodable byte gives one U+FFFD and decoding goes on; when a lead byte is followed by
    // an invalid trail byte, only the lead is replaced and the trail byte is read again as a
    // character of its own, here a blank.
    EXPECT_EQ(FromCp949(QByteArray("\x80")), bad);
    EXPECT_EQ(FromCp949(QByteArray("A\xFF"
                                   "B")),
              U("A") + bad + U("B"));
    EXPECT_EQ(FromCp949(QByteArray("\xB0\x20"
                                   "\xB0\xA1")),
              bad + U(" 가"));                                        // bad trail byte kept
    EXPECT_EQ(FromCp949(QByteArray("\xB0\xA1\xB0")), U("가") + bad);  // truncated at the end
}

TEST(Cp949, ByteLengths) {
    struct Case {
        const char* text;
        int length;
    } cases[] = {
        {"", 0},        {"abc 123", 7},         {"가", 2}, {"A가1", 4}, {"똠방각하", 8},
        {"漢字abc", 7}, {"(주)대한건설 ①", 15}, {"€", 2},  {"😀", 1},    {"a😀가", 4},
    };
    // The string length must equal the sum of per-code-point lengths; a character CP949 lacks
    // counts 1, as its '?' does, so "a😀가" is 1 + 1 + 2 = 4.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Cp949Length(U(c.text)), c.length);
        int sum = 0;
        // toUcs4 joins surrogate pairs, so the emoji is one code point here, not two units.
        for (const char32_t ch : U(c.text).toUcs4()) sum += Cp949Length(ch);
        EXPECT_EQ(sum, c.length);
    }
}

// Cuts never go through a character: a double-byte one that would be split, or a surrogate
// pair, stays whole on the side of the rest.
TEST(Cp949, CutsAndTwoLinesKeepCharactersWhole) {
    // head and rest are the cut at a budget of bytes, headBytes what head actually takes, and
    // first and second the two lines TwoCp949Lines gives for the same budget.
    struct Case {
        const char* text;
        int bytes;
        const char *head, *rest;
        int headBytes;
        const char *first, *second;
    } cases[] = {
        {"abc가나다", 4, "abc", "가나다", 3, "abc", "가나"},
        {"가나다라마바", 5, "가나", "다라마바", 4, "가나", "다라"},
        {"가나", 4, "가나", "", 4, "가나", ""},
        {"a😀b", 2, "a😀", "b", 2, "a😀", "b"},
        {"가a", 1, "", "가a", 0, "", ""},
        {"abc", 0, "", "abc", 0, "", ""},
        {"abc", -1, "", "abc", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.bytes));
        // With 5 bytes, "가나다라마바" cuts after "가나" (4 bytes) because "다" would need bytes 5 and 6,
        // and the second line again fits only "다라"; the emoji, one byte by Cp949Length, stays with
        // "a"; with 1 byte "가a" gives an empty head and two empty lines since "가" cannot start
        // either; zero and negative budgets give an empty head of 0 bytes.
        const Cp949Cut cut = CutCp949(U(c.text), c.bytes);
        EXPECT_EQ(cut.head, U(c.head));
        EXPECT_EQ(cut.rest, U(c.rest));
        EXPECT_EQ(cut.headBytes, c.headBytes);
        const Cp949Lines lines = TwoCp949Lines(U(c.text), c.bytes);
        EXPECT_EQ(lines.first, U(c.first));
        EXPECT_EQ(lines.second, U(c.second));
    }
}

// The per-character length (used for cuts) agrees with the encoder over the whole BMP.
TEST(Cp949, CharacterLengthAgreesWithTheEncoder) {
    QList<uint> mismatches;
    // Every BMP code point but the surrogates, from 1 up, is checked, and each that disagrees is
    // collected so a failure lists all of them at once.
    for (char32_t ch = 1; ch < 0x10000; ++ch) {
        if (ch >= 0xD800 && ch <= 0xDFFF) continue;
        if (Cp949Length(ch) != ToCp949(QString(QChar(char16_t(ch)))).size()) mismatches.append(ch);
    }
    EXPECT_EQ(mismatches, QList<uint>());
}

TEST(Cp949, ReadsCp949AndUtf8FilesToTheSameText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The text mixes extended syllables, Hanja, the euro sign and CRLF line ends, all of which
    // must come back unchanged.
    const QString text = U("공종명,규격\r\n똠방각하 뷁 햏,漢字 100€\r\n");
    const QString cp949 = dir.filePath("cp949.txt");
    const QString utf8 = dir.filePath("utf8.txt");
    const QString bom = dir.filePath("bom.txt");
    const QString ascii = dir.filePath("ascii.txt");
    const QString empty = dir.filePath("empty.txt");
    ASSERT_TRUE(WriteFile(cp949, ToCp949(text)));
    ASSERT_TRUE(WriteFile(utf8, text.toUtf8()));
    // A UTF-8 file starting with a byte order mark must read the same as one without, the mark not
    // entering the text.
    ASSERT_TRUE(WriteFile(bom, "\xEF\xBB\xBF" + text.toUtf8()));
    ASSERT_TRUE(WriteFile(ascii, "plain,1\n"));
    ASSERT_TRUE(WriteFile(empty, QByteArray()));

    // Three encodings of one text must all read to it, with nothing but the file's bytes to tell
    // CP949 from UTF-8.
    for (const QString& path : {cp949, utf8, bom}) {
        SCOPED_TRACE(path.toStdString());
        QString read;
        ASSERT_TRUE(ReadTextFile(path, &read));
        EXPECT_EQ(read, text);
    }
    QString read;
    ASSERT_TRUE(ReadTextFile(ascii, &read));
    EXPECT_EQ(read, U("plain,1\n"));
    // An empty file reads successfully as an empty string, replacing what read held before.
    ASSERT_TRUE(ReadTextFile(empty, &read));
    EXPECT_EQ(read, QString());
}

TEST(Cp949, MissingFileOrFolderIsNotReadAndLeavesTheTextAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // read starts with a value so that each failure, for a missing file, a folder and an empty
    // path, can be shown to leave it untouched.
    QString read = U("unchanged");
    EXPECT_FALSE(ReadTextFile(dir.filePath("missing.txt"), &read));
    EXPECT_FALSE(ReadTextFile(dir.path(), &read));
    EXPECT_FALSE(ReadTextFile(QString(), &read));
    EXPECT_EQ(read, U("unchanged"));
}
