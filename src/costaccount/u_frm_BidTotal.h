#pragma once
// The summary tables (집계표), read-only: the overall table of the bid's parts and the per-part
// table down to a chosen level, rebuilt on every activation of the window.
//
// One window class, BidTotalWindow, serves both members of the family; what they differ in comes
// from their BidTotalVariant (data/costaccount/BidTotalVariant.h), whose class name the window
// reports (FormClassName) and is registered under:
//
//   Tfrm_BidTotal      plain bids: views with the alternative items and the incidental view
//   Tfrm_BidTotal_Est  the other bids
//
// The tables come from the statements of data/costaccount/SummaryTables.h.
#include "data/costaccount/BidTotalVariant.h"
#include "dialogs/CommandScope.h"
#include "dialogs/u_frm_ChildFrame.h"

#include <memory>

class OpenBid;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QSplitter;
class QTabWidget;
class QToolButton;
class SummaryReport;
class TBid_Info;
class Tdm_Main;

namespace tv::grid {
class GridView;
}

class BidTotalWindow : public Tfrm_ChildFrame {
    Q_OBJECT
public:
    BidTotalWindow(const tv::costaccount::BidTotalVariant& variant, OpenBid& bid, QWidget* parent = nullptr);
    ~BidTotalWindow() override;

    const tv::costaccount::BidTotalVariant& Variant() const { return v_; }

    enum Page { kOverallPage = 0, kPartPage = 1 };

    // ---- loading ---------------------------------------------------------------------------
    void LoadProjTotal(int view);
    void LoadTotalParts();
    void LoadMaxLevel(const QString& code, tv::costaccount::PartClass cls);
    void LoadPartTotal(const QString& code, tv::costaccount::PartClass cls);
    void LoadInciPartTotal(const QString& code, tv::costaccount::PartClass cls);

    // ---- handlers --------------------------------------------------------------------------
    void pgc_BidTotalChange(int page);
    void rg_AlternativeClick(int index);
    void rg_IncidentalClick(int index);
    void advcg_BidPartRowChanging(int oldRow, int newRow);
    void cb_SumLevelChange();
    void sbtn_PrintClick();

    // The report the print command previews for the current page and view.
    std::unique_ptr<SummaryReport> MakePrintReport();

    int SumLevel() const;
    bool IncidentalView() const;  // rg_Incidental on "부대입찰내역"

    // Components.
    QGroupBox* rg_Alternative = nullptr;  // "원안(원안부분+대안부분)", "대안(원안부분+대안공종)", "대안공종(대안공종)"
    QGroupBox* rg_Incidental = nullptr;  // "원입찰내역", "부대입찰내역"
    QButtonGroup* alternativeButtons = nullptr;
    QButtonGroup* incidentalButtons = nullptr;
    QToolButton* sbtn_Print = nullptr;  // "인쇄"
    QTabWidget* pgc_BidTotal = nullptr;
    tv::grid::GridView* advcg_BidTotal_All = nullptr;
    tv::grid::GridView* advcg_BidPart = nullptr;
    tv::grid::GridView* advcg_BidTotal_Part = nullptr;
    tv::grid::GridView* advcg_InciBidTotal_Part = nullptr;
    QComboBox* cb_SumLevel = nullptr;  // "집계 레벨", "1" to "10"

protected:
    void FormActivate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildToolStrip();
    void BuildPages();
    // Code and class of a part-list row.
    QString PartCode(int row) const;
    tv::costaccount::PartClass PartClassOf(int row) const;
    void ShowPartGrid();
    void EmptyInciGrid();
    // The part table shown beside the part list gets its whole width, unless the user moved the
    // splitter.
    void FitPartSplit();
    // After a load: the table's text columns give way until its 합계 shows beside the list.
    void YieldNames(tv::grid::GridView& table);

    const tv::costaccount::BidTotalVariant& v_;
    OpenBid& openBid_;
    Tdm_Main& dm_;
    TBid_Info& bid_;
    tv::dialogs::CommandScope command_;
    bool alternativeHiddenForGood_ = false;  // no part open to an alternative bid
    bool incidentalAllowed_ = false;         // the bid has an incidental bid
    QSplitter* split_ = nullptr;             // the part list beside the part table
    bool splitMoved_ = false;                // by the user
};

// Registers both windows with the window registry under their class names.
void RegisterBidTotalWindows();
