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

TEST_P(ProofFile, IsTakenAsItsOwnBytesOrRefused) {
    const FileCase& c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(c.fileName));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.bytes);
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

TEST(ProofFile, StoredPictureDecodesByItsTypeOrShowsEmpty) {
    EXPECT_EQ(DecodeProofImage(tv::test::JpegBytes(5, 7), QStringLiteral("jpg")).size(), QSize(5, 7));
    EXPECT_EQ(DecodeProofImage(tv::test::GifBytes(), QStringLiteral("GIF")).size(), QSize(1, 1));
    EXPECT_TRUE(DecodeProofImage(QByteArray("garbage"), QStringLiteral("JPG")).isNull());
    EXPECT_TRUE(DecodeProofImage(QByteArray(), QStringLiteral("GIF")).isNull());
}

}  // namespace
