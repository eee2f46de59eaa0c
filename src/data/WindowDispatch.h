#pragma once
// Which window a command opens for the open bid.
//
// Each family keeps one window class per bid kind and format generation; the choice is a pure
// function of the bid's kind, format version and cost-account type. Format versions are
// compared as floating-point values with exact equality (5.0 is 5; 4.5 and 5.5 are neither 4
// nor 5).
#include <QString>
#include <QStringList>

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
};

QString BillWindowClass(const BidSelector& bid);
QString CostAccountWindowClass(const BidSelector& bid);
QString BidTotalWindowClass(const BidSelector& bid);
QString EstimateCostWindowClass(const BidSelector& bid);
QString MergeWindowClass(const BidSelector& bid);
QString ReasonPaperWindowClass(const BidSelector& bid);
QString ProofTemplateName(const BidSelector& bid);

QString WindowClassFor(WindowFamily family, const BidSelector& bid);

// Every class name that the main window's commands can open.
const QStringList& DocumentWindowClasses();  // the sixteen document windows
const QStringList& ModalWindowClasses();     // the modal windows of the commands
