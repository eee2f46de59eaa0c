#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace tv::db {

class Connection;

// The shortest text of a real that reads back as the same value, without exponent: how a field
// holding a real reads as text.
QString RealText(double d);

// One field of the current row of an open Query. It points into the query's result (a forward
// read: into the statement's current row) and is valid until the query moves, is opened again,
// closed or given new SQL.
class Field {
public:
    Field(const QVariant* value, const QString* name) : v_(value), name_(name) {}
    Field(sqlite3_stmt* stmt, int column, const QString* name) : stmt_(stmt), col_(column), name_(name) {}
    QString FieldName() const { return *name_; }
    bool IsNull() const;
    bool IsNumber() const;      // held as an integer or a real (not NULL, text or a blob)
    QString AsString() const;   // NULL reads as ""; numbers as their shortest text (1, 2.5)
    qint64 AsInteger() const;   // NULL reads as 0; a real truncates; text that is no number reads as 0
    double AsFloat() const;     // NULL reads as 0; numeric text converts, other text reads as 0
    double AsCurrency() const;  // AsFloat rounded to four decimals, halves to even (currency)
    QVariant Value() const;

private:
    const QVariant* v_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;  // a forward read's statement, read in place
    int col_ = 0;
    const QString* name_;
};

// A statement bound to a connection.
// SQL text with named parameters ":p_Name", set by name without regard to case; Open
// materialises the whole result in memory. Errors throw DbError with SQLite's message.
// The prepared statement is kept while the SQL text stays the same, so "set the parameters,
// ExecSQL" in a loop prepares once. Closing the connection closes its queries.
class Query {
public:
    explicit Query(Connection& connection);
    ~Query();

    void SetSQL(const QString& sql);  // closes the query and clears the parameters
    QString SQL() const { return sql_; }

    // Binds a parameter by name (with or without the leading ':'), without regard to case.
    // QString binds as text, integral types as integers, double as real, a null QVariant as
    // NULL. Setting a name that the SQL does not contain throws DbError.
    // Also: bool as 0/1, QByteArray as a blob, QDateTime and QDate as "yyyy-MM-dd HH:mm:ss"
    // (an invalid one as NULL); a null QString binds as ''. Other types throw at Open/ExecSQL.
    // Values stay set until SetSQL; running with a parameter of the SQL left unset throws.
    void SetParam(const QString& name, const QVariant& value);
    // The position of a parameter of the SQL text, for SetParamAt; looked up and failing as
    // SetParam does. It stays valid until the SQL text changes.
    int ParamIndex(const QString& name) const;
    // Binds the parameter at a position answered by ParamIndex, as SetParam would by name.
    void SetParamAt(int index, const QVariant& value);
    // The parameters of the SQL text by position and the value set for each (invalid while unset).
    int ParamCount() const { return int(params_.size()); }
    const QVariant& ParamAt(int index) const { return params_[size_t(index)]; }
    Connection& DbConnection() const { return conn_; }

    // Runs the one statement of the SQL text and keeps its rows; positions on the first row.
    void Open();
    // Runs the one statement and positions on its first row without keeping the rows: each Next
    // reads the following row from SQLite and the fields read the current row in place, without
    // a copy. For large results read once from first to last. First is allowed on the first row
    // only, RecordCount answers the rows read so far; Close (or reaching Eof) ends the statement,
    // and past the end the fields read NULL.
    void OpenForward();
    // Runs the one statement; answers the rows changed (0 for statements that change none).
    int ExecSQL();
    void Close();
    bool Active() const { return active_; }

    // Navigation as a dataset's: Next on the last row sets Eof and stays on that row; an
    // empty result is at Eof and its fields read as NULL. A closed query has no rows.
    int RecordCount() const;
    void First();
    void Next();  // a forward-only query throws DbError when reading the next row fails
    bool Eof() const;
    int RecNo() const { return pos_; }  // 0-based current row

    // Fields of the current row. FieldName, FieldByName and FieldByIndex throw DbError on a
    // closed query and for a field the result lacks; FieldCount is 0 and HasField false when closed.
    int FieldCount() const;
    QString FieldName(int i) const;
    bool HasField(const QString& name) const;
    Field FieldByName(const QString& name) const;  // without regard to case; throws if absent
    Field FieldByIndex(int i) const;

private:
    friend class Connection;
    sqlite3_stmt* Prepare();
    void BindParams(sqlite3_stmt* stmt);
    void Finalize();
    void RequireActive() const;
    int IndexOf(const QString& name) const;  // -1 when absent
    Field FieldAt(int i) const;
    bool StepForward();  // steps to the next row; false at the end

    Connection& conn_;
    QString sql_;
    std::vector<QVariant> params_;  // value of each parameter of sqlParams_
    std::vector<bool> paramSet_;    // whether params_[i] was set since SetSQL
    QStringList columns_;
    std::vector<std::vector<QVariant>> rows_;
    int pos_ = 0;
    bool active_ = false;
    bool eof_ = true;
    bool forward_ = false;          // opened by OpenForward: stmt_ is mid-result until Eof
    int forwardRows_ = 0;           // the rows a forward read has stepped to
    bool detached_ = false;         // the connection was destroyed first
    sqlite3_stmt* stmt_ = nullptr;  // prepared statement of sql_, kept for reuse
    QByteArray prepared_;           // sql_ with parameter names folded to lower case
    QStringList sqlParams_;         // parameter names of sql_, folded, without ':'
    QStringList sqlSpellings_;      // the same names as first spelt in sql_
    QStringList bindNames_;         // name of each parameter index of stmt_, without ':'
    std::vector<int> bindSlots_;    // for each parameter index of stmt_, its place in params_ or -1
};

// Rounds to four decimals with halves to even, as amounts of the currency type are kept.
double RoundCurrency(double value);

}  // namespace tv::db
