/*
 * Builds the selector of a loaded bid and matches it against a window table's rows in order,
 * answering the class name of the first row that serves it.
 */
#include "data/WindowDispatch.h"

#include "data/BidInfo.h"

BidSelector BidSelectorOf(const TBid_Info& info) {
    double fileVer = 0;
    // Whatever FileVerValue leaves in fileVer on failure is replaced by 0, so such a bid falls
    // below any positive fromVer.
    if (!FileVerValue(info.FileVer, &fileVer)) fileVer = 0;
    return BidSelector{info.BidKind, fileVer, info.CostAccountType};
}

bool IsPlainBid(const QString& bidKind) { return bidKind == QLatin1String("0") || bidKind == QLatin1String("A0"); }

bool BidRule::Serves(const BidSelector& bid) const {
    // Any passes every bid; Plain passes only "0" and "A0", Assessed only the other kinds.
    if (kind != BidKindRule::Any && (kind == BidKindRule::Plain) != IsPlainBid(bid.bidKind)) return false;
    // Written as the tests they stand for, so that a FileVer that is not a number meets none.
    if (exactVer && !(bid.fileVer == *exactVer)) return false;
    if (fromVer && !(bid.fileVer >= *fromVer)) return false;
    if (belowVer && !(bid.fileVer < *belowVer)) return false;
    return costAccountType.isEmpty() || bid.costAccountType == costAccountType;
}

QString ChooseWindow(const WindowTable& table, const BidSelector& bid) {
    for (const WindowRow& row : table)
        if (row.serves.Serves(bid)) return row.className;
    return {};
}
