// The window tables of the families, each from the family's own variants: the one place where
// the dispatch meets the families.
#include "data/WindowDispatch.h"
#include "data/bill/BillMerge.h"
#include "data/bill/BillVariant.h"
#include "data/costaccount/BidTotalVariant.h"
#include "data/costaccount/CostAccountVariant.h"
#include "data/costaccount/EstimateCost.h"

namespace {

// One row per bill variant, naming the window or resource of that variant's field; a variant
// without one answers "none" for the bids it serves.
WindowTable FromBillVariants(QString (*name)(const tv::bill::BillVariant&)) {
    // Rows keep the bill variants' order and rules, so a bid picks the same variant here as in the
    // Bill table; only the answered name differs.
    WindowTable table;
    for (const tv::bill::BillVariant& v : tv::bill::BillVariants()) table.push_back({v.serves, name(v)});
    return table;
}

// A single row with a default BidRule (any kind, no version bound or exact value, empty
// cost-account type) serves every bid.
WindowTable OneWindow(const char* className) { return {{{}, QLatin1String(className)}}; }

WindowTable BuildTable(WindowFamily family) {
    switch (family) {
        case WindowFamily::Bill:
            return WindowTableOfVariants(tv::bill::BillVariants());
        case WindowFamily::CostAccount:
            return WindowTableOfVariants(tv::costaccount::CostAccountVariants());
        case WindowFamily::BidTotal:
            return WindowTableOfVariants(tv::costaccount::BidTotalVariants());
        case WindowFamily::EstimateCost:
            return WindowTableOfVariants(tv::costaccount::EstimateCostVariants());
        case WindowFamily::Merge:
            return WindowTableOfVariants(tv::bill::MergeGenerations());
        case WindowFamily::ReasonPaper:
            return FromBillVariants([](const tv::bill::BillVariant& v) {
                // A variant without a reason-paper editor still gets its row, with an empty name,
                // so ChooseWindow answers empty for its bids instead of reaching a later row.
                return v.proof.reason ? QString::fromLatin1(v.proof.reason->editorForm) : QString();
            });
        case WindowFamily::ProofTemplate:
            return FromBillVariants([](const tv::bill::BillVariant& v) { return v.proof.templateName; });
        case WindowFamily::AlterBid:
            return OneWindow("Tfrm_AlterBid");
        case WindowFamily::IncidentalBid:
            return OneWindow("Tfrm_IncidentalBid");
        case WindowFamily::BidInfo:
            return OneWindow("Tfrm_BidInfo");
        case WindowFamily::ACode:
            return OneWindow("Tfrm_ACode");
    }
    // Reached only for a value outside the enumerators; the empty table makes ChooseWindow answer
    // empty.
    return {};
}

// ReasonPaper and ProofTemplate are in neither this list nor the modal one, so their names never
// appear in the class lists.
constexpr WindowFamily kDocumentFamilies[] = {WindowFamily::Bill, WindowFamily::CostAccount, WindowFamily::BidTotal,
                                              WindowFamily::AlterBid, WindowFamily::IncidentalBid};
constexpr WindowFamily kModalFamilies[] = {WindowFamily::Merge, WindowFamily::EstimateCost, WindowFamily::BidInfo,
                                           WindowFamily::ACode};

template <size_t N>
QStringList ClassesOf(const WindowFamily (&families)[N]) {
    QStringList names;
    // Families in list order, then rows in table order; empty names are skipped and a repeated
    // name is kept once, at its first place.
    for (WindowFamily family : families)
        for (const WindowRow& row : WindowTableOf(family))
            if (!row.className.isEmpty() && !names.contains(row.className)) names.append(row.className);
    return names;
}

}  // namespace

const WindowTable& WindowTableOf(WindowFamily family) {
    // Built once, on the first call; entry f holds the table of enumerator f, which holds because
    // the enumerators run from 0 to ACode without gaps. Returned references stay valid for the
    // rest of the program.
    static const std::vector<WindowTable> tables = [] {
        std::vector<WindowTable> all;
        for (int f = 0; f <= int(WindowFamily::ACode); ++f) all.push_back(BuildTable(WindowFamily(f)));
        return all;
    }();
    return tables[size_t(family)];
}

QString WindowClassFor(WindowFamily family, const BidSelector& bid) { return ChooseWindow(WindowTableOf(family), bid); }

const QStringList& DocumentWindowClasses() {
    // Built on first call; this also builds every window table if WindowTableOf has not run yet.
    static const QStringList names = ClassesOf(kDocumentFamilies);
    return names;
}

const QStringList& ModalWindowClasses() {
    static const QStringList names = ClassesOf(kModalFamilies);
    return names;
}
