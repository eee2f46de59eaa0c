/*
 * Describes the proof database tables once, in kTables, and derives everything else from it: the
 * table list of a generation, the columns of a table looked up by name, and the CREATE script.
 * Every public function walks kTables in its written order, so tables, columns and statements come
 * out in that order. The ver5Only flag keeps the link table out of the Ver3 generation. Lookups by
 * name ignore letter case, and an unknown name yields nothing.
 */
#include "data/ProofSchema.h"

#include <initializer_list>

namespace tv::data {

namespace {

using T = ProofColumnType;

// One column as the script writes it: its name and type, then its constraints when they are not
// empty, then its description after "--" as an SQL comment.
struct ColumnDdl {
    ProofColumn column;
    const char* constraints;  // NOT NULL / DEFAULT, or ""
    const char* description;  // the column's stored description (kept as a comment), or nullptr
};

struct IndexDdl {
    const char* name;
    const char* columns;
};

// primaryKey may name several columns, and the text is placed inside PRIMARY KEY (...) as written.
// ver5Only marks a table that only the Ver5 generation has.
struct TableDdl {
    const char* name;
    std::initializer_list<ColumnDdl> columns;
    const char* primaryKey;  // nullptr: none
    std::initializer_list<IndexDdl> indexes;
    bool ver5Only;
};

// Keys declared INTEGER with a one-column primary key are SQLite row ids, as in the bid
// database: a key left out of an insert is numbered (BDG_Cd relies on this).
const TableDdl kTables[] = {
    {"Bid_BasicInfo",
     {{{"ConstCD", T::Text}, "NOT NULL", "공사관리번호"},
      {{"EmCd", T::Integer}, "DEFAULT 0", "공내역서 차수"},
      {{"CoRegNo", T::Text}, "", "사업자번호"}},
     "ConstCD",
     {},
     false},
    {"Bid_ReasonPaper",
     {{{"BP_Cd", T::Integer}, "DEFAULT 0", "부분코드"},
      {{"BD_DetailCd", T::Integer}, "DEFAULT 0", "상세코드"},
      {{"BR_EstimateGJ", T::Text}, "DEFAULT ''", "평가공종"},
      {{"BR_Title", T::Text}, "DEFAULT ''", "사유서 제목"},
      {{"BR_Reason1", T::Text}, "DEFAULT ''", "사유서 내용1"},
      {{"BR_Reason2", T::Text}, "DEFAULT ''", "사유서 내용2"},
      {{"BR_Reason3", T::Text}, "DEFAULT ''", "사유서 내용3"},
      {{"BR_Reason4", T::Text}, "DEFAULT ''", "사유서 내용4"},
      {{"BR_Reason5", T::Text}, "DEFAULT ''", "사유서 내용5"},
      {{"BR_Reason6", T::Text}, "DEFAULT ''", "사유서 내용6"},
      {{"BR_No", T::Integer}, "NOT NULL DEFAULT 0", "일련번호"}},
     "BR_No",
     {{"IX_Bid_ReasonPaper_BD_DetailCd", "BD_DetailCd"}, {"IX_Bid_ReasonPaper_BP_Cd", "BP_Cd"}},
     false},
    {"Bid_DanGa",
     {{{"BDG_Detail", T::Text}, "", "상세내용"},
      {{"BDG_MCost", T::Real}, "DEFAULT 0", "재료비"},
      {{"BDG_LCost", T::Real}, "DEFAULT 0", "노무비"},
      {{"BDG_ECost", T::Real}, "DEFAULT 0", "경비"},
      {{"BDG_TCost", T::Real}, "DEFAULT 0", "합게"},
      {{"BDG_No", T::Real}, "DEFAULT 0", "고유번호"},
      {{"BR_No", T::Integer}, "DEFAULT 0", "사유서 일련번호"},
      {{"BDG_BPNo", T::Integer}, "DEFAULT 0", "증거자료이미지고유번호"},
      {{"BDG_Cd", T::Integer}, "", nullptr}},
     "BDG_Cd",
     {{"IX_Bid_DanGa_BR_No", "BR_No"}, {"IX_Bid_DanGa_BDG_No", "BDG_No"}},
     false},
    {"Bid_Proof",
     {{{"BR_No", T::Integer}, "DEFAULT 0", "사유서테이블 일련번호"},
      {{"BP_ProofName", T::Text}, "", "증빙서류명"},
      {{"BP_Image", T::Blob}, "", "증빙서류 이미지"},
      {{"BP_ImageType", T::Text}, "", "이미지 타입"},
      {{"BP_Memo", T::Text}, "", "비고"},
      {{"BP_No", T::Integer}, "NOT NULL DEFAULT 0", "고유번호"}},
     "BP_No",
     {{"IX_Bid_Proof_BR_No", "BR_No"}},
     false},
    // One row per pair of paper and proof: the editor counts and deletes links by pair.
    {"Bid_ProofCon",
     {{{"BR_No", T::Integer}, "", nullptr}, {{"BP_No", T::Integer}, "", nullptr}},
     "BR_No, BP_No",
     {{"IX_Bid_ProofCon_BP_No", "BP_No"}},
     true},
};

// Matches case-insensitively, so "bid_proof" finds Bid_Proof; a null result makes the column
// functions return empty lists.
const TableDdl* FindTable(const QString& name) {
    for (const TableDdl& t : kTables)
        if (name.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

// A table not marked ver5Only belongs to both generations.
bool InGeneration(const TableDdl& t, ProofGeneration generation) {
    return !t.ver5Only || generation == ProofGeneration::Ver5;
}

// Text columns get NOCASE collation, so SQLite compares their values, including the ConstCD key,
// without regard to letter case.
QString TypeText(ProofColumnType type) {
    switch (type) {
        case ProofColumnType::Text:
            return QStringLiteral("TEXT COLLATE NOCASE");
        case ProofColumnType::Integer:
            return QStringLiteral("INTEGER");
        case ProofColumnType::Real:
            return QStringLiteral("REAL");
        case ProofColumnType::Blob:
            return QStringLiteral("BLOB");
    }
    // Reached only for a value outside the enum, which leaves the column without a declared type.
    return {};
}

}  // namespace

QStringList ProofTables(ProofGeneration generation) {
    QStringList tables;
    for (const TableDdl& t : kTables)
        if (InGeneration(t, generation)) tables << QLatin1String(t.name);
    return tables;
}

QList<ProofColumn> ProofTableColumns(const QString& table) {
    QList<ProofColumn> out;
    if (const TableDdl* t = FindTable(table))
        for (const ColumnDdl& c : t->columns) out << c.column;
    return out;
}

QStringList ProofTableColumnNames(const QString& table) {
    QStringList names;
    for (const ProofColumn& c : ProofTableColumns(table)) names << QLatin1String(c.name);
    return names;
}

// Each table's CREATE TABLE comes first, then its indexes, and then the next table.
QString ProofSchemaScript(ProofGeneration generation) {
    QString sql;
    for (const TableDdl& t : kTables) {
        if (!InGeneration(t, generation)) continue;
        // One line per column; the description stays in the stored CREATE text as a comment.
        QStringList lines;
        for (const ColumnDdl& c : t.columns) {
            QString line = QStringLiteral("  %1 %2").arg(QLatin1String(c.column.name), TypeText(c.column.type));
            // An empty constraints string is detected by its first character, so nothing is
            // appended for "".
            if (*c.constraints) line += QLatin1Char(' ') + QLatin1String(c.constraints);
            lines << line;
        }
        // The primary key line comes after every column, so it never carries a description.
        if (t.primaryKey) lines << QStringLiteral("  PRIMARY KEY (%1)").arg(QLatin1String(t.primaryKey));
        sql += QStringLiteral("CREATE TABLE %1 (\n").arg(QLatin1String(t.name));
        int i = 0;
        // i is both the line index and the column index. The primary key line's index equals the
        // column count, so c is null there and no comment is written. The comma is written before
        // the comment, because an SQL "--" comment runs to the end of its line. For Bid_ProofCon
        // this gives "  BR_No INTEGER,", "  BP_No INTEGER," and finally "  PRIMARY KEY (BR_No,
        // BP_No)" with no comma.
        for (const QString& line : lines) {
            const bool last = i == lines.size() - 1;
            sql += line;
            if (!last) sql += QLatin1Char(',');
            const ColumnDdl* c = i < int(t.columns.size()) ? t.columns.begin() + i : nullptr;
            if (c && c->description) sql += QStringLiteral(" -- ") + QString::fromUtf8(c->description);
            sql += QLatin1Char('\n');
            ++i;
        }
        sql += QStringLiteral(");\n");
        // Index statements follow the closing ");", since they refer to a table that must already
        // exist.
        for (const IndexDdl& ix : t.indexes)
            sql += QStringLiteral("CREATE INDEX %1 ON %2 (%3);\n")
                       .arg(QLatin1String(ix.name), QLatin1String(t.name), QLatin1String(ix.columns));
    }
    return sql;
}

}  // namespace tv::data
