#pragma once
// Proof pictures: JPEG and GIF files stored as their own bytes (Qt cannot write GIF), checked
// to decode before they are stored, and decoded again for display.
#include "data/reason/ReasonStore.h"

#include <QImage>
#include <QString>

namespace tv::reason {

// The largest image file taken into the pool.
inline constexpr qint64 kProofFileLimit = 20 * 1024 * 1024;
// The largest picture, in pixels (8,000 x 8,000, a 64-megapixel photograph): 256 MB decoded.
inline constexpr qint64 kProofPixelLimit = qint64(8000) * 8000;

// The last three characters of the path, upper-cased ("JPG", "GIF", or anything else).
QString ImageTypeOfPath(const QString& path);

// Reads an image file for the pool. Empty `type` in the answer, with the reason in `error`,
// for a path whose last three characters are neither JPG nor GIF, a file that cannot be read,
// is empty or larger than kProofFileLimit, a picture of more than kProofPixelLimit pixels, or
// one that does not decode as its type.
ProofImage ReadProofFile(const QString& path, QString* error = nullptr);

// The stored picture: JPEG when `type` upper-cased is "JPG", otherwise GIF (the first frame);
// a null image for empty or undecodable bytes and for a picture of more than kProofPixelLimit
// pixels.
QImage DecodeProofImage(const QByteArray& bytes, const QString& type);

}  // namespace tv::reason
