#include "platform/db/Connection.h"

#include "platform/db/DbDetail.h"
#include "platform/db/ExactSum.h"
#include "platform/db/Query.h"

#include <sqlite3.h>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace tv::db {

namespace detail {

int FirstStep(sqlite3_stmt* stmt, Connection* owner) {
    const int rc = sqlite3_step(stmt);
    if ((rc & 0xff) != SQLITE_BUSY || !owner || !owner->WaitForCheckpoint()) return rc;
    sqlite3_reset(stmt);
    return sqlite3_step(stmt);
}

DbError LastError(sqlite3* db) {
    if (!db) return DbError(sqlite3_errstr(SQLITE_NOMEM), SQLITE_NOMEM);
    return DbError(sqlite3_errmsg(db), sqlite3_extended_errcode(db));
}

void Fail(const QString& message, int code) { throw DbError(message.toStdString(), code); }

}  // namespace detail

namespace {

// Runs each statement of the text to its end, as sqlite3_exec does.
void Exec(sqlite3* db, const char* sql, Connection* owner = nullptr) {
    detail::LockWaitScope wait;
    while (sql && *sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, &sql) != SQLITE_OK) throw detail::LastError(db);
        if (!stmt) continue;  // blanks or a comment
        int rc = detail::FirstStep(stmt, owner);
        while (rc == SQLITE_ROW) rc = sqlite3_step(stmt);
        if (rc != SQLITE_DONE) {
            DbError error = detail::LastError(db);
            sqlite3_finalize(stmt);
            throw error;
        }
        sqlite3_finalize(stmt);
    }
}

// Runs a pragma and answers the first column of its first row.
QString PragmaText(sqlite3* db, const char* sql) {
    detail::LockWaitScope wait;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw detail::LastError(db);
    const int rc = sqlite3_step(stmt);
    QString text;
    if (rc == SQLITE_ROW) {
        text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    } else if (rc != SQLITE_DONE) {
        DbError error = detail::LastError(db);
        sqlite3_finalize(stmt);
        throw error;
    }
    sqlite3_finalize(stmt);
    return text;
}

// Int: the greatest whole number not above the value (Int(-2.5) = -3, where CAST
// truncates to -2). A real stays real, so that a following '/' still divides as a real;
// numeric text converts; NULL gives NULL; other values fail the statement.
void JetInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    switch (sqlite3_value_numeric_type(v)) {
        case SQLITE_NULL:
            sqlite3_result_null(ctx);
            break;
        case SQLITE_INTEGER:
            sqlite3_result_int64(ctx, sqlite3_value_int64(v));
            break;
        case SQLITE_FLOAT:
            sqlite3_result_double(ctx, std::floor(sqlite3_value_double(v)));
            break;
        default:
            sqlite3_result_error(ctx, "Data type mismatch in INT", -1);
            break;
    }
}

// EXACT_TOTAL(x): TOTAL with the exact sum rounded once (ExactSum), so that a sum does not depend
// on the order in which the plan visits the rows. NULL is skipped; no row gives 0.0.
void ExactTotalStep(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_NULL) return;
    auto** sum = static_cast<ExactSum**>(sqlite3_aggregate_context(ctx, sizeof(ExactSum*)));
    if (!sum) return sqlite3_result_error_nomem(ctx);
    if (!*sum) *sum = new (std::nothrow) ExactSum;
    if (!*sum) return sqlite3_result_error_nomem(ctx);
    (*sum)->Add(sqlite3_value_double(argv[0]));
}

void ExactTotalFinal(sqlite3_context* ctx) {
    auto** sum = static_cast<ExactSum**>(sqlite3_aggregate_context(ctx, 0));
    sqlite3_result_double(ctx, sum && *sum ? (*sum)->Value() : 0.0);
    if (sum) delete *sum;
}

// OUTSIDE(bound, v1, ...): 1 when a value is text or a blob, or a number outside -bound..bound;
// else 0 (NULL passes). One call in place of a comparison pair per column, for scans that look
// for values a reader would refuse.
void Outside(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 1) return sqlite3_result_error(ctx, "OUTSIDE needs a bound", -1);
    const double bound = sqlite3_value_double(argv[0]);
    for (int i = 1; i < argc; ++i) {
        switch (sqlite3_value_type(argv[i])) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER: {
                const double v = double(sqlite3_value_int64(argv[i]));
                if (v < -bound || v > bound) return sqlite3_result_int(ctx, 1);
                break;
            }
            case SQLITE_FLOAT: {
                const double v = sqlite3_value_double(argv[i]);
                if (!(v >= -bound && v <= bound)) return sqlite3_result_int(ctx, 1);
                break;
            }
            default:
                return sqlite3_result_int(ctx, 1);
        }
    }
    sqlite3_result_int(ctx, 0);
}

// Functions that our SQL uses and SQLite lacks (IIF needs none: SQLite's built-in iif
// already treats a NULL condition as false), EXACT_TOTAL and OUTSIDE.
void RegisterFunctions(sqlite3* db) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    if (sqlite3_create_function_v2(db, "INT", 1, flags, nullptr, JetInt, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw detail::LastError(db);
    if (sqlite3_create_function_v2(db, "OUTSIDE", -1, flags, nullptr, Outside, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw detail::LastError(db);
    if (sqlite3_create_function_v2(db, "EXACT_TOTAL", 1, flags, nullptr, nullptr, ExactTotalStep, ExactTotalFinal,
                                   nullptr) != SQLITE_OK)
        throw detail::LastError(db);
}

// Before anything reads the schema: a file's own schema is not trusted to run functions with
// side effects, and SQL cannot corrupt the file on purpose (writable_schema, journal_mode=OFF,
// writes to sqlite_dbpage). False when SQLite refused.
bool Guard(sqlite3* db) {
    return sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr) == SQLITE_OK &&
           sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr) == SQLITE_OK;
}

// Before the first connection: SQLite keeps no count of the memory it takes (nobody asks for it),
// which would take a global lock at every allocation.
void ConfigureSqlite() {
    static const bool configured = [] {
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);  // refused once SQLite has started: harmless
        return true;
    }();
    (void)configured;
}

}  // namespace

// Copies the WAL into the database file on a worker thread. Started from a commit (the WAL
// hook); a start while one runs is dropped, since the running one goes on to the end of the WAL
// as it finds it and the next large commit starts another.
class Connection::Checkpointer {
public:
    explicit Checkpointer(QByteArray file) : file_(std::move(file)) {}
    ~Checkpointer() { Wait(); }
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    static int OnCommit(void* self, sqlite3*, const char* name, int pages) {
        if (pages >= kCheckpointPages && std::strcmp(name, "main") == 0) static_cast<Checkpointer*>(self)->Start();
        return SQLITE_OK;
    }

    // True when a run had begun since the last wait.
    bool Wait() {
        if (!thread_.joinable()) return false;
        thread_.join();
        return true;
    }

private:
    void Start() {
        if (running_.load(std::memory_order_acquire)) return;
        Wait();  // the last one has ended
        running_.store(true, std::memory_order_release);
        try {
            thread_ = std::thread([this] {
                Run();
                running_.store(false, std::memory_order_release);
            });
        } catch (const std::system_error&) {
            running_.store(false, std::memory_order_release);  // the next commit tries again; Close folds anyway
        }
    }

    // Failures are left alone: the WAL keeps every page, and Close folds it.
    void Run() const {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file_.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) ==
                SQLITE_OK &&
            Guard(db) &&
            // A first read takes the new connection into the WAL.
            sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK)
            sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        sqlite3_close(db);
    }

    const QByteArray file_;
    std::thread thread_;
    std::atomic<bool> running_{false};
};

Connection::Connection() = default;

Connection::~Connection() {
    try {
        Close();
    } catch (const DbError&) {
        // the handle is released in any case; nobody is left to tell
    }
    for (Query* q : queries_) q->detached_ = true;
}

void Connection::Open(const QString& path, const QString& /*password: SQLite has none*/) {
    Close();
    if (path.isEmpty()) detail::Fail(QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN)), SQLITE_CANTOPEN);
    // SQLite would take a zero-byte file for an empty database and write one into it; it is
    // no database (a WAL database has its header in the main file before any page is logged).
    const QFileInfo info(path);
    if (info.isFile() && info.size() == 0 && QFileInfo(path + QStringLiteral("-wal")).size() == 0)
        detail::Fail(QString::fromUtf8(sqlite3_errstr(SQLITE_NOTADB)), SQLITE_NOTADB);
    // An absolute path is never taken for a URI ("file:...") or for ":memory:".
    const QByteArray file = info.absoluteFilePath().toUtf8();
    ConfigureSqlite();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    try {
        if (rc != SQLITE_OK) throw detail::LastError(db);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_handler(db, detail::WaitForLock, nullptr);
        if (!Guard(db)) throw detail::LastError(db);
        // The first read of the schema tells a file that is no SQLite database.
        Exec(db, "SELECT count(*) FROM sqlite_master");
        // SQLite falls back to read-only for a write-protected file; we need to write.
        if (sqlite3_db_readonly(db, "main") != 0)
            detail::Fail(QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY)), SQLITE_READONLY);
        Exec(db, "PRAGMA journal_mode=WAL");
        Exec(db, "PRAGMA synchronous=NORMAL");
        Exec(db, "PRAGMA foreign_keys=OFF");
        // Sorts and materialised subqueries of large statements stay in memory instead of
        // spilling to temporary files.
        Exec(db, "PRAGMA temp_store=MEMORY");
        // The pages of a large bid (one of 100,000 bill rows takes about 16 MB) stay in memory
        // from one statement to the next instead of being read from the file again: up to 64 MB.
        Exec(db, "PRAGMA cache_size=-65536");
        RegisterFunctions(db);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    checkpointer_ = std::make_unique<Checkpointer>(file);
    sqlite3_wal_hook(db, &Checkpointer::OnCommit, checkpointer_.get());  // in place of SQLite's own
    db_ = db;
    path_ = path;
    ++opened_;
}

Connection::WriteMark Connection::Writes() const {
    RequireOpen();
    return {opened_, sqlite3_total_changes64(db_), PragmaText(db_, "PRAGMA data_version").toLongLong()};
}

void Connection::Close() {
    if (!db_) return;
    for (Query* q : queries_) {
        q->Close();
        q->Finalize();
    }
    sqlite3* db = db_;
    db_ = nullptr;
    path_.clear();
    // Nothing but this connection may have the file open when it leaves WAL mode.
    sqlite3_wal_hook(db, nullptr, nullptr);
    checkpointer_.reset();

    // Fold the WAL back into the database file and leave WAL mode, so that the file stands
    // alone (it is packed into the bid archive next). Failing that, the WAL still holds
    // committed work: the caller must know before it packs.
    bool folded = false;
    DbError failure("");
    try {
        if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
        // The checkpoint answers busy = 1 while another connection still reads the WAL.
        if (PragmaText(db, "PRAGMA wal_checkpoint(TRUNCATE)") == QLatin1String("0"))
            folded =
                PragmaText(db, "PRAGMA journal_mode=DELETE").compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0;
        if (!folded) failure = DbError(sqlite3_errstr(SQLITE_BUSY), SQLITE_BUSY);
    } catch (const DbError& e) {
        failure = e;
    }
    sqlite3_close_v2(db);
    if (!folded) throw failure;
}

bool Connection::WaitForCheckpoint() { return checkpointer_ && checkpointer_->Wait(); }

bool Connection::Connected() const { return db_ != nullptr; }

QString Connection::Path() const { return path_; }

void Connection::RequireOpen() const {
    if (!db_) detail::Fail(QStringLiteral("The database is not open"), SQLITE_MISUSE);
}

void Connection::BeginTrans() {
    RequireOpen();
    if (InTransaction()) detail::Fail(QStringLiteral("A transaction is already open"), SQLITE_MISUSE);
    Exec(db_, "BEGIN IMMEDIATE", this);
}

void Connection::CommitTrans() {
    if (!InTransaction()) detail::Fail(QStringLiteral("No transaction is open"), SQLITE_MISUSE);
    Exec(db_, "COMMIT", this);
}

void Connection::RollbackTrans() {
    if (!InTransaction()) return;
    Exec(db_, "ROLLBACK", this);
}

bool Connection::InTransaction() const { return db_ && !sqlite3_get_autocommit(db_); }

void Connection::ExecScript(const QString& sql) {
    RequireOpen();
    Exec(db_, sql.toUtf8().constData(), this);
}

sqlite3* Connection::Handle() const { return db_; }

void CreateDatabaseFile(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || info.exists() || info.isSymLink())
        detail::Fail(QStringLiteral("The file already exists: %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        detail::Fail(QStringLiteral("Cannot create %1: %2").arg(path, file.errorString()));
    file.close();

    sqlite3* db = nullptr;
    const QByteArray name = info.absoluteFilePath().toUtf8();
    int rc = sqlite3_open_v2(name.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A first write gives the file its header, so that every SQLite reader knows it.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "CREATE TABLE tv_init(x); DROP TABLE tv_init;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        DbError error = detail::LastError(db);
        sqlite3_close(db);
        QFile::remove(path);
        throw error;
    }
    if (sqlite3_close(db) != SQLITE_OK) {
        QFile::remove(path);
        detail::Fail(QStringLiteral("Cannot close %1").arg(path));
    }
}

}  // namespace tv::db

namespace tv::db {

DbFailure DbError::failure() const {
    switch (code_ & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return DbFailure::Busy;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return DbFailure::ReadOnly;
        case SQLITE_FULL:
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            return DbFailure::Io;
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return DbFailure::Corrupt;
        case SQLITE_CONSTRAINT:
            return DbFailure::Constraint;
        case SQLITE_NOMEM:
            return DbFailure::NoMemory;
        case SQLITE_MISUSE:
            return DbFailure::Misuse;
        default:
            return DbFailure::Other;
    }
}

}  // namespace tv::db
