#pragma once
// The second tab of the reason-paper editor, "단가산출서": the unit-price breakdown of the paper
// shown, edited in its grid and exchanged with workbooks. The grid is the working copy: it is
// stored as a whole, replacing the paper's rows in both databases, when the editor says so (the
// grid was left, the paper is left, the window closes).
#include "data/reason/DangaEntry.h"
#include "reason/ReasonEditorContext.h"

#include <QWidget>
#include <vector>

class QKeyEvent;
class QMenu;
class QToolButton;

namespace tv::grid {
class GridView;
}

namespace tv::reason {

class ReasonPaperDanga : public QWidget {
public:
    ReasonPaperDanga(const ReasonEditorContext& context, QWidget* parent);

    tv::grid::GridView* agrd_Danga = nullptr;
    QMenu* pmn_Danga = nullptr;
    QToolButton* sbtn_ImportFromText = nullptr;
    QToolButton* sbtn_ExportToText = nullptr;
    QToolButton* SpeedButton3 = nullptr;  // 증빙서류선택

    // The paper whose breakdown the tab holds; 0 for one not stored.
    void SetPaper(qint64 brNo) { paper_ = brNo; }
    // One empty row, marked "-" with the key 100; nothing to store.
    void ClearDangaGrid();
    // The proofs the paper may cite, then its stored rows.
    void Load();
    // The tab was chosen: the grid takes the focus, the proof choices and the stored rows are
    // read again unless the grid holds edits.
    void Enter();
    // Stores the grid when it was edited since it was loaded or stored; false after the message
    // of a failure.
    bool StoreChanges() { return !changed_ || SaveDangaGrid(); }

private:
    enum Col { cMode = 0, cNo, cDetail, cM, cL, cE, cT, cProofName, cBPNo };
    static bool IsAmountCol(int col) { return col == cM || col == cL || col == cE; }

    bool SaveDangaGrid();
    void LoadDangaChoices();
    void LoadDangaGrid();
    std::vector<DangaRow> DangaRows() const;
    DangaTexts RowAmounts(int row) const;
    void RefuseEntry(int col, int row, const QString& text, const QString& message);
    bool agrd_DangaKeyDown(QKeyEvent* event);
    void PasteIntoDanga();
    void N1Click();  // 추가(위로)
    void N2Click();  // 추가(아래로)
    void N3Click();  // 삭제
    void N4Click();  // 전체삭제
    void SpeedButton3Click();
    void sbtn_ExportToTextClick();
    void sbtn_ImportFromTextClick();
    QString AskExcelFile(bool save, const QString& filter);

    ReasonEditorContext ctx_;
    qint64 paper_ = 0;
    bool changed_ = false;
    QStringList choiceNos_;  // BP_No of each entry of the proof drop-down
};

}  // namespace tv::reason
