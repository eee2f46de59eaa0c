#pragma once
// The reason-paper editor of one assessed bill row: the list of its papers, the six texts of
// the paper shown, its unit-price breakdown and its proofs (the pool with the paper's links, or
// the paper's own proofs). One class serves every generation (Tfrm_ReasonPaper and
// Tfrm_ReasonPaper_Ver5); ReasonGeneration holds their differences.
//
// Input is stored when it is left, as the user moves on: a text when another control of the
// window takes the focus, a list row when another row is chosen or the list is left, the
// breakdown when its grid is left. A focus change to a popup, a message box, another window or
// a grid's own editor is no leave. Every way out of the window (the close button, the close
// box, Esc) and every command that walks or prints the papers first runs CommitPending. A list
// row whose input cannot be stored stays the current row, with its input.
#include "data/reason/ReasonGeneration.h"
#include "data/reason/ReasonStore.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <array>
#include <functional>
#include <vector>

class OpenBid;
namespace tv::reason {
struct ReasonItemLabels;
struct ReasonPrintInput;
}  // namespace tv::reason
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSpinBox;
class QCheckBox;
class QTabWidget;
class QToolButton;

namespace tv::grid {
class GridView;
class GridModel;
}  // namespace tv::grid

class Tfrm_ReasonPaper_Ver5 : public QDialog {
    Q_OBJECT
    Q_PROPERTY(qlonglong DetailCd READ DetailCd WRITE SetDetailCd)
    Q_PROPERTY(qlonglong PartCd READ PartCd WRITE SetPartCd)
    Q_PROPERTY(QString EstimateGJ READ EstimateGJ WRITE SetEstimateGJ)
    Q_PROPERTY(QString StatusText READ StatusText WRITE SetStatusText)

public:
    Tfrm_ReasonPaper_Ver5(QWidget* owner, OpenBid& bid,
                          const tv::reason::ReasonGeneration& generation = tv::reason::ReasonGenerationVer5());
    ~Tfrm_ReasonPaper_Ver5() override;

    qlonglong DetailCd() const { return detailCd_; }
    void SetDetailCd(qlonglong v) { detailCd_ = v; }
    qlonglong PartCd() const { return partCd_; }
    void SetPartCd(qlonglong v) { partCd_ = v; }
    QString EstimateGJ() const { return estimateGJ_; }
    void SetEstimateGJ(const QString& v) { estimateGJ_ = v; }
    QString StatusText() const;
    void SetStatusText(const QString& text);

    qint64 ReasonNo() const { return reasonNo_; }

    // Cells by column name of the list, breakdown or proof grid; "Error~!" for a missing column.
    QString GetGridCell(tv::grid::GridModel& grid, const QString& column, int row) const;
    void SetGridCell(tv::grid::GridModel& grid, const QString& column, int row, const QString& text);

    // Stores every input not stored yet: the list's current row, the modified texts and the
    // breakdown. False, after a message, when typed text cannot be stored (no paper title).
    bool CommitPending();

    void done(int result) override;

    // Header of the bill row, filled by the opening window.
    QLabel* lbl_EstimateGJ = nullptr;
    QLabel* lbl_Name = nullptr;
    QLabel* lbl_Size = nullptr;
    QLabel* lbl_Unit = nullptr;
    QLabel* lbl_Qty = nullptr;
    QLabel* lbl_MPrice = nullptr;
    QLabel* lbl_LPrice = nullptr;
    QLabel* lbl_EPrice = nullptr;
    QLabel* lbl_TPrice = nullptr;
    QLabel* lbl_MCost = nullptr;
    QLabel* lbl_LCost = nullptr;
    QLabel* lbl_ECost = nullptr;
    QLabel* lbl_TCost = nullptr;
    QLabel* stb_Main = nullptr;

    tv::grid::GridView* agrd_Resonpaper = nullptr;
    QToolButton* sbtn_Close = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // 인쇄
    QToolButton* SpeedButton2 = nullptr;  // 추가
    QToolButton* sbtn_Delete = nullptr;
    QMenu* Pm1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* tbs_Reason = nullptr;
    QWidget* tbs_Danga = nullptr;
    QWidget* tbs_Proof = nullptr;
    std::array<QLabel*, tv::reason::kSectionCount> pnl_Reason{};
    std::array<QPlainTextEdit*, tv::reason::kSectionCount> Mm_Reason{};

    // Breakdown tab.
    tv::grid::GridView* agrd_Danga = nullptr;
    QMenu* pmn_Danga = nullptr;
    QToolButton* sbtn_ImportFromText = nullptr;
    QToolButton* sbtn_ExportToText = nullptr;
    QToolButton* SpeedButton3 = nullptr;  // 증빙서류선택

    // Proof tab.
    QLabel* Img_Proof = nullptr;
    tv::grid::GridView* agrd_Proof = nullptr;
    QToolButton* sbtn_ProofDelete = nullptr;
    QToolButton* sbtn_ProofAdd = nullptr;
    QToolButton* sbtn_ProofAlter = nullptr;
    QToolButton* SpeedButton4 = nullptr;  // 다수선택 추가
    // The range line, pooled proofs only.
    QSpinBox* edt_S = nullptr;
    QSpinBox* edt_E = nullptr;
    QCheckBox* chk_YN = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum class Unit { None, List, Text, Danga, Other };

    void BuildHeader(QWidget* panel);
    QWidget* BuildReasonTab();
    QWidget* BuildDangaTab();
    QWidget* BuildProofTab();
    void BuildProofRange(QWidget* tab, class QVBoxLayout* right);

    // Runs a command; an error is shown as `lead` followed by its text. False after an error.
    bool Guarded(const std::function<void()>& work, const QString& lead = QStringLiteral("Error : "));

    // Focus moves between the window's parts.
    void FocusChanged(QWidget* old, QWidget* now);
    void RunLeaves();
    Unit UnitOf(QWidget* w, int* section) const;
    bool LeaveUnit(Unit unit, int section);

    // Papers and texts.
    void LoadReasonPapers();
    void ClearReasonList();
    void ClearReasonEditing();
    void SetReasonHeadings(const QString& title);
    void ShowPaper(qint64 brNo, const QString& listTitle);
    bool StoreListRow(int row);
    bool StoreShownPaper();
    void agrd_ResonpaperRowChanging(int oldRow, int newRow);
    void agrd_ResonpaperCellValidate(const QString& title);
    void SpeedButton2Click();
    void sbtn_DeleteClick();
    bool SaveText(int section);
    void PageControl1Change(int index);
    qint64 RowNo(int row) const;
    QString RowTitle(int row) const;

    // Printing and the viewer.
    tv::reason::ReasonItemLabels ItemLabels() const;
    tv::reason::ReasonPrintInput PrintInput();
    void PrintSelected();
    void PrintAll();
    void ShowImage();

    // Breakdown.
    void ClearDangaGrid();
    void LoadDangaGrid();
    void LoadDangaChoices();
    bool SaveDangaGrid();
    std::vector<tv::reason::DangaRow> DangaRows() const;
    void RecomputeDangaTotal(int row, int changedCol, const QString& changedText);
    bool agrd_DangaKeyDown(class QKeyEvent* event);
    void PasteIntoDanga();
    void N1Click();
    void N2Click();
    void N3Click();
    void N4Click();
    void SpeedButton3Click();
    void sbtn_ExportToTextClick();
    void sbtn_ImportFromTextClick();

    // Proofs.
    void ClearProofGrid();
    void ClearProofImage();
    void LoadProofGrid();
    void ShowProofOfRow(int row);
    void agrd_ProofCheckBoxClick(int row, bool checked);
    void chk_YNClick(bool checked);
    void sbtn_ProofAddClick();
    void sbtn_ProofAlterClick();
    void sbtn_ProofDeleteClick();
    void SpeedButton4Click();
    bool AddProofFile(const QString& path);
    QStringList AskFiles(bool several);
    QString AskExcelFile(bool save, const QString& filter);

    OpenBid& bid_;
    const tv::reason::ReasonGeneration& gen_;
    tv::reason::ReasonStore store_;
    qlonglong detailCd_ = 0;
    qlonglong partCd_ = 0;
    QString estimateGJ_;
    qint64 reasonNo_ = 0;
    QString storedTitle_;  // the title stored for the list's current row
    bool loaded_ = false;
    bool inLeave_ = false;
    bool dangaDirty_ = false;
    QImage proofImage_;           // the picture shown, kept for the viewer
    QStringList dangaChoiceNos_;  // BP_No of each entry of the proof drop-down
    Unit lastUnit_ = Unit::None;  // where the focus was last inside the window
    int lastSection_ = 0;
    struct Leave {
        Unit unit;
        int section;
    };
    std::vector<Leave> leaves_;  // parts left, handled from the event loop
    bool leaving_ = false;       // RunLeaves is storing
    bool titleAsked_ = false;    // the list row's missing title was asked for on a leave
    bool listBusy_ = false;      // the list is changed by code: no row-change handling
    bool proofBusy_ = false;     // the proof grid is refilled: no picture per row change
    bool closeRefused_ = false;  // the last close kept the window open for pending input
    QMetaObject::Connection focusConnection_;
};
