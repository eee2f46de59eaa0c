/*
 * Turns a libzip failure into a Korean sentence for the user. The (code, system) overload wraps
 * its numbers in a temporary zip_error_t and hands it to the zip_error_t overload, so both paths
 * give the same words. That overload picks the sentence for libzip's code, adds the system's error
 * words when the failure came from the system, and hands libzip's own text to LogLibraryText
 * alongside.
 */
#include "platform/archive/ZipWords.h"

#include "platform/text/FailureWords.h"

namespace tv::archive {

namespace {

// Codes that mean the same to the user share one sentence (SEEK and TELL, ZLIB and
// COMPRESSED_DATA). Any code not listed, ZIP_ER_OK included, gets the general sentence of the
// default case.
QString CodeWords(int code) {
    switch (code) {
        case ZIP_ER_MULTIDISK:
            return QStringLiteral("여러 개로 나뉜 압축 파일은 읽을 수 없습니다");
        case ZIP_ER_RENAME:
            return QStringLiteral("임시 파일의 이름을 바꾸지 못했습니다");
        case ZIP_ER_CLOSE:
            return QStringLiteral("압축 파일을 닫지 못했습니다");
        case ZIP_ER_SEEK:
        case ZIP_ER_TELL:
            return QStringLiteral("파일 안의 위치를 찾지 못했습니다");
        case ZIP_ER_READ:
            return QStringLiteral("파일을 읽지 못했습니다");
        case ZIP_ER_WRITE:
            return QStringLiteral("파일을 쓰지 못했습니다");
        case ZIP_ER_CRC:
            return QStringLiteral("검사값(CRC)이 맞지 않아 내용이 손상되었습니다");
        case ZIP_ER_NOENT:
            return QStringLiteral("파일이나 항목이 없습니다");
        case ZIP_ER_EXISTS:
            return QStringLiteral("같은 이름의 파일이 이미 있습니다");
        case ZIP_ER_OPEN:
            return QStringLiteral("파일을 열지 못했습니다");
        case ZIP_ER_TMPOPEN:
            return QStringLiteral("임시 파일을 만들지 못했습니다");
        case ZIP_ER_ZLIB:
        case ZIP_ER_COMPRESSED_DATA:
            return QStringLiteral("압축된 내용이 손상되었습니다");
        case ZIP_ER_MEMORY:
            return QStringLiteral("메모리가 부족합니다");
        case ZIP_ER_COMPNOTSUPP:
            return QStringLiteral("지원하지 않는 압축 방식입니다");
        case ZIP_ER_EOF:
            return QStringLiteral("파일이 중간에 끝납니다");
        case ZIP_ER_NOZIP:
            return QStringLiteral("압축(ZIP) 파일이 아니거나 잘려 있습니다");
        case ZIP_ER_INCONS:
            return QStringLiteral("압축 파일의 구조가 맞지 않습니다");
        case ZIP_ER_REMOVE:
            return QStringLiteral("파일을 지우지 못했습니다");
        case ZIP_ER_ENCRNOTSUPP:
            return QStringLiteral("지원하지 않는 암호화 방식입니다");
        case ZIP_ER_RDONLY:
            return QStringLiteral("읽기 전용 압축 파일입니다");
        case ZIP_ER_NOPASSWD:
            return QStringLiteral("암호가 필요합니다");
        case ZIP_ER_WRONGPASSWD:
            return QStringLiteral("암호가 맞지 않습니다");
        case ZIP_ER_CANCELLED:
            return QStringLiteral("작업이 취소되었습니다");
        default:
            return QStringLiteral("압축 파일을 처리하지 못했습니다");
    }
}

}  // namespace

QString ZipErrorWords(int code, int system) {
    zip_error_t error;
    // The error must be initialised before zip_error_set and finished after use, so the words are
    // copied out before zip_error_fini releases it.
    zip_error_init(&error);
    zip_error_set(&error, code, system);
    const QString words = ZipErrorWords(&error);
    zip_error_fini(&error);
    return words;
}

QString ZipErrorWords(zip_error_t* error) {
    const int code = zip_error_code_zip(error);
    QString words = CodeWords(code);
    const int system = zip_error_code_system(error);
    // The suffix needs both a system-type error and a nonzero errno. With code ZIP_ER_OPEN and
    // system 2, the result is the open sentence, then " (", the system's words for 2, and ")". A
    // zlib-type error gets no suffix.
    if (zip_error_system_type(error) == ZIP_ET_SYS && system != 0)
        words += QStringLiteral(" (") + tv::text::SystemErrorWords(system) + QLatin1Char(')');
    tv::text::LogLibraryText(words, QString::fromUtf8(zip_error_strerror(error)));
    return words;
}

}  // namespace tv::archive
