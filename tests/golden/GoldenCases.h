#pragma once
// Statements and printouts as text, compared with reference files kept beside this header
// (<name>.txt). Each case builds its bid with the test bid builder, runs the statement or lays
// out the report, and dumps what it holds; a dump carries no date, path or pointer, so the same
// build writes the same text on every machine. The program `golden` prints a dump, checks every
// case against its reference, or writes the references anew (`golden --update`).
#include <QString>

#include <vector>

namespace tv::report {
struct Document;
}
namespace tv::costaccount {
class CostStatement;
}
namespace tv::db {
class Connection;
}

namespace tv::golden {

struct GoldenCase {
    const char* name;  // also the reference file's base name
    const char* what;  // one line: the bid and what is dumped
    QString (*dump)();
};

const std::vector<GoldenCase>& GoldenCases();
const GoldenCase* FindGoldenCase(const QString& name);

// The folder of the reference files in the source tree.
QString GoldenFolder();
QString ReferencePath(const GoldenCase& c, const QString& folder = GoldenFolder());
// The reference text, or a null string when the file cannot be read.
QString ReadReference(const QString& path);
bool WriteReference(const QString& path, const QString& text);
// "" when the texts are equal, else the first line that differs, with its number, both ways.
QString FirstDifference(const QString& expected, const QString& actual);

// The dumps the cases are made of.
QString DumpPages(const tv::report::Document& doc);
QString DumpStatement(const tv::costaccount::CostStatement& s);
// Name and BD_TCost of every sundry-expense row (kind 6) of part `part`, in code order.
QString DumpStoredSundry(tv::db::Connection& db, qint64 part = 1);

}  // namespace tv::golden
