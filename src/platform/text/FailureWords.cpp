/*
 * Maps errno codes and QFileDevice errors to fixed Korean messages for the user, and writes the
 * library's own error text to the lcLibrary log category. FileErrorWords logs the file's
 * errorString through LogLibraryText; SystemErrorWords returns text only.
 */
#include "platform/text/FailureWords.h"

#include <QFileDevice>

#include <cerrno>
#include <cstring>

// Defines the category the header declares; Qt logging rules enable or silence these warnings by
// this name.
Q_LOGGING_CATEGORY(lcLibrary, "tenvora.library")

namespace tv::text {

QString SystemErrorWords(int code) {
    switch (code) {
        case ENOENT:
            return QStringLiteral("파일이나 폴더가 없습니다");
        case EACCES:
        case EPERM:
            return QStringLiteral("권한이 없습니다");
        // A full disk, an exceeded quota and a file too large share one message; EDQUOT and
        // ETXTBSY are guarded because not every platform defines them.
        case ENOSPC:
#ifdef EDQUOT
        case EDQUOT:
#endif
        case EFBIG:
            return QStringLiteral("디스크 공간이 부족합니다");
        case EROFS:
            return QStringLiteral("읽기 전용 디스크입니다");
        case EIO:
            return QStringLiteral("디스크에서 읽거나 쓰지 못했습니다");
        case EISDIR:
            return QStringLiteral("파일이 아니라 폴더입니다");
        case ENOTDIR:
            return QStringLiteral("폴더가 아닌 것이 경로에 있습니다");
        case EEXIST:
            return QStringLiteral("같은 이름이 이미 있습니다");
        case EBUSY:
#ifdef ETXTBSY
        case ETXTBSY:
#endif
            return QStringLiteral("다른 프로그램이 사용하고 있습니다");
        case EXDEV:
            return QStringLiteral("다른 디스크로는 옮길 수 없습니다");
        case ENAMETOOLONG:
            return QStringLiteral("이름이 너무 깁니다");
        case EMFILE:
        case ENFILE:
            return QStringLiteral("열린 파일이 너무 많습니다");
        case ENOMEM:
            return QStringLiteral("메모리가 부족합니다");
        default:
            // An unlisted code keeps its number in the message.
            return QStringLiteral("시스템 오류 %1").arg(code);
    }
}

QString FileErrorWords(const QFileDevice& file) {
    QString words;
    switch (file.error()) {
        case QFileDevice::NoError:
            // No error gives an empty string and logs nothing.
            return {};
        case QFileDevice::ReadError:
            words = QStringLiteral("파일을 읽지 못했습니다");
            break;
        case QFileDevice::WriteError:
        case QFileDevice::ResourceError:
            words = QStringLiteral("파일을 쓰지 못했습니다. 디스크 공간을 확인하십시오");
            break;
        case QFileDevice::OpenError:
            words = QStringLiteral("파일을 열지 못했습니다");
            break;
        case QFileDevice::PermissionsError:
            words = QStringLiteral("권한이 없습니다");
            break;
        default:
            words = QStringLiteral("파일을 다루지 못했습니다");
            break;
    }
    // The file's errorString goes only to the log, never into the returned words.
    LogLibraryText(words, file.errorString());
    return words;
}

void LogLibraryText(const QString& words, const QString& detail) {
    // An empty detail logs nothing; noquote keeps the strings free of quotation marks.
    if (!detail.isEmpty()) qCWarning(lcLibrary).noquote() << words << "--" << detail;
}

}  // namespace tv::text
