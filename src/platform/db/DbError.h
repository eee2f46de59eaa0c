#pragma once
#include <stdexcept>
#include <string>

namespace tv::db {

// The one exception type of the database layer; what() carries SQLite's message.
// What kind of failure an error is, for telling the user in words of their own.
enum class DbFailure { Busy, ReadOnly, Io, Corrupt, Constraint, NoMemory, Misuse, Other };

class DbError : public std::runtime_error {
public:
    explicit DbError(const std::string& message, int code = 0) : std::runtime_error(message), code_(code) {}
    int code() const { return code_; }  // SQLite's (extended) result code, 0 when none
    DbFailure failure() const;

private:
    int code_;
};

}  // namespace tv::db
