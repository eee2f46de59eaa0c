#pragma once
// Which window a command opens for the open bid.
//
// Each family keeps a table of window classes; each row says which bids it serves (plain or
// assessed, a format-version range or exact value, a cost-account type) and the class that
// serves them. The first row that serves the bid wins. Format versions are compared as
// floating-point values with exact equality (5.0 is 5; 4.5 and 5.5 are neither 4 nor 5).
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class TBid_Info;

// The values of the open bid that select a window.
struct BidSelector {
    QString bidKind;          // BI_BidKind: "0" or "A0" plain bids, anything else assessed
    double fileVer = 0;       // BI_FileVer read as a number
    QString costAccountType;  // BI_CostAccountType
};

// The selector of a loaded bid (a FileVer that is no number counts as 0).
BidSelector BidSelectorOf(const TBid_Info& info);

// "0" and "A0" (exact text) are plain bids.
bool IsPlainBid(const QString& bidKind);

enum class BidKindRule { Any, Plain, Assessed };

// The bids a table row serves.
struct BidRule {
    BidKindRule kind = BidKindRule::Any;
    std::optional<double> fromVer;   // FileVer at or above; unset: no lower bound
    std::optional<double> belowVer;  // FileVer below; unset: no upper bound
    std::optional<double> exactVer;  // in place of the range: exactly this FileVer
    QString costAccountType;         // empty: any

    bool Serves(const BidSelector& bid) const;
    bool operator==(const BidRule&) const = default;
};

struct WindowRow {
    BidRule serves;
    QString className;  // empty: the family has no window for these bids
};
using WindowTable = std::vector<WindowRow>;

// The class of the first row that serves the bid; empty when none does.
QString ChooseWindow(const WindowTable& table, const BidSelector& bid);

// A family's variants name their class (`className`) and the bids they serve (`serves`); the
// family's window table is their rows in order.
template <class Variant>
WindowTable WindowTableOfVariants(const std::vector<Variant>& variants) {
    WindowTable table;
    for (const Variant& v : variants) table.push_back({v.serves, v.className});
    return table;
}

// The variant whose window class is `className`; nullptr when none.
template <class Variant>
const Variant* FindVariant(const std::vector<Variant>& variants, const QString& className) {
    for (const Variant& v : variants)
        if (v.className == className) return &v;
    return nullptr;
}

// Window families. Each answers a class name; an empty name means the family has no window
// for this bid (reason papers of plain bids or of formats below 3).
enum class WindowFamily {
    Bill,           // 입찰내역작성 (document window)
    CostAccount,    // 원가계산서 (document window)
    BidTotal,       // 집계표 (document window)
    EstimateCost,   // 공종별조사금액 (modal)
    Merge,          // Bid Data 병합 (modal)
    ReasonPaper,    // reason-paper editor of the assessed bill windows (modal)
    ProofTemplate,  // template resource of the proof database (not a window)
    AlterBid,       // 대안입찰 작성 (document window)
    IncidentalBid,  // 부대입찰내역 작성 (document window)
    BidInfo,        // 공사기초정보 (modal)
    ACode,          // 건교부실적공사비조회 (modal)
};

// The table of a family, made of its variants (data/WindowTables.cpp). The bill, reason-paper
// and proof-template tables come from the bill variants, the merge table from the merge
// generations.
const WindowTable& WindowTableOf(WindowFamily family);
QString WindowClassFor(WindowFamily family, const BidSelector& bid);

// Every class name that the main window's commands can open.
const QStringList& DocumentWindowClasses();  // the sixteen document windows
const QStringList& ModalWindowClasses();     // the modal windows of the commands
