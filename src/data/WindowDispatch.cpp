#include "data/WindowDispatch.h"

#include "data/bill/BillVariant.h"
#include "data/bill/BillMerge.h"
#include "data/costaccount/BidTotalVariant.h"
#include "data/costaccount/EstimateCost.h"
#include "data/BidInfo.h"

BidSelector BidSelectorOf(const TBid_Info& info) {
    double fileVer = 0;
    if (!FileVerValue(info.FileVer, &fileVer)) fileVer = 0;
    return BidSelector{info.BidKind, fileVer, info.CostAccountType};
}

bool IsPlainBid(const QString& bidKind) {
    return bidKind == QLatin1String("0") || bidKind == QLatin1String("A0");
}

bool BidRule::Serves(const BidSelector& bid) const {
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

namespace {

using enum BidKindRule;

// One row per bill variant, naming the window or resource of that variant's field; a variant
// without one answers "none" for the bids it serves.
WindowTable FromBillVariants(QString (*name)(const tv::bill::BillVariant&)) {
    WindowTable table;
    for (const tv::bill::BillVariant& v : tv::bill::BillVariants()) table.push_back({v.serves, name(v)});
    return table;
}

WindowTable MergeTable() {
    WindowTable table;
    for (const tv::bill::MergeGeneration& g : tv::bill::MergeGenerations()) table.push_back({g.serves, g.className});
    return table;
}

WindowTable OneWindow(const char* className) { return {{{}, QLatin1String(className)}}; }

// clang-format off
WindowTable CostAccountTable() {
    return {
        {{.kind = Plain, .fromVer = 6.5},           "Tfrm_CostAccount_2012"},
        {{.kind = Plain, .costAccountType = "1"},   "Tfrm_CostAccount"},
        {{.kind = Plain},                           "Tfrm_CostAccount_Total"},
        {{.kind = Assessed, .belowVer = 4},         "Tfrm_CostAccount_Est2"},
        {{.kind = Assessed, .exactVer = 4},         "Tfrm_CostAccount_Est"},
        {{.kind = Assessed, .exactVer = 5},         "Tfrm_CostAccount_Est_Ver5"},
        {{.kind = Assessed},                        "Tfrm_CostAccount_Est_Ver6"},
    };
}

WindowTable BidTotalTable() {
    WindowTable table;
    for (const tv::costaccount::BidTotalVariant& v : tv::costaccount::BidTotalVariants())
        table.push_back({v.serves, v.className});
    return table;
}

WindowTable EstimateCostTable() {
    WindowTable table;
    for (const tv::costaccount::EstimateCostVariant& v : tv::costaccount::EstimateCostVariants())
        table.push_back({v.serves, v.className});
    return table;
}
// clang-format on

WindowTable BuildTable(WindowFamily family) {
    switch (family) {
        case WindowFamily::Bill: return FromBillVariants([](const tv::bill::BillVariant& v) { return v.className; });
        case WindowFamily::CostAccount: return CostAccountTable();
        case WindowFamily::BidTotal: return BidTotalTable();
        case WindowFamily::EstimateCost: return EstimateCostTable();
        case WindowFamily::Merge: return MergeTable();
        case WindowFamily::ReasonPaper:
            return FromBillVariants([](const tv::bill::BillVariant& v) { return v.proof.editorClass; });
        case WindowFamily::ProofTemplate:
            return FromBillVariants([](const tv::bill::BillVariant& v) { return v.proof.templateName; });
        case WindowFamily::AlterBid: return OneWindow("Tfrm_AlterBid");
        case WindowFamily::IncidentalBid: return OneWindow("Tfrm_IncidentalBid");
        case WindowFamily::BidInfo: return OneWindow("Tfrm_BidInfo");
        case WindowFamily::ACode: return OneWindow("Tfrm_ACode");
    }
    return {};
}

constexpr WindowFamily kDocumentFamilies[] = {WindowFamily::Bill, WindowFamily::CostAccount, WindowFamily::BidTotal,
                                              WindowFamily::AlterBid, WindowFamily::IncidentalBid};
constexpr WindowFamily kModalFamilies[] = {WindowFamily::Merge, WindowFamily::EstimateCost, WindowFamily::BidInfo,
                                           WindowFamily::ACode};

template <size_t N>
QStringList ClassesOf(const WindowFamily (&families)[N]) {
    QStringList names;
    for (WindowFamily family : families)
        for (const WindowRow& row : WindowTableOf(family))
            if (!row.className.isEmpty() && !names.contains(row.className)) names.append(row.className);
    return names;
}

}  // namespace

const WindowTable& WindowTableOf(WindowFamily family) {
    static const std::vector<WindowTable> tables = [] {
        std::vector<WindowTable> all;
        for (int f = 0; f <= int(WindowFamily::ACode); ++f) all.push_back(BuildTable(WindowFamily(f)));
        return all;
    }();
    return tables[size_t(family)];
}

QString WindowClassFor(WindowFamily family, const BidSelector& bid) { return ChooseWindow(WindowTableOf(family), bid); }

QString BillWindowClass(const BidSelector& bid) { return WindowClassFor(WindowFamily::Bill, bid); }
QString CostAccountWindowClass(const BidSelector& bid) { return WindowClassFor(WindowFamily::CostAccount, bid); }
QString BidTotalWindowClass(const BidSelector& bid) { return WindowClassFor(WindowFamily::BidTotal, bid); }
QString EstimateCostWindowClass(const BidSelector& bid) { return WindowClassFor(WindowFamily::EstimateCost, bid); }
QString MergeWindowClass(const BidSelector& bid) { return WindowClassFor(WindowFamily::Merge, bid); }
QString ReasonPaperWindowClass(const BidSelector& bid) { return WindowClassFor(WindowFamily::ReasonPaper, bid); }
QString ProofTemplateName(const BidSelector& bid) { return WindowClassFor(WindowFamily::ProofTemplate, bid); }

const QStringList& DocumentWindowClasses() {
    static const QStringList names = ClassesOf(kDocumentFamilies);
    return names;
}

const QStringList& ModalWindowClasses() {
    static const QStringList names = ClassesOf(kModalFamilies);
    return names;
}
