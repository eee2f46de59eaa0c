#pragma once
// "부대입찰 관리": the parts of the bill, the subcontracts of the chosen part and the rows of the
// chosen subcontract, whose unit prices are typed here. New and changed subcontracts go through
// the subcontract dialog; the rows are exchanged with a workbook; three printouts.
#include "dialogs/CommandScope.h"
#include "dialogs/u_frm_ChildFrame.h"

#include <QString>

class OpenBid;
class QLabel;
class QToolButton;

namespace tv::grid {
class GridView;
}

class Tfrm_IncidentalBid : public Tfrm_ChildFrame {
    Q_OBJECT
public:
    explicit Tfrm_IncidentalBid(OpenBid& bid, QWidget* parent = nullptr);

    tv::grid::GridView* advcg_BidPart = nullptr;
    tv::grid::GridView* advcg_InciList = nullptr;
    tv::grid::GridView* advcg_InciDetail = nullptr;
    QToolButton* sbtn_MakeInciBid = nullptr;
    QToolButton* sbtn_EditInciBid = nullptr;
    QToolButton* sbtn_DeleteInciBid = nullptr;
    QToolButton* sbtn_ExportToExcel = nullptr;
    QToolButton* sbtn_ImportFromExcel = nullptr;
    QToolButton* sbtn_SpecPrint = nullptr;
    QToolButton* sbtn_PrintInciList = nullptr;
    QToolButton* sbtn_PrintPromiseDoc = nullptr;
    QLabel* stb_Panel0 = nullptr;
    QLabel* stb_Panel1 = nullptr;

    QString CurrentPart() const;         // BP_Cd of the part list's current row
    QString CurrentSubcontract() const;  // IM_Cd of the subcontract list's current row

    void LoadBidPartGrid();
    void LoadInciListGrid(const QString& bpCd);
    void LoadInciDetailGrid(const QString& bpCd, const QString& imCd);

    void sbtn_MakeInciBidClick();
    void sbtn_EditInciBidClick();
    void sbtn_DeleteInciBidClick();
    void sbtn_ExportToExcelClick();
    void sbtn_ImportFromExcelClick();
    void sbtn_SpecPrintClick();
    void sbtn_PrintInciListClick();
    void sbtn_PrintPromiseDocClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void advcg_BidPartRowChanging(int oldRow, int newRow);
    void advcg_InciListRowChanging(int oldRow, int newRow);
    void advcg_InciDetailRowChanging(int oldRow, int newRow);
    bool advcg_InciDetailCellValidate(int col, int row, QString& text);
    // Reloads the subcontract list of the current part and selects the row of `imCd` (the last
    // row when empty, row 1 when absent).
    void ReloadList(const QString& imCd, bool last = false);

    OpenBid& bid_;
    tv::dialogs::CommandScope command_;
    bool shown_ = false;
};
