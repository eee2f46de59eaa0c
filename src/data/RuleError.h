#pragma once
// The failure a rule of the core answers when it refuses its input or cannot do its work (other than
// a database error, tv::db::DbError). Its text is in the user's words; the window that ran the
// command words it for its box (tv::dialogs::CommandScope).
#include <QString>
#include <stdexcept>
#include <string>

namespace tv::data {

class RuleError : public std::runtime_error {
public:
    explicit RuleError(const QString& text) : std::runtime_error(text.toStdString()) {}
    explicit RuleError(const std::string& text) : std::runtime_error(text) {}  // UTF-8
    explicit RuleError(const char* text) : std::runtime_error(text) {}         // UTF-8
    QString Text() const { return QString::fromUtf8(what()); }
};

}  // namespace tv::data
