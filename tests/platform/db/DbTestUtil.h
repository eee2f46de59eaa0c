#pragma once
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tv::db::test {

// A temporary folder for real database files.
class DbFolder : public ::testing::Test {
protected:
    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    // Every file in the folder, hidden ones included (-wal, -shm, -journal).
    QStringList Files() const {
        return QDir(dir_.path())
            .entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A new database file holding what the script makes.
    QString NewDb(const QString& name, const QString& script = {}) {
        const QString path = PathOf(name);
        CreateDatabaseFile(path);
        if (!script.isEmpty()) {
            Connection c;
            c.Open(path);
            c.ExecScript(script);
            c.Close();
        }
        return path;
    }

    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile f(PathOf(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir_;
};

}  // namespace tv::db::test
