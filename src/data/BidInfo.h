#pragma once
// The open bid's notice and bidder values (held by OpenBid), filled from table Bid_Info.
#include "data/RuleError.h"

#include <QDateTime>
#include <QString>

class Tdm_Main;

namespace tv::data {

// Bid_Info holds no values the program can take: no row, or a format version that is no number.
class BidInfoError : public RuleError {
public:
    using RuleError::RuleError;
};

// Whether a bid of input type `inputType` (BI_InputType) has its material, labour and expense
// unit prices entered ("1"), its total unit price made from them.
inline bool SplitPriceInput(const QString& inputType) { return inputType == QLatin1String("1"); }

}  // namespace tv::data

class TBid_Info {
public:
    // All texts empty, BidCloseDate now, CostAccountType "1", ConDay 0.
    TBid_Info();

    QString FileVer;  // BI_FileVer as text; its readers compare it as a number
    QString ConstCd;
    QString BidNotiCd;
    QString EmCd;
    QString BidName;
    QString InputType;       // "1": material, labour and expense unit prices are entered
    QDateTime BidCloseDate;  // an empty column reads as day zero (DayZero())
    QString AlterYN;         // "Y" when a part is open to an alternative bid or an item exists
    QString IncidentYN;
    QString OrderOrg;
    QString MainDept;
    QString ChgrName;
    QString ChgrTel;
    QString DemName;
    QString DemDept;
    QString DemChgrName;
    QString DemChgrTel;
    QString CoName;
    QString CoAddress;
    QString CoRegNo;
    QString CoChiefName;
    QString Memo;
    QString WorkFile;  // path of the unpacked work database
    QString MainBP_Cd;
    QString CostAccountType;
    QString BidKind;
    long double ConDay = 0;  // read for format version 5 and later only

    bool IsAlterBid() const;       // AlterYN upper-cased is "Y"
    bool IsIncidentalBid() const;  // IncidentYN upper-cased is "A"
};

// What an empty date column reads as: the earliest date, 1899-12-30 00:00.
QDateTime DayZero();

// The format version text read as a number: the C-locale number the text holds (blanks
// around it allowed); false when it holds none.
bool FileVerValue(const QString& fileVer, double* value);

// Fills `info` from table Bid_Info of the bid database connected on dm.ADOConn, through
// dm.ADOQry_Main; `workFile` becomes WorkFile. Nothing happens when ADOConn is not connected.
// Errors pass to the caller: tv::data::BidInfoError for an empty Bid_Info or a BI_FileVer that
// is no number, tv::db::DbError for a database error or a file with BI_CostAccountType but
// without BI_BidKind.
void LoadBidInfo(TBid_Info& info, Tdm_Main& dm, const QString& workFile);

// Whether a proof database's identity row (ConstCD, EmCd of its Bid_BasicInfo) is the bid's:
// ConstCD equals ConstCd as text; EmCd equals EmCd as integers when both read as integers
// ("03" is 3), else as texts.
bool ProofBelongsToBid(const QString& constCd, const QString& emCd, const TBid_Info& bid);
