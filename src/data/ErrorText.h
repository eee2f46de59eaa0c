#pragma once
// How the program words a failure for its boxes: database and library errors in the program's
// words, their own texts in the log (category "tenvora.library"); a rule's failure by its text
// after a lead. The one place that writes the lead "Error : ".
#include <QString>
#include <exception>

namespace tv::db {
class DbError;
}

namespace tv::data {

// "Error : ", the lead of a failure's text.
QString ErrorLead();
// "Error : " + what went wrong in the program's words (the database's text is logged).
QString DbErrorText(const tv::db::DbError& error);
// Any failure (a rule's tv::data::RuleError, whose text is in the user's words) by its text
// after `lead` (LeadAndCause); a database error by DbErrorText when the lead is empty or "Error : ".
QString FailureText(const std::exception& error, const QString& lead = {});
// FailureText led by "Error : ".
QString ErrorText(const std::exception& error);
// A command's lead and the cause after it, as every failure's text joins them: a lead that ends
// a sentence ("저장도중 오류가 발생하였습니다.") puts the cause on a line of its own ("\r"); one
// that ends in a space or a line break ("Error : ") runs into it.
QString LeadAndCause(const QString& lead, const QString& cause);
// What went wrong in the program's words, without a lead and without a library's own text (that
// is logged): a rule's text, a database failure by its kind, anything else in general words.
QString CauseWords(const std::exception& error);

// A database failure because another program or task holds the database: nothing was written,
// and the same write may go through on another try.
bool IsHeldFailure(const std::exception& error);
// The question after a write that a held database refused: nothing stored, what was typed kept,
// try again?
QString HeldWriteQuestion();

}  // namespace tv::data
