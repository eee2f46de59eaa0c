#pragma once
// Failures of the system and of outside libraries in the program's words. Their own texts go to
// the log (category "tenvora.library"), never to the user.
#include <QLoggingCategory>
#include <QString>

class QFileDevice;

Q_DECLARE_LOGGING_CATEGORY(lcLibrary)

namespace tv::text {

// The system's error number `code` (errno) in Korean words, e.g. "디스크 공간이 부족합니다".
QString SystemErrorWords(int code);
// What went wrong with `file` in Korean words; its own error text goes to the log.
QString FileErrorWords(const QFileDevice& file);
// Logs a library's own text `detail` beside the program's `words` shown in its place.
void LogLibraryText(const QString& words, const QString& detail);

}  // namespace tv::text
