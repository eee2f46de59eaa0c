/*
 * Reads the single Bid_Info row of the connected bid into a TBid_Info and supplies the helpers
 * used to read it. LoadBidInfo runs one query that pairs Bid_Info with a derived alternative-bid
 * flag. It copies each column as text, parses the close date with ReadDate, and then sets ConDay,
 * CostAccountType and BidKind from the format version and from which columns exist. A missing row
 * or a version that is not a number is raised as BidInfoError through Damaged. ProofBelongsToBid
 * compares a proof database's identity with the loaded values.
 */
#include "data/BidInfo.h"

#include "data/u_dm_Main.h"
#include "platform/db/Query.h"

#include <cmath>

TBid_Info::TBid_Info() : BidCloseDate(QDateTime::currentDateTime()), CostAccountType(QStringLiteral("1")) {}

// Because of toUpper, "y" counts as "Y"; anything else, including empty, is false.
bool TBid_Info::IsAlterBid() const { return AlterYN.toUpper() == QLatin1String("Y"); }

bool TBid_Info::IsIncidentalBid() const { return IncidentYN.toUpper() == QLatin1String("A"); }

QDateTime DayZero() { return QDateTime(QDate(1899, 12, 30), QTime(0, 0)); }

// Blanks are trimmed first, so " 5 " reads as 5 and "7.0" as 7; infinity and NaN count as no
// number, and `value` is left untouched on false.
bool FileVerValue(const QString& fileVer, double* value) {
    bool ok = false;
    const double v = fileVer.trimmed().toDouble(&ok);  // C locale
    if (!ok || !std::isfinite(v)) return false;
    if (value) *value = v;
    return true;
}

namespace {

// Bid_Info with the alternative-bid flag: "Y" when a part is open to an alternative bid
// (BP_AlterYN compares without regard to case) or an alternative item exists.
const QString kBidInfoSql = QStringLiteral(
    "SELECT a.*, b.qz_AlterYN FROM Bid_Info a, "
    "(SELECT IIF(COUNT(*)=0,'N','Y') AS qz_AlterYN FROM "
    "(SELECT BP_CD FROM BID_PART WHERE BP_AlterYN='Y' "
    "UNION ALL SELECT AM_CD FROM ALTERNATIVE_MASTER)) b");

// Dates are stored as ISO text; an empty column is day zero.
QDateTime ReadDate(const tv::db::Field& field) {
    // A NULL column and an empty text both give DayZero, so callers never receive an invalid date
    // from an empty column.
    if (field.IsNull()) return DayZero();
    const QVariant v = field.Value();
    // A value the driver already hands back typed as a date-time is used without parsing.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QString text = field.AsString().trimmed();
    if (text.isEmpty()) return DayZero();
    // The formats are tried in order and the first valid parse wins; a text holding only a date
    // matches the last format and reads at midnight.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
        if (dt.isValid()) return dt;
    }
    // Last resort: Qt's ISO parse, which also takes a "T" separator; a text that no format accepts
    // becomes DayZero.
    const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
    return iso.isValid() ? iso : DayZero();
}

// A bid whose basic information cannot be read is damaged.
tv::data::BidInfoError Damaged(const QString& fault) {
    // "\r" puts the specific fault on the line after the general message.
    return tv::data::BidInfoError(QStringLiteral("입찰 자료가 손상되어 처리하지 못했습니다.\r") + fault);
}

}  // namespace

void LoadBidInfo(TBid_Info& info, Tdm_Main& dm, const QString& workFile) {
    // Without a connection `info` is left exactly as it was.
    if (!dm.ADOConn.Connected()) return;
    tv::db::Query& q = dm.ADOQry_Main;
    q.Close();
    q.SetSQL(kBidInfoSql);
    q.Open();
    // Only the first row is read, so Eof right after opening means Bid_Info is empty.
    if (q.Eof()) throw Damaged(QStringLiteral("입찰 정보(Bid_Info)에 자료가 없습니다."));

    auto text = [&q](const char* name) { return q.FieldByName(QLatin1String(name)).AsString(); };
    info.FileVer = text("BI_FileVer");
    info.ConstCd = text("BI_ConstCd");
    info.BidNotiCd = text("BI_BidNotiCd");
    info.EmCd = text("BI_EmCd");
    info.BidName = text("BI_BidName");
    info.InputType = text("BI_InputType");
    info.BidCloseDate = ReadDate(q.FieldByName(QStringLiteral("BI_BidCloseDate")));
    info.AlterYN = text("qz_AlterYN");
    info.IncidentYN = text("BI_IncidentYN");
    info.OrderOrg = text("BI_OrderOrg");
    info.MainDept = text("BI_MainDept");
    info.ChgrName = text("BI_ChgrName");
    info.ChgrTel = text("BI_ChgrTel");
    info.DemName = text("BI_DemName");
    info.DemDept = text("BI_DemDept");
    info.DemChgrName = text("BI_DemChgrName");
    info.DemChgrTel = text("BI_DemChgrTel");
    info.CoName = text("BI_CoName");
    info.CoAddress = text("BI_CoAddress");
    info.CoRegNo = text("BI_CoRegNo");
    info.CoChiefName = text("BI_CoChiefName");
    info.Memo = text("BI_Memo");
    info.WorkFile = workFile;
    info.MainBP_Cd = text("BI_MainBP_Cd");

    // Parsed here, after the texts are copied, so FileVer already holds the raw text when the
    // exception is thrown.
    double fileVer = 0;
    if (!FileVerValue(info.FileVer, &fileVer))
        throw Damaged(QStringLiteral("입찰 정보의 파일 버전(BI_FileVer)이 숫자가 아닙니다: ") + info.FileVer);
    // Below format 5 ConDay keeps what it held (0 in a new object, else the last bid's).
    if (tv::db::RoundCurrency(fileVer) >= 5) info.ConDay = q.FieldByName(QStringLiteral("BI_ConDay")).AsCurrency();

    // Three cases: the file has the columns and both are read; otherwise a MainBP_Cd other than
    // "0" gives "2"/"1", and "0" gives "1"/"0".
    if (q.HasField(QStringLiteral("BI_CostAccountType"))) {
        info.CostAccountType = text("BI_CostAccountType");
        info.BidKind = text("BI_BidKind");  // throws when the file lacks it
    } else if (info.MainBP_Cd != QLatin1String("0")) {
        info.CostAccountType = QStringLiteral("2");
        info.BidKind = QStringLiteral("1");
    } else {
        info.CostAccountType = QStringLiteral("1");
        info.BidKind = QStringLiteral("0");
    }
}

bool ProofBelongsToBid(const QString& constCd, const QString& emCd, const TBid_Info& bid) {
    // The construction code must match as exact, case-sensitive text.
    if (constCd != bid.ConstCd) return false;
    bool okFile = false, okBid = false;
    // Trimmed integers compare by value, so "03" matches "3"; if either side is not an integer,
    // the untrimmed texts must be equal.
    const qint64 fileEm = emCd.trimmed().toLongLong(&okFile);
    const qint64 bidEm = bid.EmCd.trimmed().toLongLong(&okBid);
    if (okFile && okBid) return fileEm == bidEm;
    return emCd == bid.EmCd;
}
