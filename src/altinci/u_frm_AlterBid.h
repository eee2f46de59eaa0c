#pragma once
// The alternative-bid window ("대안입찰"): the list of alternative items on the left, the
// current item's bill (display only, from its imported text file) on the right and its
// sundry-expense rows in the bottom panel. Its rules are in data/altinci; the window shows
// them and asks the user.
#include "data/altinci/AlterBid.h"
#include "dialogs/CommandScope.h"
#include "dialogs/u_frm_ChildFrame.h"

#include <QString>
#include <memory>

class OpenBid;
class QSplitter;
class QToolButton;
class QWidget;
class BillDetailReport;
class Tqrpt_FirstPage;
class Tdm_Main;

namespace tv::grid {
class GridModel;
class GridView;
}  // namespace tv::grid

class Tfrm_AlterBid : public Tfrm_ChildFrame {
    Q_OBJECT
public:
    // The open bid must outlive the window. Nothing is read before the window is first shown.
    explicit Tfrm_AlterBid(OpenBid& bid, QWidget* parent = nullptr);
    ~Tfrm_AlterBid() override;

    // ---- loading -------------------------------------------------------------------------------
    void LoadAlterMasterGrid();
    void LoadAlterDetailGrid(const QString& amCd);
    void LoadSundryGrid(const QString& amCd);
    QString CurrentAmCd() const;

    // ---- printouts: the reports of the two print commands, filled and laid out on demand --------
    std::unique_ptr<BillDetailReport> MakeSpecReport() const;
    std::unique_ptr<Tqrpt_FirstPage> MakeFirstPageReport();

    // ---- components ----------------------------------------------------------------------------
    QToolButton* sbtn_Append_AlterMaster = nullptr;    // "목록추가"
    QToolButton* sbtn_Modify_AlterMaster = nullptr;    // "목록수정"
    QToolButton* sbtn_Load_AlterBid = nullptr;         // "내역불러오기"
    QToolButton* sbtn_DeleteAlterDetail = nullptr;     // "대안입찰 지우기"
    QToolButton* sbtn_SundryExpenses = nullptr;        // "제잡비화면 닫기" / "제잡비화면 열기"
    QToolButton* sbtn_SpecPrint = nullptr;             // "내역서인쇄"
    QToolButton* sbtn_FirstPagePrint = nullptr;        // "갑지인쇄"
    QToolButton* sbtn_InsertSundryExpenses = nullptr;  // "항목추가"
    QToolButton* sbtn_DeleteSundryExpenses = nullptr;  // "항목삭제"
    tv::grid::GridView* advcg_AlterMaster = nullptr;
    tv::grid::GridView* advcg_AlterDetail = nullptr;
    tv::grid::GridView* advcg_SundryExpenses = nullptr;
    QWidget* pnl_SundryExpenses = nullptr;
    QSplitter* splitter_Detail = nullptr;

public slots:
    void sbtn_Append_AlterMasterClick();
    void sbtn_Modify_AlterMasterClick();
    void sbtn_Load_AlterBidClick();
    void sbtn_DeleteAlterDetailClick();
    void sbtn_SundryExpensesClick();
    void sbtn_SpecPrintClick();
    void sbtn_FirstPagePrintClick();
    void sbtn_InsertSundryExpensesClick();
    void sbtn_DeleteSundryExpensesClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildToolStrip();
    void BuildPanes();
    void FormShow();
    void SetItemButtons(bool enabled);
    // Moves the item list's current row without reloading the item's rows.
    void MoveItemRowQuietly(int row);
    void advcg_AlterMasterRowChanging(int oldRow, int newRow);
    void advcg_AlterDetailRowChanging(int oldRow, int newRow);
    void advcg_SundryExpensesComboChange(int col, int row, int index);
    bool advcg_SundryExpensesCellValidate(int col, int row, QString& text);
    // Runs the item dialog for `amCd` (empty: a new item); true when it saved.
    bool RunItemDialog(const QString& amCd, qint64* saved = nullptr);
    // Writes a sundry row into grid row `row`.
    void FillSundryRow(int row, const tv::altinci::AlterDetailRow& r);
    // The sundry row that grid row `row` holds.
    tv::altinci::AlterDetailRow SundryRowOf(int row) const;
    // Stores `r`, the sundry row of grid row `row` with the entry `text` of column `col`; the row
    // then shows what is stored. A write the held database refused may be tried again; given up,
    // the entry waits in the cell's editor (CommandScope::WriteEntry).
    bool SaveSundryRow(int col, int row, const QString& text, const tv::altinci::AlterDetailRow& r);
    void RefreshSundryRow(int row);
    OpenBid& openBid_;
    Tdm_Main& dm_;
    tv::dialogs::CommandScope command_;  // the alternative rules' texts are whole messages
    bool shown_ = false;
    bool deleting_ = false;  // the item list's Tag: no reloads while an item is deleted
};
