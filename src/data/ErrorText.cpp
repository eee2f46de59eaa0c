/*
 * Turns exceptions into the texts the program's message boxes show. CauseWords sorts an exception
 * by its dynamic type: a database error is worded by its failure kind, a rule error gives its own
 * text, an out-of-memory failure gets fixed words, and anything else gets general words. For
 * database and general failures, WithDetail sends the library's own text to the log. FailureText
 * and ErrorText put a lead before the cause through LeadAndCause. IsHeldFailure and
 * HeldWriteQuestion serve a write that a busy database refused.
 */
#include "data/ErrorText.h"

#include "data/RuleError.h"
#include "platform/db/DbError.h"
#include "platform/text/FailureWords.h"

#include <new>

namespace tv::data {

namespace {

// Other, and any failure value the switch does not name, falls through to the general words below.
QString Words(const tv::db::DbError& error) {
    using tv::db::DbFailure;
    switch (error.failure()) {
        case DbFailure::Busy:
            return QStringLiteral("입찰 자료를 다른 작업이 사용하고 있어 처리하지 못했습니다. 잠시 후 다시 하십시오.");
        case DbFailure::ReadOnly:
            return QStringLiteral("입찰 자료에 쓸 수 없습니다. 작업 폴더의 쓰기 권한을 확인하십시오.");
        case DbFailure::Io:
            return QStringLiteral(
                "입찰 자료를 디스크에 읽거나 쓰지 못했습니다. 디스크 공간과 작업 폴더를 확인하십시오.");
        case DbFailure::Corrupt:
            return QStringLiteral("입찰 자료가 손상되어 처리하지 못했습니다.");
        case DbFailure::Constraint:
            return QStringLiteral("같은 코드의 자료가 이미 있거나 필요한 값이 비어 있어 저장하지 못했습니다.");
        case DbFailure::NoMemory:
            return QStringLiteral("메모리가 부족하여 처리하지 못했습니다.");
        case DbFailure::Misuse:
            return QStringLiteral("앞의 작업이 끝나지 않은 채 입찰 자료를 저장하려 하여 저장하지 않았습니다.");
        case DbFailure::Other:
            break;
    }
    return QStringLiteral("입찰 자료를 처리하지 못했습니다.");
}

// `words`; the library's own text goes to the log.
QString WithDetail(const QString& words, const std::exception& error) {
    tv::text::LogLibraryText(words, QString::fromUtf8(error.what()));
    return words;
}

}  // namespace

QString ErrorLead() { return QStringLiteral("Error : "); }

QString DbErrorText(const tv::db::DbError& error) { return ErrorLead() + CauseWords(error); }

QString FailureText(const std::exception& error, const QString& lead) {
    // A database failure is led by "Error : " unless a command's own words lead it.
    const bool db = dynamic_cast<const tv::db::DbError*>(&error) != nullptr;
    // With an empty lead, a DbError gets "Error : " before its words, while a RuleError gets no
    // lead, so its text stands alone. A non-empty lead is kept for every kind of error.
    return LeadAndCause(lead.isEmpty() && db ? ErrorLead() : lead, CauseWords(error));
}

QString LeadAndCause(const QString& lead, const QString& cause) {
    // With lead "Error : ", which ends in a space, the cause runs on. With lead "저장도중 오류가
    // 발생하였습니다.", a "\r" comes between lead and cause. An empty lead or cause gives just the other
    // text.
    if (lead.isEmpty() || cause.isEmpty() || lead.back().isSpace()) return lead + cause;
    return lead + QLatin1Char('\r') + cause;
}

QString ErrorText(const std::exception& error) { return FailureText(error, ErrorLead()); }

QString CauseWords(const std::exception& error) {
    // A rule's text and the out-of-memory words are not logged; only these two branches log.
    if (const auto* db = dynamic_cast<const tv::db::DbError*>(&error)) return WithDetail(Words(*db), *db);
    if (const auto* rule = dynamic_cast<const RuleError*>(&error)) return rule->Text();
    if (dynamic_cast<const std::bad_alloc*>(&error)) return QStringLiteral("메모리가 부족하여 처리하지 못했습니다.");
    return WithDetail(QStringLiteral("작업을 처리하지 못했습니다."), error);
}

bool IsHeldFailure(const std::exception& error) {
    const auto* db = dynamic_cast<const tv::db::DbError*>(&error);
    // Only Busy counts as held; every other database failure, and every non-database error,
    // answers false.
    return db && db->failure() == tv::db::DbFailure::Busy;
}

QString HeldWriteQuestion() {
    return QStringLiteral(
        "입찰 자료를 다른 프로그램이나 작업이 사용하고 있어 저장하지 못했습니다.\r"
        "입력한 내용은 그대로 두었습니다.\r\r"
        "다시 시도하시겠습니까?");
}

}  // namespace tv::data
