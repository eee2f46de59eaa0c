// Image files taken into the proof pool, and stored pictures shown again.
#include "data/reason/ProofImageFile.h"
#include "support/ReasonBid.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using tv::reason::DecodeProofImage;
using tv::reason::ReadProofFile;

namespace {

struct FileCase {
    const char* name;
    const char* fileName;
    QByteArray bytes;
    QString type;  // empty: refused
};

class ProofFile : public ::testing::TestWithParam<FileCase> {};

// Writes the case's bytes under its file name and reads them back through ReadProofFile. An
// accepted file must come back with exactly the bytes written. A refused one must leave an error
// message and an image with no bytes.
TEST_P(ProofFile, IsTakenAsItsOwnBytesOrRefused) {
    const FileCase& c = GetParam();
    // QTemporaryDir removes itself and the written file when the test ends, so no case sees
    // another case's file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(c.fileName));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
    // Closing flushes the write before ReadProofFile opens the same path.
    f.close();
    QString error;
    const tv::reason::ProofImage image = ReadProofFile(path, &error);
    EXPECT_EQ(image.type, c.type);
    if (c.type.isEmpty()) {
        EXPECT_FALSE(error.isEmpty());
        EXPECT_TRUE(image.bytes.isEmpty());
    } else {
        EXPECT_EQ(image.bytes, c.bytes);
    }
}

// Both the extension and the content must be a JPEG or a GIF. A lower-case jpg and an upper-case
// GIF are taken. A real JPEG named .png or .jpeg is refused, and so are a GIF named .jpg,
// unreadable bytes and an empty file. The last case adds kProofFileLimit zero bytes after a valid
// JPEG, so it lies past the limit by the JPEG's own size. The first name is not ASCII.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProofFile,
    ::testing::Values(
        FileCase{"jpeg", "견적서.jpg", tv::test::JpegBytes(), QStringLiteral("JPG")},
        FileCase{"upper_case_gif", "B.GIF", tv::test::GifBytes(), QStringLiteral("GIF")},
        FileCase{"png", "c.png", tv::test::JpegBytes(), {}},
        FileCase{"four_letter_extension", "x.jpeg", tv::test::JpegBytes(), {}},
        FileCase{"corrupt_jpeg", "bad.jpg", QByteArray("not a picture"), {}},
        FileCase{"gif_named_jpg", "g.jpg", tv::test::GifBytes(), {}}, FileCase{"empty", "e.gif", QByteArray(), {}},
        FileCase{
            "over_the_limit", "big.jpg", tv::test::JpegBytes() + QByteArray(tv::reason::kProofFileLimit, '\0'), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A picture is taken up to the program's own pixel limit, beyond Qt's default allocation limit
// (128 MB, which a 6,000 x 6,000 colour picture passes); a larger one is refused as too large,
// from its header, before anything is decoded.
TEST(ProofFile, LargePicturesAreTakenUpToTheLimitOrCalledTooLarge) {
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("large.jpg"));
    // 6,000 x 6,000 is 36,000,000 pixels, under the 64,000,000 that the refusal below states. So
    // this picture must be both read and decoded at full size.
    const QByteArray largeBytes = tv::test::JpegBytes(6000, 6000);
    {
        QFile f(large);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(largeBytes);
    }
    QString error;
    EXPECT_EQ(ReadProofFile(large, &error).type, QStringLiteral("JPG")) << error.toStdString();
    EXPECT_EQ(DecodeProofImage(largeBytes, QStringLiteral("JPG")).size(), QSize(6000, 6000));

    // A small picture whose header states 9,000 x 9,000 pixels.
    QByteArray huge = tv::test::JpegBytes(8, 8);
    // In a JPEG frame header the marker is followed by a two-byte length and a one-byte precision.
    // That puts the big-endian height at offset 5 and the width at offset 7.
    const qsizetype frame = huge.indexOf("\xFF\xC0");
    // The file starts with its own start marker, so a frame marker found at 0 or not found at all
    // (-1) means the helper's bytes are not as expected.
    ASSERT_GT(frame, 0);
    for (const int at : {5, 7}) {
        // 9000 >> 8 is 35 and 9000 & 0xFF is 40, and 35 x 256 + 40 gives back 9000.
        huge[frame + at] = char(9000 >> 8);
        huge[frame + at + 1] = char(9000 & 0xFF);
    }
    const QString hugePath = dir.filePath(QStringLiteral("huge.jpg"));
    {
        QFile f(hugePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(huge);
    }
    // 9,000 x 9,000 is 81,000,000 pixels, over the limit. The file is refused from its header
    // alone, and the message quotes the header's size and the limit.
    EXPECT_TRUE(ReadProofFile(hugePath, &error).type.isEmpty());
    EXPECT_EQ(error, QStringLiteral("그림이 너무 큽니다 (9000 x 9000 화소). 64,000,000 화소까지 등록할 수 있습니다."));
    // Only the header was changed, yet the decoder also gives a null image rather than showing the
    // 8 x 8 body.
    EXPECT_TRUE(DecodeProofImage(huge, QStringLiteral("JPG")).isNull());
}

// The type is matched without regard to letter case. Bytes that cannot be decoded, or no bytes at
// all, give a null image rather than an error.
TEST(ProofFile, StoredPictureDecodesByItsTypeOrShowsEmpty) {
    EXPECT_EQ(DecodeProofImage(tv::test::JpegBytes(5, 7), QStringLiteral("jpg")).size(), QSize(5, 7));
    EXPECT_EQ(DecodeProofImage(tv::test::GifBytes(), QStringLiteral("GIF")).size(), QSize(1, 1));
    EXPECT_TRUE(DecodeProofImage(QByteArray("garbage"), QStringLiteral("JPG")).isNull());
    EXPECT_TRUE(DecodeProofImage(QByteArray(), QStringLiteral("GIF")).isNull());
}

}  // namespace
