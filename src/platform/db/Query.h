#pragma once
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace tv::db {

class Connection;

// One field of the current row of an open Query.
class Field {
public:
    Field(const QVariant* value, const QString* name) : v_(value), name_(name) {}
    QString FieldName() const { return *name_; }
    bool IsNull() const;
    QString AsString() const;     // NULL reads as ""; numbers as their shortest text (1, 2.5)
    qint64 AsInteger() const;     // NULL reads as 0; text that is no number reads as 0
    double AsFloat() const;       // NULL reads as 0
    double AsCurrency() const;    // AsFloat rounded to four decimals, halves to even (Jet currency)
    QVariant Value() const { return *v_; }

private:
    const QVariant* v_;
    const QString* name_;
};

// A statement bound to a connection, in place of an ADO query with a static cursor.
// SQL text with named parameters ":p_Name", set by name without regard to case; Open
// materialises the whole result in memory. Errors throw DbError with SQLite's message.
class Query {
public:
    explicit Query(Connection& connection);
    ~Query();

    void SetSQL(const QString& sql);  // closes the query and clears the parameters
    QString SQL() const { return sql_; }

    // Binds a parameter by name (with or without the leading ':'), without regard to case.
    // QString binds as text, integral types as integers, double as real, a null QVariant as
    // NULL. Setting a name that the SQL does not contain throws DbError.
    void SetParam(const QString& name, const QVariant& value);

    void Open();                      // runs the statement and keeps its rows
    int ExecSQL();                    // runs the statement; answers the rows changed
    void Close();
    bool Active() const { return active_; }

    int RecordCount() const;
    void First();
    void Next();
    bool Eof() const;
    int RecNo() const { return pos_; }  // 0-based current row

    int FieldCount() const;
    QString FieldName(int i) const;
    bool HasField(const QString& name) const;
    Field FieldByName(const QString& name) const;  // without regard to case; throws if absent
    Field FieldByIndex(int i) const;

private:
    Connection& conn_;
    QString sql_;
    std::vector<std::pair<QString, QVariant>> params_;
    QStringList columns_;
    std::vector<std::vector<QVariant>> rows_;
    int pos_ = 0;
    bool active_ = false;
};

// Rounds to four decimals with halves to even, as Jet's currency type keeps amounts.
double RoundCurrency(double value);

}  // namespace tv::db
