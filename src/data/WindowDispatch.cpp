#include "data/WindowDispatch.h"

#include "data/u_BidInfo.h"

BidSelector BidSelectorOf(const TBid_Info& info) {
    double fileVer = 0;
    if (!FileVerValue(info.FileVer, &fileVer)) fileVer = 0;
    return BidSelector{info.BidKind, fileVer, info.CostAccountType};
}

bool IsPlainBid(const QString& bidKind) {
    return bidKind == QLatin1String("0") || bidKind == QLatin1String("A0");
}

QString BillWindowClass(const BidSelector& bid) {
    if (IsPlainBid(bid.bidKind)) return QStringLiteral("Tfrm_Bid");
    if (bid.fileVer < 3) return QStringLiteral("Tfrm_Bid_Est_Ver2");
    if (bid.fileVer < 5) return QStringLiteral("Tfrm_Bid_Est");
    if (bid.fileVer == 5) return QStringLiteral("Tfrm_Bid_Est_Ver5");
    return QStringLiteral("Tfrm_Bid_Est_Ver6");
}

QString CostAccountWindowClass(const BidSelector& bid) {
    if (IsPlainBid(bid.bidKind)) {
        if (bid.fileVer >= 6.5) return QStringLiteral("Tfrm_CostAccount_2012");
        if (bid.costAccountType == QLatin1String("1")) return QStringLiteral("Tfrm_CostAccount");
        return QStringLiteral("Tfrm_CostAccount_Total");
    }
    if (bid.fileVer < 4) return QStringLiteral("Tfrm_CostAccount_Est2");
    if (bid.fileVer == 4) return QStringLiteral("Tfrm_CostAccount_Est");
    if (bid.fileVer == 5) return QStringLiteral("Tfrm_CostAccount_Est_Ver5");
    return QStringLiteral("Tfrm_CostAccount_Est_Ver6");
}

QString BidTotalWindowClass(const BidSelector& bid) {
    return IsPlainBid(bid.bidKind) ? QStringLiteral("Tfrm_BidTotal") : QStringLiteral("Tfrm_BidTotal_Est");
}

QString EstimateCostWindowClass(const BidSelector& bid) {
    return bid.fileVer >= 5 ? QStringLiteral("Tfrm_EstimateCost_Ver5") : QStringLiteral("Tfrm_EstimateCost");
}

QString MergeWindowClass(const BidSelector& bid) {
    if (bid.fileVer < 5) return QStringLiteral("Tfrm_MergeBid");
    if (bid.fileVer == 5) return QStringLiteral("Tfrm_MergeBid_Ver5");
    return QStringLiteral("Tfrm_MergeBid_Ver6");
}

// The editor follows the assessed bill window: Tfrm_Bid_Est has the first generation, the
// windows of format 5 and later the second; plain bids and formats below 3 have none.
QString ReasonPaperWindowClass(const BidSelector& bid) {
    if (IsPlainBid(bid.bidKind) || bid.fileVer < 3) return {};
    return bid.fileVer < 5 ? QStringLiteral("Tfrm_ReasonPaper") : QStringLiteral("Tfrm_ReasonPaper_Ver5");
}

QString ProofTemplateName(const BidSelector& bid) {
    if (IsPlainBid(bid.bidKind) || bid.fileVer < 3) return {};
    return bid.fileVer < 5 ? QStringLiteral("Template") : QStringLiteral("Template_Ver5");
}

QString WindowClassFor(WindowFamily family, const BidSelector& bid) {
    switch (family) {
        case WindowFamily::Bill: return BillWindowClass(bid);
        case WindowFamily::CostAccount: return CostAccountWindowClass(bid);
        case WindowFamily::BidTotal: return BidTotalWindowClass(bid);
        case WindowFamily::EstimateCost: return EstimateCostWindowClass(bid);
        case WindowFamily::Merge: return MergeWindowClass(bid);
        case WindowFamily::ReasonPaper: return ReasonPaperWindowClass(bid);
        case WindowFamily::ProofTemplate: return ProofTemplateName(bid);
    }
    return {};
}

const QStringList& DocumentWindowClasses() {
    static const QStringList names{
        "Tfrm_Bid",           "Tfrm_Bid_Est",           "Tfrm_Bid_Est_Ver2",         "Tfrm_Bid_Est_Ver5",
        "Tfrm_Bid_Est_Ver6",  "Tfrm_CostAccount",       "Tfrm_CostAccount_Total",    "Tfrm_CostAccount_Est",
        "Tfrm_CostAccount_Est2", "Tfrm_CostAccount_Est_Ver5", "Tfrm_CostAccount_Est_Ver6",
        "Tfrm_CostAccount_2012", "Tfrm_BidTotal",       "Tfrm_BidTotal_Est",         "Tfrm_AlterBid",
        "Tfrm_IncidentalBid"};
    return names;
}

const QStringList& ModalWindowClasses() {
    static const QStringList names{"Tfrm_MergeBid",     "Tfrm_MergeBid_Ver5", "Tfrm_MergeBid_Ver6",
                                   "Tfrm_EstimateCost", "Tfrm_EstimateCost_Ver5", "Tfrm_BidInfo",
                                   "Tfrm_ACode"};
    return names;
}
