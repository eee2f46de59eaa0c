#pragma once
// The bill windows, in which the bidder prices the bill of quantities one part or work-type
// node at a time.
//
// One window class, BillWindow, serves the five members of the family; everything in which
// they differ comes from their BillVariant (bill/BillVariant.h), whose class name the window
// reports (FormClassName) and is registered under:
//
//   Tfrm_Bid            plain bids ("0", "A0")
//   Tfrm_Bid_Est_Ver2   assessed bids, format below 3
//   Tfrm_Bid_Est        assessed bids, format 3 to below 5
//   Tfrm_Bid_Est_Ver5   assessed bids, format 5
//   Tfrm_Bid_Est_Ver6   assessed bids, format above 5
//
// The window reads and writes the bid open on the data module; every typed price is stored
// and rolled up at once (one transaction per entry), every load reads the rows afresh.
// Database failures of a user action are shown in a message box; the window stays usable.
#include "data/bill/BillAssessment.h"
#include "data/bill/BillEntry.h"
#include "data/bill/BillLoader.h"
#include "data/bill/BillVariant.h"
#include "dialogs/CommandScope.h"
#include "dialogs/u_frm_ChildFrame.h"

#include <QString>
#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QRadioButton;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class OpenBid;
class QTreeWidgetItem;
class TBid_Info;
class Tdm_Main;

namespace tv::grid {
class GridView;
}

class BillWindow : public Tfrm_ChildFrame {
    Q_OBJECT
public:
    // The window of `variant` on the open bid, which must outlive the window. Nothing is read
    // before the window is first shown.
    BillWindow(const tv::bill::BillVariant& variant, OpenBid& bid, QWidget* parent = nullptr);
    ~BillWindow() override;

    const tv::bill::BillVariant& Variant() const { return v_; }

    // ---- cells by column name; a read of a column the grid lacks answers "Error~!!" ----------
    QString GetPartCell(const QString& column, int row) const;
    QString GetDetailCell(const QString& column, int row) const;
    QString GetEstimateGJCell(const QString& column, int row) const;
    QString GetEstDetailCell(const QString& column, int row) const;

    // ---- loading and navigation ----------------------------------------------------------------
    int ActivePage() const;  // 0 parts, 1 work-type tree, 2 assessment work types
    // Empties the bill grid in the row layout of the page and moves the highlight to its first
    // data row.
    void ResetDetailGridForPage(int page);
    void BuildWorkTypeTree();
    void LoadBidParts();
    // The part page: the part's rows, with the progress window; the status line, the
    // highlight on row 1 and the same-origin list of the current row follow.
    void LoadPartDetails(const QString& partCode);
    // The tree page: row 1 the node (fixed), its child rows below. `nodeKey` "p" for a part node.
    void LoadNodeDetails(const QString& partCode, const QString& nodeKey);
    // BD_PCd of a row of the part shown on the tree page; "0" when the part has no such row.
    QString FindParentCode(const QString& detailCode);

    // The work-type tree: node `index` in index order, its record, the selected node's record.
    int TreeNodeCount() const { return int(nodes_.size()); }
    QTreeWidgetItem* TreeItem(int index) const;
    const tv::bill::TQZNodeData* NodeData(const QTreeWidgetItem* item) const;
    const tv::bill::TQZNodeData* SelectedNodeData() const;
    // Selects the first node with these codes (a part's own node has detail code "0"), which
    // loads its rows; nothing changes when no node has them.
    void SelectTreeNodeByCode(const QString& detailCode, const QString& partCode);

    // ---- assessment (assessed windows) ---------------------------------------------------------
    long double LoadDirectConstructionCost();
    long double DirectConstCost() const { return directConstCost_; }
    void LoadEstimateGJSummary();
    // The rows whose stored work type is `code`, then the reason papers of the current one.
    void LoadEstimateGJDetails(const QString& code);
    void LoadReasonPaperTitles(int row);
    void LoadSameOriginCodeRows(int row);
    // Reads the assessment page afresh and puts advcg_EstimateGJ and advcg_BidDetail_Est back
    // on the rows they had (after the reason-paper editor closes).
    void ReloadAssessmentPage();
    int SameCodePanelHeight() const { return sameCodeHeight_; }  // 180 while it lists rows, else 0
    int ReasonPanelHeight() const { return reasonHeight_; }

    QString StatusText() const;

    // ---- prints ----------------------------------------------------------------------------------
    // The section title of the bill print ("내역서인쇄") on the page now shown; nothing where the
    // window prints no bill (the assessment page).
    std::optional<QString> SpecPrintTitle() const;
    struct CoverJob {
        QString title;
        long double total = 0;
    };
    // The cover sheet of the whole bid (갑지인쇄, 총괄갑지인쇄) or of the part now shown
    // (Tfrm_Bid's 대공종갑지인쇄); nothing where the window prints no cover.
    enum class CoverScope { Bid, Part };
    std::optional<CoverJob> CoverPrintJob(CoverScope scope);

    // ---- components --------------------------------------------------------------------------
    QFrame* Panel1 = nullptr;  // "입력방향 :"
    QRadioButton* rb_Horizon = nullptr;
    QRadioButton* rb_Vertical = nullptr;
    QToolButton* sbtn_Search = nullptr;
    QToolButton* sbtn_ImportFromText = nullptr;
    QToolButton* sbtn_ExportToText = nullptr;
    QToolButton* sbtn_SpecPrint = nullptr;
    QToolButton* sbtn_FirstPagePrint = nullptr;        // assessed windows
    QToolButton* sbtn_FirstPagePrint_Total = nullptr;  // Tfrm_Bid
    QToolButton* sbtn_FirstPagePrint_Part = nullptr;   // Tfrm_Bid
    QToolButton* sbtn_ReasonInput = nullptr;           // where the variant has it

    QSplitter* splitter_Main = nullptr;  // left pane | right pane
    QTabWidget* pgc_Main = nullptr;
    tv::grid::GridView* advcg_BidPart = nullptr;
    QTreeWidget* tv_Main = nullptr;
    tv::grid::GridView* advcg_EstimateGJ = nullptr;  // assessed windows
    QFrame* Panel2 = nullptr;                        // note panel of page 2

    QWidget* pnl_BidDetail = nullptr;
    QLabel* lbl_DetailHeading = nullptr;   // "입찰 내역 상세부분"
    QStackedWidget* stk_Detail = nullptr;  // advcg_BidDetail | the assessment view
    tv::grid::GridView* advcg_BidDetail = nullptr;
    QWidget* pnl_BidDetail_Est = nullptr;  // with the reason list; Tfrm_Bid_Est_Ver2: none
    tv::grid::GridView* advcg_BidDetail_Est = nullptr;
    QWidget* pnl_Reason = nullptr;
    tv::grid::GridView* agrd_Resonpaper = nullptr;
    QSplitter* splitter_Detail = nullptr;  // the bill grid over pnl_SameCode
    QWidget* pnl_SameCode = nullptr;
    tv::grid::GridView* agrd_SameCode = nullptr;
    QLabel* stb_Panel = nullptr;  // the status line

public slots:
    void pgc_MainChange(int page);
    void tv_MainChange();
    void agrd_SameCodeDblClick();
    void sbtn_SearchClick();
    void sbtn_SpecPrintClick();
    void sbtn_FirstPagePrintClick();
    void sbtn_FirstPagePrint_TotalClick();
    void sbtn_FirstPagePrint_PartClick();
    void sbtn_ExportToTextClick();
    void sbtn_ImportFromTextClick();
    // 사유서 등록 (assessed windows of format 3 and later; data/reason/ProofDb.h)
    void sbtn_ReasonInputClick();

protected:
    void showEvent(QShowEvent* event) override;
    void FormActivate() override;

private:
    void BuildToolStrip();
    void BuildPanes();
    void WireDetailGrid();
    void FormShow();

    void advcg_BidPartRowChanging(int oldRow, int newRow);
    void advcg_BidDetailRowChanging(int oldRow, int newRow);
    void advcg_EstimateGJRowChanging(int oldRow, int newRow);
    void advcg_BidDetail_EstRowChanging(int oldRow, int newRow);
    bool advcg_BidDetailCellValidate(int col, int row, QString& text);

    void ApplyButtons(const tv::bill::PageButtons& buttons);
    void SetSameCodePanelHeight(int height);
    void SetReasonPanelHeight(int height);
    void SetStatus(const QString& text);
    bool IsContract() const;
    QString PartNameOf(const QString& partCode) const;
    const tv::bill::BillVariant& v_;
    OpenBid& openBid_;
    Tdm_Main& dm_;
    TBid_Info& bid_;
    tv::dialogs::CommandScope command_;  // the bill rules' texts are whole messages
    tv::bill::BillLoader loader_;
    tv::bill::BillAssessment assessment_;
    tv::bill::PriceEntry entry_;

    std::vector<tv::bill::WorkTypeTreeNode> nodes_;
    std::vector<QTreeWidgetItem*> items_;
    long double directConstCost_ = 0;
    int sameCodeHeight_ = 0;
    int reasonHeight_ = 0;
    bool shown_ = false;
    bool surveyNoticeShown_ = false;  // the notice of a file without survey amounts, once
};
