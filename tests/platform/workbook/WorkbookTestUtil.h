#pragma once
// Helpers of the workbook tests: files, ZIP packages, openpyxl.
#include "ExternalTools.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace tv::test::wb {

inline QByteArray ReadFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

inline QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// A ZIP package with the members exactly as given.
inline void WriteZip(const QString& path, const std::vector<std::pair<QByteArray, QByteArray>>& members) {
    QFile::remove(path);
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : members) {
        // libzip reads the data at zip_close and frees this copy then.
        void* copy = std::malloc(size_t(data.size()) + 1);
        std::memcpy(copy, data.constData(), size_t(data.size()));
        zip_source_t* src = zip_source_buffer(z, copy, zip_uint64_t(data.size()), 1);
        ASSERT_NE(src, nullptr);
        ASSERT_GE(zip_file_add(z, name.constData(), src, ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// The folder of this test's sources, where its fixtures lie.
inline QString SourceFolder() { return QFileInfo(QString::fromUtf8(__FILE__)).absolutePath(); }

using tv::test::RunPython;

}  // namespace tv::test::wb
