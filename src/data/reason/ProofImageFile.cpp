/*
 * Checks and decodes proof pictures. ReadProofFile accepts only a JPG or GIF name and bounds the
 * file by kProofFileLimit bytes and the picture by kProofPixelLimit pixels, as its header states
 * them. It then checks that the content starts as the name's kind, and decodes it once through
 * DecodeProofImage before handing back the bytes with the type.
 */
#include "data/reason/ProofImageFile.h"

#include "platform/text/FailureWords.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

namespace tv::reason {

// The type is the last three characters, upper-cased, so "a.jpeg" gives "PEG" and is refused by
// ReadProofFile.
QString ImageTypeOfPath(const QString& path) { return path.right(3).toUpper(); }

namespace {

bool TooManyPixels(const QSize& size) { return qint64(size.width()) * size.height() > kProofPixelLimit; }

// The picture's size as its header states it; invalid when the header cannot be read.
QSize StatedSize(const QByteArray& bytes, const QString& type) {
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The format follows the type, not the content: anything other than JPG is read as gif.
    QImageReader reader(&buffer, type.toUpper() == QLatin1String("JPG") ? QByteArray("jpeg") : QByteArray("gif"));
    reader.setDecideFormatFromContent(false);
    return reader.size();
}

}  // namespace

QImage DecodeProofImage(const QByteArray& bytes, const QString& type) {
    if (bytes.isEmpty()) return {};
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, type.toUpper() == QLatin1String("JPG") ? QByteArray("jpeg") : QByteArray("gif"));
    reader.setDecideFormatFromContent(false);
    // The size comes from the header before any pixel is decoded, so an oversized picture is
    // refused without allocating it.
    if (TooManyPixels(reader.size())) return {};
    // Qt's own allocation limit (128 MB) would refuse pictures the program takes; the pixel
    // limit above bounds the allocation instead (4 bytes a pixel).
    reader.setAllocationLimit(int(kProofPixelLimit * 4 / (1024 * 1024)) + 1);
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

ProofImage ReadProofFile(const QString& path, QString* error) {
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return ProofImage{};
    };
    const QString type = ImageTypeOfPath(path);
    if (type != QLatin1String("JPG") && type != QLatin1String("GIF"))
        return fail(QStringLiteral("JPEG파일 또는 GIF파일만 가능합니다."));
    const QFileInfo info(path);
    if (info.size() > kProofFileLimit)
        return fail(QStringLiteral("%1MB보다 큰 파일은 등록할 수 없습니다.").arg(kProofFileLimit / (1024 * 1024)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("파일을 읽지 못했습니다.\r(") + tv::text::FileErrorWords(file) + QLatin1Char(')'));
    // Reads one byte past the limit, so a file that has grown since its size was checked is still
    // caught below.
    const QByteArray bytes = file.read(kProofFileLimit + 1);
    if (bytes.isEmpty()) return fail(QStringLiteral("빈 파일입니다."));
    if (bytes.size() > kProofFileLimit)
        return fail(QStringLiteral("%1MB보다 큰 파일은 등록할 수 없습니다.").arg(kProofFileLimit / (1024 * 1024)));
    // The content must be of the kind the name says, since the type stored is the name's.
    const bool kindMatches = type == QLatin1String("JPG") ? bytes.startsWith("\xFF\xD8\xFF") : bytes.startsWith("GIF8");
    // The header is read only when the kind matches; otherwise the size stays invalid and the file
    // falls through to the unreadable-image refusal.
    if (const QSize size = kindMatches ? StatedSize(bytes, type) : QSize(); TooManyPixels(size)) {
        // The C locale with no number options prints the limit without group separators.
        QLocale grouped = QLocale::c();
        grouped.setNumberOptions({});
        return fail(QStringLiteral("그림이 너무 큽니다 (%1 x %2 화소). %3 화소까지 등록할 수 있습니다.")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(grouped.toString(kProofPixelLimit)));
    }
    if (!kindMatches || DecodeProofImage(bytes, type).isNull())
        return fail(QStringLiteral("이미지를 읽을 수 없습니다."));
    return ProofImage{bytes, type};
}

}  // namespace tv::reason
