#include "data/reason/ProofDb.h"

#include "data/BidPasswords.h"
#include "data/OpenBid.h"
#include "data/RowChecks.h"
#include "data/SchemaCheck.h"
#include "data/reason/ReasonError.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/text/FailureWords.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tv::reason {

namespace {

using tv::db::Query;

// The copied columns; numbers pass as four-decimal fixed point, texts as texts.
struct CopyColumn {
    const char* name;
    bool number;
};

constexpr CopyColumn kReasonPaperColumns[] = {
    {"BR_No", true},       {"BP_Cd", true},       {"BD_DetailCd", true}, {"BR_EstimateGJ", false},
    {"BR_Title", false},   {"BR_Reason1", false}, {"BR_Reason2", false}, {"BR_Reason3", false},
    {"BR_Reason4", false}, {"BR_Reason5", false}, {"BR_Reason6", false},
};

constexpr CopyColumn kDanGaColumns[] = {
    {"BDG_No", true},    {"BR_No", true},     {"BDG_Detail", false}, {"BDG_MCost", true},
    {"BDG_LCost", true}, {"BDG_ECost", true}, {"BDG_TCost", true},
};

template <size_t N>
QString InsertSql(const char* table, const CopyColumn (&columns)[N]) {
    QStringList names, params;
    for (const CopyColumn& c : columns) {
        names << QLatin1String(c.name);
        params << QLatin1Char(':') + QLatin1String(c.name);
    }
    return QStringLiteral(" Insert into %1 (%2) Values (%3) ")
        .arg(QLatin1String(table), names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")));
}

// The fault of a row the copy refused, named by the keys the row has in the proof database: the
// copy's own key (`numbered`) is numbered anew, so the fault as worded names a code the file does
// not give that row.
QString ProofRowFault(const Query& from, const char* table, const char* numbered, const char* nameColumn,
                      const tv::data::RangeFault& e) {
    const QString fault = e.Fault();
    if (!numbered || e.Keys().isEmpty()) return fault;
    const QString name = from.FieldByName(QLatin1String(nameColumn)).AsString();
    const QStringList own{e.Keys().front(), from.FieldByName(QLatin1String(numbered)).AsString()};
    for (const QString& shown : {name, QString()}) {
        const QString copied = tv::data::RowNameText(QLatin1String(table), e.Keys(), shown);
        if (fault.startsWith(copied))
            return tv::data::RowNameText(QLatin1String(table), own, shown) + fault.mid(copied.size());
    }
    return fault;
}

// Inserts every row of `table` read through `from` into the same table through `to`, each under
// the range rule; a row it refuses is left out, and its fault answered, named by the row's keys
// in `from` (`numbered`: the key the copy numbers anew, named after the row's BR_No, and
// `nameColumn` the row's name).
template <size_t N>
QStringList CopyRows(Query& from, Query& to, const char* table, const CopyColumn (&columns)[N],
                     const char* numbered = nullptr, const char* nameColumn = nullptr) {
    from.SetSQL(QStringLiteral(" Select * from %1 ").arg(QLatin1String(table)));
    from.Open();
    to.SetSQL(InsertSql(table, columns));
    QStringList refused;
    for (; !from.Eof(); from.Next()) {
        for (const CopyColumn& c : columns) {
            const tv::db::Field f = from.FieldByName(QLatin1String(c.name));
            to.SetParam(QLatin1String(c.name), c.number ? QVariant(f.AsCurrency()) : QVariant(f.AsString()));
        }
        try {
            tv::data::RangeChecked(to, table, {from.FieldByName(QStringLiteral("BR_No")).AsInteger()});
        } catch (const tv::data::RangeFault& e) {
            refused << ProofRowFault(from, table, numbered, nameColumn, e);
        }
    }
    from.Close();
    return refused;
}

// The notice of the proof database's rows that the bid database did not take.
QString LeftOutText(const QStringList& faults) {
    constexpr int kShown = 10;
    QString text = QStringLiteral(
        "사유서 파일의 다음 행은 금액이 범위를 벗어나 입찰 파일로 옮기지 않았습니다. "
        "사유서 파일은 그대로 두었습니다. 사유서에서 금액을 고쳐 주십시오.");
    for (int k = 0; k < faults.size() && k < kShown; ++k) text += u'\r' + faults[k];
    if (faults.size() > kShown) text += u'\r' + QStringLiteral("외 %1행").arg(faults.size() - kShown);
    return text;
}

// The user's hourglass for one scope.
class BusyScope {
public:
    explicit BusyScope(const ProofUserHooks& user) : user_(user) {
        if (user_.busy) user_.busy(true);
    }
    ~BusyScope() {
        if (user_.busy) user_.busy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    const ProofUserHooks& user_;
};

void CloseQuietly(tv::db::Connection& conn) {
    try {
        conn.Close();
    } catch (const tv::db::DbError&) {
        // the handle is released in any case
    }
}

const char* const kCompanions[] = {"-wal", "-shm", "-journal"};

void RemoveDatabaseFile(const QString& path) {
    QFile::remove(path);
    for (const char* suffix : kCompanions) QFile::remove(path + QLatin1String(suffix));
}

const QString kRecreateLines =
    QStringLiteral("다시 파일을 생성하시겠습니까?") + u'\r' +
    QStringLiteral("(※사유서(pbd)파일은 bid파일과 같은 경로에 같은 파일명으로 존재하여야합니다. )") + u'\r' +
    QStringLiteral("(※파일을 새로생성 할 경우 기존의 증빙서류이미지는 모두 없어집니다.)") + u'\r' +
    QStringLiteral("(기존 파일은 지우지 않고 같은 폴더에 다른 이름으로 보관합니다.)");

// A failure that says nothing about the file's content: the file may open on another try.
bool Unavailable(const tv::db::DbError& e) {
    using tv::db::DbFailure;
    const DbFailure f = e.failure();
    return f == DbFailure::Busy || f == DbFailure::ReadOnly || f == DbFailure::Io || f == DbFailure::NoMemory;
}

enum class Opened { Proof, NotProof };

// Connects dm.ADOConn2 to the file and reads its first Bid_BasicInfo row. A file that does not
// open as a database, lacks the identity table or runs SQL of its own (a trigger, a view in
// place of a table) is no proof database; a busy, write-protected or unreadable file throws.
Opened OpenExisting(Tdm_Main& dm, const QString& path, QString* constCd, QString* emCd) {
    try {
        dm.ADOConn2.Open(path, tv::data::BidDatabasePassword());
        if (!tv::data::IsPlainProofSchema(dm.ADOConn2)) return Opened::NotProof;
        Query& q = dm.AdQry_Proof;
        q.SetSQL(QStringLiteral(" Select ConstCD, EmCd from Bid_BasicInfo "));
        q.Open();
        *constCd = q.FieldByName(QStringLiteral("ConstCD")).AsString();
        *emCd = q.FieldByName(QStringLiteral("EmCd")).AsString();
        q.Close();
        return Opened::Proof;
    } catch (const tv::db::DbError& e) {
        if (Unavailable(e)) throw;
        return Opened::NotProof;
    }
}

// The question after a file that could not be opened for a reason of its own state.
QString UnavailableText(const QString& path, const tv::db::DbError& e) {
    using tv::db::DbFailure;
    QString what;
    switch (e.failure()) {
        case DbFailure::Busy:
            what = QStringLiteral("다른 프로그램이 사용하고 있어 열 수 없습니다.");
            break;
        case DbFailure::ReadOnly:
            what = QStringLiteral("쓸 수 없어 열 수 없습니다. 파일과 폴더의 쓰기 권한을 확인하십시오.");
            break;
        case DbFailure::NoMemory:
            what = QStringLiteral("메모리가 부족하여 열 수 없습니다.");
            break;
        default:
            what = QStringLiteral("디스크에서 읽지 못해 열 수 없습니다. 디스크와 파일을 확인하십시오.");
            break;
    }
    tv::text::LogLibraryText(what, QString::fromUtf8(e.what()));
    return QStringLiteral("(") + path + QStringLiteral(") 사유서 파일을 ") + what + u'\r' +
           QStringLiteral("다시 시도하시겠습니까?");
}

// A free name beside `path` for keeping the file it replaces: "공사.pbd" as
// "공사.20261213-084200.pbd" (a counter follows the time when that name is taken).
QString KeptName(const QString& path) {
    const QFileInfo info(path);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1;; ++n) {
        const QString name = info.completeBaseName() + u'.' + stamp +
                             (n > 1 ? QStringLiteral("-%1").arg(n) : QString()) + u'.' + info.suffix();
        const QString kept = info.dir().filePath(name);
        bool free = !QFileInfo::exists(kept);
        for (const char* suffix : kCompanions) free = free && !QFileInfo::exists(kept + QLatin1String(suffix));
        if (free) return kept;
    }
}

// Moves the database at `from` and the companions SQLite keeps beside it to `to`; on a failure
// what was moved goes back.
bool MoveDatabaseFile(const QString& from, const QString& to) {
    if (!QFile::rename(from, to)) return false;
    QStringList moved;
    for (const char* suffix : kCompanions) {
        const QString side = from + QLatin1String(suffix);
        if (!QFileInfo::exists(side)) continue;
        if (!QFile::rename(side, to + QLatin1String(suffix))) {
            for (const QString& s : moved) QFile::rename(to + s, from + s);
            QFile::rename(to, from);
            return false;
        }
        moved << QLatin1String(suffix);
    }
    return true;
}

// BI_CoRegNo of the bid database into every identity row of the proof database.
void UpdateProofCoRegNo(Tdm_Main& dm) {
    Query& bid = dm.ADOQry_Main;
    bid.SetSQL(QStringLiteral(" Select BI_CoRegNo from Bid_Info "));
    bid.Open();
    const QString regNo = bid.FieldByName(QStringLiteral("BI_CoRegNo")).AsString();
    bid.Close();
    Query& proof = dm.AdQry_Proof;
    proof.SetSQL(QStringLiteral(" Update Bid_BasicInfo Set CoRegNo = :CoRegNo"));
    proof.SetParam(QStringLiteral("CoRegNo"), regNo);
    proof.ExecSQL();
}

int CountRows(Tdm_Main& dm, const QString& table) {
    Query& q = dm.ADOQry_Main;
    q.SetSQL(QStringLiteral(" Select Count(*) as Cnt from %1 ").arg(table));
    q.Open();
    const int n = int(q.FieldByName(QStringLiteral("Cnt")).AsInteger());
    q.Close();
    return n;
}

}  // namespace

QString ProofPathOf(const QString& bidFilePath) {
    if (bidFilePath.length() < 5) return {};
    return bidFilePath.left(bidFilePath.length() - 4) + QStringLiteral(".pbd");
}

bool CreateProofFile(Tdm_Main& dm, const TBid_Info& bid, const QString& templateName, const QString& path,
                     TemplateTarget target) {
    CloseQuietly(dm.ADOConn2);
    if (!WriteProofTemplate(templateName, path, nullptr, target)) return false;
    if (!dm.OpenProofDatabase(path)) {
        RemoveDatabaseFile(path);
        return false;
    }
    try {
        bool ok = false;
        const int emCd = bid.EmCd.trimmed().toInt(&ok);
        if (!ok) throw ReasonError(QStringLiteral("입찰 정보의 공사 구분(EmCd)이 숫자가 아닙니다."));
        tv::db::Transaction transaction(dm.ADOConn2);
        Query& proof = dm.AdQry_Proof;
        proof.SetSQL(
            QStringLiteral(" Insert into Bid_BasicInfo (ConstCD, EmCd, CoRegNo) Values (:ConstCD, :EmCd, :CoRegNo) "));
        proof.SetParam(QStringLiteral("ConstCD"), bid.ConstCd);
        proof.SetParam(QStringLiteral("EmCd"), emCd);
        proof.SetParam(QStringLiteral("CoRegNo"), bid.CoRegNo);
        proof.ExecSQL();
        // The bid's rows passed its opening: the range rule leaves none out.
        CopyRows(dm.ADOQry_Main, proof, "Bid_ReasonPaper", kReasonPaperColumns);
        CopyRows(dm.ADOQry_Main, proof, "Bid_DanGa", kDanGaColumns);
        transaction.Commit();
        return true;
    } catch (const std::exception&) {
        CloseQuietly(dm.ADOConn2);
        RemoveDatabaseFile(path);
        return false;
    }
}

QStringList RebuildBidCopies(Tdm_Main& dm) {
    tv::db::Transaction transaction(dm.ADOConn);
    Query& bid = dm.ADOQry_Main;
    bid.SetSQL(QStringLiteral(" Delete from Bid_ReasonPaper "));
    bid.ExecSQL();
    QStringList refused = CopyRows(dm.AdQry_Proof, bid, "Bid_ReasonPaper", kReasonPaperColumns);
    bid.SetSQL(QStringLiteral(" Delete from Bid_DanGa "));
    bid.ExecSQL();
    refused += CopyRows(dm.AdQry_Proof, bid, "Bid_DanGa", kDanGaColumns, "BDG_Cd", "BDG_Detail");
    transaction.Commit();
    return refused;
}

namespace {

ProofReady PrepareUnchecked(OpenBid& open, const QString& templateName, const ProofUserHooks& user) {
    Tdm_Main& dm = open.dm;
    const TBid_Info& bid = open.info;
    QString& proofFilePath = open.ProofFilePath;
    const QString path = ProofPathOf(open.BidFilePath());
    proofFilePath = path;

    auto ask = [&](const QString& text) { return user.ask && user.ask(text); };
    auto create = [&](TemplateTarget target) {
        const BusyScope busy(user);
        return CreateProofFile(dm, bid, templateName, path, target);
    };
    auto created = [&](bool ok) {
        if (ok) return ProofReady::Ready;
        if (user.warn) user.warn(QStringLiteral("사유서파일 생성시 오류가 발생하였습니다."));
        proofFilePath.clear();
        return ProofReady::Failed;
    };
    auto declined = [&] {
        proofFilePath.clear();
        CloseQuietly(dm.ADOConn2);
        return ProofReady::Declined;
    };
    // The file standing at `path` is kept under another name beside the new one.
    auto recreate = [&] {
        const QString kept = KeptName(path);
        if (!MoveDatabaseFile(path, kept)) return created(false);
        if (!create(TemplateTarget::NewFile)) {
            MoveDatabaseFile(kept, path);
            return created(false);
        }
        if (user.inform)
            user.inform(QStringLiteral("사유서 파일을 새로 만들었습니다. 기존 파일은 (") + kept +
                        QStringLiteral(") 이름으로 보관하였습니다."));
        return ProofReady::Ready;
    };

    if (path.isEmpty()) return created(false);

    if (QFileInfo::exists(path)) {
        QString constCd, emCd;
        Opened opened;
        for (;;) {
            try {
                opened = OpenExisting(dm, path, &constCd, &emCd);
                if (opened == Opened::Proof && ProofBelongsToBid(constCd, emCd, bid)) {
                    const BusyScope busy(user);
                    UpdateProofCoRegNo(dm);
                }
                break;
            } catch (const tv::db::DbError& e) {
                if (!Unavailable(e)) throw;
                // Busy, write-protected or unreadable: the file is left alone, whatever it holds.
                CloseQuietly(dm.ADOConn2);
                if (!ask(UnavailableText(path, e))) return declined();
            }
        }
        if (opened == Opened::NotProof) {
            CloseQuietly(dm.ADOConn2);
            if (!ask(QStringLiteral("(") + path +
                     QStringLiteral(") 경로는 사유서 파일형식에 맞지않아 열 수 없습니다. ") + u'\r' + kRecreateLines))
                return declined();
            return recreate();
        }
        if (ProofBelongsToBid(constCd, emCd, bid)) {
            QStringList refused;
            {
                const BusyScope busy(user);
                refused = RebuildBidCopies(dm);
            }
            if (!refused.isEmpty() && user.warn) user.warn(LeftOutText(refused));
            return ProofReady::Ready;
        }
        // Another bid's file: it is left as it is unless the user agrees to replace it.
        CloseQuietly(dm.ADOConn2);
        if (!ask(QStringLiteral("(") + path + QStringLiteral(") 경로에 있는 파일은 현재공사의 사유서파일이 아닙니다.") +
                 u'\r' + kRecreateLines))
            return declined();
        return recreate();
    }

    if (CountRows(dm, QStringLiteral("Bid_ReasonPaper")) != 0 || CountRows(dm, QStringLiteral("Bid_DanGa")) != 0) {
        if (!ask(QStringLiteral("기존에 사유서 데이타가 있는데 사유서 파일이 없습니다.") + u'\r' +
                 QStringLiteral("사유서 파일을 다시 생성하시겠습니까?") + u'\r' +
                 QStringLiteral("(※사유서(pbd)파일은 bid파일과 같은 경로에 같은 파일명으로 존재하여야합니다. )") +
                 u'\r' + QStringLiteral("(※파일을 새로생성 할 경우 기존의 증빙서류이미지는 모두 없어집니다.)")))
            return declined();
    }
    return created(create(TemplateTarget::NewFile));
}

}  // namespace

ProofReady PrepareProofDatabase(OpenBid& bid, const QString& templateName, const ProofUserHooks& user) {
    if (!bid.ProofFilePath.isEmpty()) return ProofReady::Ready;
    try {
        return PrepareUnchecked(bid, templateName, user);
    } catch (...) {
        // A database error of the bid side: nothing stays half-ready, the next use starts over.
        bid.ProofFilePath.clear();
        CloseQuietly(bid.dm.ADOConn2);
        throw;
    }
}

}  // namespace tv::reason
