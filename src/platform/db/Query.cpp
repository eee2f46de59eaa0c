/*
 * Runs SQL through SQLite for a Query and reads results back as Fields. SetSQL folds the case of
 * ":name" parameters and records their names. Prepare compiles the folded text once and maps each
 * SQLite parameter index to a slot of params_, and BindParams binds the values set since SetSQL.
 * Open copies every row into rows_, OpenForward leaves the statement mid-result and reads the
 * current row in place through StepForward, and ExecSQL steps to the end and counts changes. A
 * Field reads either a stored QVariant or a live statement column under the same conversion rules.
 */
#include "platform/db/Query.h"

#include "platform/db/Connection.h"
#include "platform/db/DbDetail.h"

#include <sqlite3.h>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>

namespace tv::db {

using detail::Fail;

namespace {

// What a Field points at when there is no row; being static, the pointer stays valid however the
// query moves.
const QVariant kNull;

bool IsIdChar(QChar c) {
    const char16_t u = c.unicode();
    // Characters that continue a parameter name; every code unit from 0x80 up counts, so non-ASCII
    // letters do too.
    return u >= 0x80 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '$';
}

// Index just past the end of the quoted run that opens at i (quote, or '[' ... ']');
// a doubled quote inside stands for itself. An unclosed run extends to the end.
qsizetype SkipQuoted(const QString& s, qsizetype i) {
    // A bracket closes with ']', any quote with itself. Example: for 'it''s' at i=0, j=3 sees a
    // doubled quote and skips to 4, and j=6 closes, answering 7.
    const QChar close = s[i] == u'[' ? QChar(u']') : s[i];
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        if (s[j] != close) continue;
        // Brackets have no doubling: the first ']' always ends the run.
        if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return s.size();
}

// SQLite matches parameter names with regard to case; ours are matched without. Folds the
// case of every ":name" outside literals, quoted identifiers and comments and collects the
// folded names, and each as first spelt.
QString FoldParameterNames(const QString& sql, QStringList* names, QStringList* spellings) {
    QString out;
    out.reserve(sql.size());
    names->clear();
    spellings->clear();
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        qsizetype end = i + 1;
        if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            end = SkipQuoted(sql, i);
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            // The line comment ends before its newline, which the next pass copies as ordinary
            // text.
            end = sql.indexOf(u'\n', i);
            end = end < 0 ? n : end;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            end = sql.indexOf(QLatin1String("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u':' && i + 1 < n && IsIdChar(sql[i + 1])) {
            end = i + 1;
            while (end < n && IsIdChar(sql[end])) ++end;
            const QString spelt = sql.mid(i + 1, end - i - 1);
            const QString name = spelt.toCaseFolded();
            // A repeated name keeps one entry with its first spelling, so sqlParams_ and
            // sqlSpellings_ stay parallel.
            if (!names->contains(name)) {
                names->append(name);
                spellings->append(spelt);
            }
            out += u':';
            out += name;
            i = end;
            continue;
        }
        // Quoted runs and comments are copied whole, so a ":x" inside a string literal or comment
        // is neither folded nor collected.
        out += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return out;
}

// Binds one value at SQLite's 1-based index i; name only labels errors. A failing SQLite bind
// throws the connection's last error, and an unbindable type throws through Fail.
void BindValue(sqlite3_stmt* stmt, int i, const QVariant& v, const QString& name) {
    int rc = SQLITE_OK;
    // Reals and 64-bit integers, the most bound, read in place without QVariant's conversion.
    if (v.typeId() == QMetaType::Double && !v.isNull()) {
        rc = sqlite3_bind_double(stmt, i, *static_cast<const double*>(v.constData()));
    } else if (v.typeId() == QMetaType::LongLong && !v.isNull()) {
        rc = sqlite3_bind_int64(stmt, i, *static_cast<const qint64*>(v.constData()));
    } else if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(stmt, i);
    } else {
        switch (v.typeId()) {
            case QMetaType::QString: {
                // SQLITE_TRANSIENT makes SQLite copy the bytes, because text is freed at the end
                // of this case.
                const QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text64(stmt, i, text.constData(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            case QMetaType::Bool:
                rc = sqlite3_bind_int(stmt, i, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Char:
            case QMetaType::SChar:
            case QMetaType::UChar:
            case QMetaType::Long:
            case QMetaType::LongLong:
                rc = sqlite3_bind_int64(stmt, i, v.toLongLong());
                break;
            case QMetaType::ULong:
            case QMetaType::ULongLong: {
                const qulonglong u = v.toULongLong();
                // SQLite integers are signed 64-bit, so 2^63 and above fail with SQLITE_RANGE
                // rather than wrapping to a negative number.
                if (u > qulonglong(std::numeric_limits<qint64>::max()))
                    Fail(QStringLiteral("Parameter %1 is out of the integer range").arg(name), SQLITE_RANGE);
                rc = sqlite3_bind_int64(stmt, i, qint64(u));
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                // A zero-length array binds as an empty blob, not NULL, whatever pointer it holds.
                rc = bytes.isEmpty() ? sqlite3_bind_zeroblob(stmt, i, 0)
                                     : sqlite3_bind_blob64(stmt, i, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                const QDateTime dt = v.toDateTime();
                if (!dt.isValid()) {
                    rc = sqlite3_bind_null(stmt, i);
                    break;
                }
                // Written to the second only; milliseconds and the time zone are not in the text.
                const QByteArray text = dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
                rc = sqlite3_bind_text64(stmt, i, text.constData(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            case QMetaType::QDate: {
                const QDate d = v.toDate();
                if (!d.isValid()) {
                    rc = sqlite3_bind_null(stmt, i);
                    break;
                }
                // A date binds as midnight of its day, in the same text form as a date-time.
                const QByteArray text =
                    (d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")).toUtf8();
                rc = sqlite3_bind_text64(stmt, i, text.constData(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            default:
                Fail(QStringLiteral("Parameter %1 has a type that cannot be bound: %2")
                         .arg(name, QString::fromLatin1(v.typeName())),
                     SQLITE_MISMATCH);
        }
    }
    // One check covers every branch that set rc.
    if (rc != SQLITE_OK) throw detail::LastError(sqlite3_db_handle(stmt));
}

// Maps SQLite storage classes to the only variant types StringOf, IntegerOf and FloatOf read
// directly: INTEGER to qint64, FLOAT to double, TEXT to QString, BLOB to QByteArray, NULL to an
// invalid QVariant.
QVariant ColumnValue(sqlite3_stmt* stmt, int c) {
    switch (sqlite3_column_type(stmt, c)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(stmt, c)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, c));
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
            return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(stmt, c)));
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, c));
            return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, c)));
        }
        default:
            return QVariant();
    }
}

// Runs a statement of `owner` to its end; on failure resets it and throws SQLite's error.
template <typename OnRow>
void StepAll(sqlite3_stmt* stmt, Connection& owner, OnRow onRow) {
    detail::LockWaitScope wait;
    int rc = detail::FirstStep(stmt, &owner);
    for (; rc == SQLITE_ROW; rc = sqlite3_step(stmt)) onRow();
    // The error is taken from the handle before the reset, so its message is the step's own; the
    // statement is still reset, then thrown.
    if (rc != SQLITE_DONE) {
        DbError error = detail::LastError(sqlite3_db_handle(stmt));
        sqlite3_reset(stmt);
        throw error;
    }
    // Resetting after DONE lets the kept statement run again on the next Open or ExecSQL without
    // being prepared again.
    sqlite3_reset(stmt);
}

// Clamps into qint64. The double 9223372036854775807.0 is 2^63, so every value that does not fit
// is caught. Examples: 3.9 gives 3, -3.9 gives -3, 1e30 gives the maximum, NaN gives 0.
qint64 TruncToInteger(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775807.0) return std::numeric_limits<qint64>::max();
    if (d <= -9223372036854775808.0) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);  // toward zero
}

// Numeric text as a number; other text (and "nan", "inf") as 0.
double TextToFloat(const QString& s, bool* ok) {
    // " 2.5 " reads as 2.5; "nan" and "inf" parse but are refused by isfinite, so they read as 0
    // with ok false.
    const double d = s.trimmed().toDouble(ok);
    if (*ok && !std::isfinite(d)) *ok = false;
    return *ok ? d : 0.0;
}

}  // namespace

QString RealText(double d) {
    // Also true for -0.0, so both zeros print "0".
    if (d == 0) return QStringLiteral("0");                                            // no "-0"
    // Whole values print through the integer path: 42.0 gives "42".
    if (d == std::trunc(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));  // the same digits, faster
    // The fewest digits that read back as the same double, never with an exponent: 0.1 gives
    // "0.1", 1e20 gives twenty-one digits.
    return QString::number(d, 'f', QLocale::FloatingPointShortest);
}

// --- Field ---

namespace {

// The value of a variant known to hold a T, without conversion machinery.
template <typename T>
const T& Held(const QVariant& v) {
    // The caller must have checked typeId first; the pointer is cast without a check.
    return *static_cast<const T*>(v.constData());
}

// UnknownType is the invalid variant of a NULL column, read as ""; blobs decode as UTF-8.
QString StringOf(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::UnknownType:
            return QString(QLatin1String(""));
        case QMetaType::LongLong:
            return QString::number(Held<qint64>(v));
        case QMetaType::Double:
            return RealText(Held<double>(v));
        case QMetaType::QByteArray:
            return QString::fromUtf8(Held<QByteArray>(v));
        case QMetaType::QString:
            return Held<QString>(v);
        default:
            return v.toString();
    }
}

// Text is tried as a whole integer, then as a truncated real: "12" gives 12, "12.7" gives 12,
// "1e3" gives 1000, "x" gives 0. NULL and blobs read 0.
qint64 IntegerOf(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::LongLong:
            return Held<qint64>(v);
        case QMetaType::Double:
            return TruncToInteger(Held<double>(v));
        case QMetaType::QString: {
            const QString text = Held<QString>(v).trimmed();
            bool ok = false;
            const qint64 n = text.toLongLong(&ok);
            if (ok) return n;
            const double d = TextToFloat(text, &ok);
            return ok ? TruncToInteger(d) : 0;
        }
        default:
            return 0;
    }
}

// An integer above 2^53 may round when converted; NULL and blobs read 0.
double FloatOf(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::LongLong:
            return double(Held<qint64>(v));
        case QMetaType::Double:
            return Held<double>(v);
        case QMetaType::QString: {
            bool ok = false;
            return TextToFloat(Held<QString>(v), &ok);
        }
        default:
            return 0.0;
    }
}

}  // namespace

// Each accessor reads a statement's value by its own type (no conversion inside SQLite), with
// the rules of the value a static result would hold.
bool Field::IsNull() const {
    // A statement-backed field asks SQLite on every call, so it follows whatever row stmt_
    // currently holds.
    if (stmt_) return sqlite3_column_type(stmt_, col_) == SQLITE_NULL;
    return !v_->isValid() || v_->isNull();
}

// Text such as "12" is not a number here, though AsInteger reads it as 12.
bool Field::IsNumber() const {
    if (stmt_) {
        const int type = sqlite3_column_type(stmt_, col_);
        return type == SQLITE_INTEGER || type == SQLITE_FLOAT;
    }
    const int type = v_->typeId();
    return type == QMetaType::LongLong || type == QMetaType::Double;
}

// TEXT is decoded straight from SQLite; reals and integers are formatted as StringOf would format
// them. NULL and blobs go through ColumnValue, so they read as "" and as UTF-8-decoded bytes.
QString Field::AsString() const {
    if (stmt_) {
        switch (sqlite3_column_type(stmt_, col_)) {
            case SQLITE_TEXT:
                return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, col_)),
                                         sqlite3_column_bytes(stmt_, col_));
            case SQLITE_FLOAT:
                return RealText(sqlite3_column_double(stmt_, col_));
            case SQLITE_INTEGER:
                return QString::number(qint64(sqlite3_column_int64(stmt_, col_)));
            default:
                return StringOf(ColumnValue(stmt_, col_));
        }
    }
    return StringOf(*v_);
}

qint64 Field::AsInteger() const {
    // Only INTEGER is read natively. A FLOAT column holding 7.9 goes through ColumnValue and
    // IntegerOf and reads 7, instead of using SQLite's own conversion.
    if (stmt_ && sqlite3_column_type(stmt_, col_) == SQLITE_INTEGER) return sqlite3_column_int64(stmt_, col_);
    return stmt_ ? IntegerOf(ColumnValue(stmt_, col_)) : IntegerOf(*v_);
}

// Integers widen to double; NULL answers 0 without building a variant; text and blobs go through
// FloatOf.
double Field::AsFloat() const {
    if (stmt_) {
        switch (sqlite3_column_type(stmt_, col_)) {
            case SQLITE_FLOAT:
                return sqlite3_column_double(stmt_, col_);
            case SQLITE_INTEGER:
                return double(sqlite3_column_int64(stmt_, col_));
            case SQLITE_NULL:
                return 0.0;
            default:
                return FloatOf(ColumnValue(stmt_, col_));
        }
    }
    return FloatOf(*v_);
}

QVariant Field::Value() const { return stmt_ ? ColumnValue(stmt_, col_) : *v_; }

double Field::AsCurrency() const { return RoundCurrency(AsFloat()); }

double RoundCurrency(double value) {
    // NaN and infinities pass through unchanged.
    if (!std::isfinite(value)) return value;
    // A whole value below 2^53 comes back unchanged from the steps below.
    if (value == std::trunc(value) && value != 0 && std::fabs(value) < 9007199254740992.0) return value;
    // Exact: 53 significant bits times 10000 (14 bits, 10 of them significant) fit in the
    // 64 bits of long double, so a half is seen as the value holds it.
    const long double scaled = static_cast<long double>(value) * 10000.0L;
    // nearbyint follows the current rounding mode. It is forced to nearest, which rounds halves to
    // even, then restored. Example: 1.23456 scales to 12345.6 and becomes 12346, giving 1.2346; a
    // scaled 12344.5 becomes 12344.
    const int mode = std::fegetround();
    if (mode != FE_TONEAREST) std::fesetround(FE_TONEAREST);
    const long double units = std::nearbyint(scaled);
    if (mode != FE_TONEAREST) std::fesetround(mode);
    // Any result that rounds to zero, negative ones included, answers +0.0.
    if (units == 0) return 0.0;
    // Below 2^53 the units convert exactly and one division rounds once.
    if (std::fabs(units) < 9007199254740992.0L) return static_cast<double>(units) / 10000.0;
    // Beyond 2^53 the division is done in long double before converting.
    return static_cast<double>(units / 10000.0L);
}

// --- Query ---

Query::Query(Connection& connection) : conn_(connection) { conn_.queries_.push_back(this); }

Query::~Query() {
    // The statement is finalized in both cases; when detached_, the connection has already dropped
    // this query from its list.
    Finalize();
    if (!detached_) std::erase(conn_.queries_, this);
}

void Query::SetSQL(const QString& sql) {
    // Closing first means no open result outlives the parameters it was run with.
    Close();
    for (size_t i = 0; i < params_.size(); ++i) {
        if (!paramSet_[i]) continue;
        params_[i] = QVariant();
        paramSet_[i] = false;
    }
    // Same text: stmt_, the name lists and the bind tables stay; only the values are cleared.
    if (sql == sql_) return;  // keeps the prepared statement
    // The old statement belongs to the old text.
    Finalize();
    sql_ = sql;
    // Every slot starts unset, so BindParams refuses to run until each parameter has been given a
    // value.
    prepared_ = FoldParameterNames(sql, &sqlParams_, &sqlSpellings_).toUtf8();
    params_.assign(size_t(sqlParams_.size()), QVariant());
    paramSet_.assign(size_t(sqlParams_.size()), false);
}

int Query::ParamIndex(const QString& name) const {
    const QStringView bare = name.startsWith(u':') ? QStringView(name).mid(1) : QStringView(name);
    // Mostly spelt as in the SQL: an exact pass first, then one without case.
    qsizetype j = sqlSpellings_.indexOf(bare);
    for (qsizetype k = 0; j < 0 && k < sqlParams_.size(); ++k)
        if (bare.compare(sqlParams_[k], Qt::CaseInsensitive) == 0) j = k;
    if (j < 0) Fail(QStringLiteral("Parameter %1 is not in the SQL text").arg(name), SQLITE_RANGE);
    return int(j);
}

void Query::SetParam(const QString& name, const QVariant& value) { SetParamAt(ParamIndex(name), value); }

void Query::SetParamAt(int index, const QVariant& value) {
    // Fails with SQLITE_RANGE for a negative index or one past the SQL's parameters.
    if (index < 0 || size_t(index) >= params_.size())
        Fail(QStringLiteral("No parameter at index %1").arg(index), SQLITE_RANGE);
    params_[size_t(index)] = value;
    paramSet_[size_t(index)] = true;
}

sqlite3_stmt* Query::Prepare() {
    // A detached query fails before any other check; an existing statement is then reused as it
    // stands.
    if (detached_) Fail(QStringLiteral("The query's connection no longer exists"), SQLITE_MISUSE);
    conn_.RequireOpen();
    if (stmt_) return stmt_;
    sqlite3* db = conn_.db_;
    detail::LockWaitScope wait;
    const char* text = prepared_.constData();
    const char* end = text + prepared_.size();
    const char* tail = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // PERSISTENT tells SQLite the statement is kept and reused. The length is given in bytes of
    // the UTF-8 text.
    if (sqlite3_prepare_v3(db, text, int(prepared_.size()), SQLITE_PREPARE_PERSISTENT, &stmt, &tail) != SQLITE_OK)
        throw detail::LastError(db);
    // Text holding only blanks or comments prepares successfully but yields no statement.
    if (!stmt) Fail(QStringLiteral("The SQL text holds no statement"), SQLITE_MISUSE);
    if (tail && tail < end) {
        // Only blanks and comments may follow: a second statement would silently not run.
        sqlite3_stmt* next = nullptr;
        // Preparing the tail only compiles it and never runs it; any statement found there, or an
        // error, refuses the whole text.
        const int rc = sqlite3_prepare_v2(db, tail, int(end - tail), &next, nullptr);
        if (rc != SQLITE_OK || next) {
            sqlite3_finalize(next);
            sqlite3_finalize(stmt);
            Fail(QStringLiteral("The SQL text holds more than one statement"), SQLITE_MISUSE);
        }
    }
    QStringList names;
    const int count = sqlite3_bind_parameter_count(stmt);
    for (int i = 1; i <= count; ++i) {
        const char* raw = sqlite3_bind_parameter_name(stmt, i);
        // Anonymous "?" has no name, and forms other than ":name" are refused; the statement is
        // finalized before Fail throws.
        if (!raw || raw[0] != ':') {
            const QString name = QString::fromUtf8(raw ? raw : "?");
            sqlite3_finalize(stmt);
            Fail(QStringLiteral("Unsupported parameter %1: use :name").arg(name), SQLITE_RANGE);
        }
        // These are folded names, because SQLite compiled the folded text.
        names.append(QString::fromUtf8(raw + 1));
    }
    std::vector<int> places;
    places.reserve(size_t(names.size()));
    // Each SQLite index is mapped to its slot in params_, or -1 when no slot holds that name.
    for (const QString& name : names) places.push_back(int(sqlParams_.indexOf(name)));
    // The members change only after every check has passed, so a failure leaves no half-prepared
    // statement behind.
    stmt_ = stmt;
    bindNames_ = std::move(names);
    bindSlots_ = std::move(places);
    return stmt_;
}

void Query::BindParams(sqlite3_stmt* stmt) {
    for (int i = 0; i < bindNames_.size(); ++i) {
        const int slot = bindSlots_[size_t(i)];
        // A name with slot -1 is reported as having no value.
        if (slot < 0 || !paramSet_[size_t(slot)])
            Fail(QStringLiteral("Parameter %1 has no value").arg(bindNames_[i]), SQLITE_RANGE);
        BindValue(stmt, i + 1, params_[size_t(slot)], bindNames_[i]);
    }
}

void Query::Finalize() {
    if (!stmt_) return;
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
}

void Query::Open() {
    // The whole result is read before any member changes; if StepAll throws, the query stays
    // closed and empty, as Close left it.
    Close();
    sqlite3_stmt* stmt = Prepare();
    BindParams(stmt);
    const int nc = sqlite3_column_count(stmt);
    QStringList columns;
    columns.reserve(nc);
    for (int c = 0; c < nc; ++c) columns.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    std::vector<std::vector<QVariant>> rows;
    StepAll(stmt, conn_, [&] {
        std::vector<QVariant> row;
        row.reserve(nc);
        for (int c = 0; c < nc; ++c) row.push_back(ColumnValue(stmt, c));
        rows.push_back(std::move(row));
    });
    columns_ = std::move(columns);
    rows_ = std::move(rows);
    active_ = true;
    pos_ = 0;
    // An empty result starts at Eof, and FieldAt then reads kNull.
    eof_ = rows_.empty();
}

void Query::OpenForward() {
    Close();
    sqlite3_stmt* stmt = Prepare();
    BindParams(stmt);
    const int nc = sqlite3_column_count(stmt);
    // Close emptied columns_, so names are appended in column order.
    columns_.reserve(nc);
    for (int c = 0; c < nc; ++c) columns_.append(QString::fromUtf8(sqlite3_column_name(stmt, c)));
    forward_ = true;
    active_ = true;
    pos_ = 0;
    try {
        // The first row is stepped here; on failure Close clears the half-open state before the
        // error is rethrown.
        eof_ = !StepForward();
    } catch (...) {
        Close();
        throw;
    }
}

bool Query::StepForward() {
    detail::LockWaitScope wait;
    // forwardRows_ 0 marks the first step of this run, which goes through FirstStep; every later
    // step calls sqlite3_step directly.
    const int rc = forwardRows_ == 0 ? detail::FirstStep(stmt_, &conn_) : sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) {
        ++forwardRows_;
        return true;
    }
    if (rc == SQLITE_DONE) {
        // The reset at the end leaves the statement ready to run again; the caller sets eof_.
        sqlite3_reset(stmt_);
        return false;
    }
    DbError error = detail::LastError(sqlite3_db_handle(stmt_));
    sqlite3_reset(stmt_);
    throw error;
}

int Query::ExecSQL() {
    Close();
    sqlite3_stmt* stmt = Prepare();
    BindParams(stmt);
    sqlite3* db = conn_.db_;
    const sqlite3_int64 before = sqlite3_total_changes64(db);
    StepAll(stmt, conn_, [] {});
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE: it answers for
    // this statement only when this statement changed rows.
    return sqlite3_total_changes64(db) != before ? sqlite3_changes(db) : 0;
}

void Query::Close() {
    // A forward read that stopped before its end still holds a running statement; the reset ends
    // that run.
    if (forward_ && !eof_ && stmt_) sqlite3_reset(stmt_);
    forward_ = false;
    forwardRows_ = 0;
    active_ = false;
    eof_ = true;
    pos_ = 0;
    columns_.clear();
    // Swapping with an empty vector also frees the rows' capacity.
    std::vector<std::vector<QVariant>>().swap(rows_);
}

int Query::RecordCount() const {
    if (!active_) return 0;
    // A forward read counts only the rows stepped so far, not the whole result.
    return forward_ ? forwardRows_ : int(rows_.size());
}

void Query::First() {
    if (forward_) {
        // On the first row this is a no-op.
        if (pos_ != 0) Fail(QStringLiteral("A forward-only query cannot go back to its first row"), SQLITE_MISUSE);
        return;
    }
    pos_ = 0;
    eof_ = !active_ || rows_.empty();
}

void Query::Next() {
    if (!active_) return;
    if (forward_) {
        if (eof_) return;
        bool more = false;
        try {
            more = StepForward();
        } catch (...) {
            // eof_ set on error makes FieldAt read kNull, since StepForward has already reset the
            // statement.
            eof_ = true;  // the statement is reset; the fields read NULL
            throw;
        }
        if (more)
            ++pos_;
        else
            eof_ = true;
        return;
    }
    // On the last row pos_ stays, so the fields keep reading that row after Eof.
    if (pos_ + 1 < int(rows_.size()))
        ++pos_;
    else
        eof_ = true;
}

bool Query::Eof() const { return eof_; }

void Query::RequireActive() const {
    if (!active_) Fail(QStringLiteral("The query is not open"), SQLITE_MISUSE);
}

int Query::FieldCount() const { return active_ ? int(columns_.size()) : 0; }

QString Query::FieldName(int i) const {
    RequireActive();
    if (i < 0 || i >= columns_.size()) Fail(QStringLiteral("No field at index %1").arg(i), SQLITE_RANGE);
    return columns_[i];
}

// The first column of that name. Callers mostly spell names as the result does: an exact
// pass first (a scan beats hashing for the few columns of a result), then one without case.
int Query::IndexOf(const QString& name) const {
    // With duplicate column names the first one wins in both passes.
    const int n = int(columns_.size());
    for (int c = 0; c < n; ++c)
        if (columns_[c] == name) return c;
    for (int c = 0; c < n; ++c)
        if (columns_[c].compare(name, Qt::CaseInsensitive) == 0) return c;
    return -1;
}

bool Query::HasField(const QString& name) const { return active_ && IndexOf(name) >= 0; }

Field Query::FieldAt(int i) const {
    // columns_.at throws std::out_of_range for a bad index; FieldByIndex and FieldByName check
    // before calling.
    if (forward_) return eof_ ? Field(&kNull, &columns_.at(i)) : Field(stmt_, i, &columns_.at(i));
    // rows_ is empty only for an empty result; otherwise pos_ always indexes a kept row.
    const QVariant* value = rows_.empty() ? &kNull : &rows_[pos_][i];
    return Field(value, &columns_.at(i));
}

Field Query::FieldByName(const QString& name) const {
    RequireActive();
    const int i = IndexOf(name);
    // IndexOf searches without regard to case, so "NAME" finds the column "name".
    if (i < 0) Fail(QStringLiteral("Field '%1' not found").arg(name), SQLITE_RANGE);
    return FieldAt(i);
}

Field Query::FieldByIndex(int i) const {
    RequireActive();
    if (i < 0 || i >= columns_.size()) Fail(QStringLiteral("No field at index %1").arg(i), SQLITE_RANGE);
    return FieldAt(i);
}

}  // namespace tv::db
