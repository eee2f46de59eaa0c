#pragma once
// What the program shows for a failure: database errors in the program's words, with the
// database's own text after them for support; any other failure by its message.
#include <QString>
#include <exception>

namespace tv::db {
class DbError;
}

namespace tv::data {

// "Error : ", the lead of a failure's text.
QString ErrorLead();
// "Error : " + what went wrong in the program's words, then the database's text on a line of its own.
QString DbErrorText(const tv::db::DbError& error);
// DbErrorText for a database error; `lead` + the message for any other failure (a rule's
// refusal, tv::data::RuleError, is in the user's words already).
QString FailureText(const std::exception& error, const QString& lead = {});
// FailureText led by "Error : ".
QString ErrorText(const std::exception& error);

}  // namespace tv::data
