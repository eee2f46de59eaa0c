#pragma once
// Another program holding a database file: a connection of its own with an exclusive
// transaction open, let go by LetGo or at the end of the scope.
#include <sqlite3.h>
#include <QString>

namespace tv::test {

class HeldDatabase {
public:
    explicit HeldDatabase(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            held_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldDatabase() { sqlite3_close(db_); }
    HeldDatabase(const HeldDatabase&) = delete;
    HeldDatabase& operator=(const HeldDatabase&) = delete;

    // Whether the hold was taken.
    bool Held() const { return held_; }
    void LetGo() { sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr); }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

}  // namespace tv::test
