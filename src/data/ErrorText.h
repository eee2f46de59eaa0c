#pragma once
// What the program shows for a failure: database errors in the program's words, with the
// database's own text after them for support; any other failure by its message.
#include <QString>
#include <exception>

namespace tv::db {
class DbError;
}

namespace tv::data {

// "Error : " + what went wrong in the program's words, then the database's text on a line of its own.
QString DbErrorText(const tv::db::DbError& error);
// DbErrorText for a database error; "Error : " + the message for any other failure.
QString ErrorText(const std::exception& error);
// As ErrorText, but another failure shows its message as it stands (the rules' own texts).
QString FailureText(const std::exception& error);

}  // namespace tv::data
