#pragma once
// The bill windows are one window over a table of five variants, one per bid kind and format
// generation. A BillVariant holds everything in which the windows differ; the window and the
// plain bill classes read it and never test a class name.
#include "data/WindowDispatch.h"
#include "data/reason/ReasonGeneration.h"
#include "platform/grid/GridModel.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <vector>

namespace tv::bill {

// Rule for the remark column (BD_Memo) of the part page.
enum class RemarkRule {
    PartPage,  // kinds 1-5 their label; else "주요자재 " / "일반자재 " from the memo
    WorkType,  // kinds 1-5 their label, with ", " and the memo when it holds text
    PlainBid,  // WorkType, and on a kind "0" row ", " and the memo when it holds text
};

// How qz_Unit and qz_Qty are derived on group rows.
enum class GroupUnitRule {
    QuantityAboveOne,  // unit and quantity only when BD_Qty is above 1
    LumpSum,           // empty on a group of stored unit "식" and quantity 1; else the stored
                       // unit; the quantity as plain text on the part page, "1" on the tree page
};

// Which work-type codes the assessment summary lists.
enum class SummaryCodes {
    Numeric,        // codes between "1" and "99" in text order
    NumericAndBCD,  // codes between "1" and "D" in text order except "A"; B, C, D with labels
};

// The remark of the same-origin list.
enum class SameOriginMemo {
    KindLabelOrMaterial,  // as RemarkRule::PartPage
    KindLabelAndMemo,     // the kind label, with ", " and the memo when the trimmed memo holds text
};

// How values stored above the tree page's node are bound.
enum class AncestorBinding {
    Float,     // as computed
    Currency,  // rounded to four decimals, halves to even
};

// Rows whose prices and amounts the Excel export writes.
enum class ExportedPriceRows {
    ItemRows,        // every item row
    LockedKindRows,  // rows of kinds 1, 2, 3, 4, 7 of either class; contract statements also
                     // every item row
};

struct BillVariant {
    QString className;             // "Tfrm_Bid_Est_Ver6"
    QString unitName;              // "u_frm_Bid_Est_Ver6"
    bool assessed = true;          // serves bid kinds other than "0" and "A0"
    bool skinnedControls = false;  // the generation with skinned buttons and page control
    BidRule serves;                // the bids whose bill window this is (the first variant serving wins)

    struct Layout {
        QString caption;
        int leftPaneWidth = 0;
        QStringList pageCaptions;          // page 0, 1 and (assessed) 2
        bool reasonButton = false;         // sbtn_ReasonInput "사유서 등록"
        bool estDetailPanel = false;       // pnl_BidDetail_Est holds advcg_BidDetail_Est
        bool reasonList = false;           // pnl_Reason with agrd_Resonpaper
        bool sameOriginList = false;       // pnl_SameCode with agrd_SameCode
        int sameOriginHeadingHeight = 0;   // Panel6: 49 with the two red lines, 15 heading only
        bool sameOriginNotes = false;      // the two red lines of Panel6
        bool assessmentNotePanel = false;  // Panel2 with the three note lines on page 2
        bool splitCoverButtons = false;    // 총괄갑지인쇄 and 대공종갑지인쇄 in place of 갑지인쇄
        bool hasAssessmentPage() const { return pageCaptions.size() > 2; }
    } layout;

    struct Grids {
        std::vector<tv::grid::ColumnSpec> detail;  // advcg_BidDetail
        int detailFixedColumns = 0;
        bool hiddenColumnsSnapBack = false;           // a dragged fixed column goes back to width 0
        std::vector<tv::grid::ColumnSpec> summary;    // advcg_EstimateGJ (assessed)
        std::vector<tv::grid::ColumnSpec> estDetail;  // advcg_BidDetail_Est (assessed)
    } grids;

    struct Loading {
        int priceMaxDecimals = 7;  // unit prices with a fraction: "##0.0" (1) or "##0.0######"
        RemarkRule partPageRemark = RemarkRule::PartPage;
        QString kind5Label;  // "제요율 적용 제외공종" / "제비율 적용 제외공종"
        GroupUnitRule groupUnit = GroupUnitRule::QuantityAboveOne;
        QString partLoadMessage;                // first message of the part load's progress window
        bool focusDetailAfterPartLoad = false;  // the load itself focuses the bill grid
        bool directConstCost = true;            // keeps the bid's direct construction cost
        bool contractDisablesImport = false;    // no Excel import for a contract statement
        bool printButtonsOnEveryPage = false;   // page changes leave the print buttons alone
        bool estDetailsOfFirstRow = false;      // page 2 shows the work type of summary row 1
        int estDetailCurrentColumn = 2;         // current column of advcg_BidDetail_Est on page 2; -1 unchanged
        QString statusUnitColumn;               // unit shown on the status line: qz_Unit or BD_Unit
    } loading;

    struct Entry {
        bool contractLocksAll = false;      // BidKind beginning with "A": no cell takes input
        bool psUnitLocks = false;           // a row whose trimmed, upper-cased qz_Unit is "PS"
        bool acodeLocks = false;            // a row with a BD_Acode
        QColor acodeFontColor;              // font of a row with a BD_Acode; invalid: unchanged
        bool negativeToZero = false;        // a negative entry becomes "0"
        bool splitOneDecimal = false;       // split unit prices cut toward zero to one decimal
        bool storesAllThreeSplit = false;   // a split entry sets all three stored prices
        bool enterNeedsEmptyAcode = false;  // NextEditableRow passes over rows with a BD_Acode
        bool refuseHiddenColumn = false;    // the cursor cannot enter a column of width 0
    } entry;

    struct RollUp {
        AncestorBinding treeAncestors = AncestorBinding::Float;
    } rollUp;

    struct Assessment {
        SummaryCodes codes = SummaryCodes::Numeric;
        bool surveyTest = true;  // survey amount, its share, the 110/65 test, reason status
        bool focusDetailsOnSummaryMove = true;
        SameOriginMemo sameOriginMemo = SameOriginMemo::KindLabelOrMaterial;
        int sameOriginPriceMaxDecimals = 1;
    } assessment;

    struct Excel {
        int columnCount = 18;
        QString unitColumn;  // qz_Unit, or BD_Unit
        ExportedPriceRows priceRows = ExportedPriceRows::ItemRows;
        QString acodeNote;            // locked-row note of a row with a BD_Acode; empty: none
        QString exportFailureMedium;  // "Excel" or "Text" in the export failure message
        QString importProgressCaption;
        bool importNormalisesPrices = false;  // one decimal, negative to 0
        bool checkPerfPriceAfterImport = false;
        QString openDialogDefaultExt;  // empty: none
    } excel;

    struct Reports {
        QString splitPriceReport;       // Tqrpt_BidDetailLME or Tqrpt_BidDetailLME2
        bool coverOnEveryPage = false;  // else only on the part and tree pages
    } reports;

    struct Proof {
        QString templateName;  // "Template", "Template_Ver5"; empty: no proof database
        // The reason-paper editor, registered under its class name; nullptr: none.
        const tv::reason::ReasonGeneration* reason = nullptr;
    } proof;

    // Every difference above is tied to these five names.
    static inline const QString kBid = QStringLiteral("Tfrm_Bid");
    static inline const QString kEstVer2 = QStringLiteral("Tfrm_Bid_Est_Ver2");
    static inline const QString kEst = QStringLiteral("Tfrm_Bid_Est");
    static inline const QString kEstVer5 = QStringLiteral("Tfrm_Bid_Est_Ver5");
    static inline const QString kEstVer6 = QStringLiteral("Tfrm_Bid_Est_Ver6");
};

// The five variants: Tfrm_Bid, Tfrm_Bid_Est_Ver2, Tfrm_Bid_Est, Tfrm_Bid_Est_Ver5,
// Tfrm_Bid_Est_Ver6. Their rules make the bill family's window table (WindowDispatch.h).
const std::vector<BillVariant>& BillVariants();

// Grids that are the same in every variant.
std::vector<tv::grid::ColumnSpec> PartGridColumns();    // advcg_BidPart
std::vector<tv::grid::ColumnSpec> SameOriginColumns();  // agrd_SameCode (6 fixed columns)
std::vector<tv::grid::ColumnSpec> ReasonListColumns();  // agrd_Resonpaper (1 fixed column)

// Colours of the bill windows.
QColor PriceColumnColor();  // tv::grid::CreamColour()
QColor HighlightColor();    // tv::grid::HighlightColour()

// What a bill row's font says of it; the window gives each tone its colour (ToneColour).
enum class RowTone {
    Plain,
    LockedKind,  // kinds "1" to "4"
    Acode,       // a row with a performance-cost code, in a variant that colours it
};
// The font colour of a tone in `variant`'s windows; invalid: the grid's text colour.
QColor ToneColour(const BillVariant& variant, RowTone tone);

}  // namespace tv::bill
