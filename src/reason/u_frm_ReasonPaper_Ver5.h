#pragma once
// The reason-paper editor of one assessed bill row: the list of its papers and three tabs for
// the paper shown, its six texts (ReasonPaperTexts), its unit-price breakdown
// (ReasonPaperDanga) and its proofs (ReasonPaperProof). One class serves every generation
// (Tfrm_ReasonPaper and Tfrm_ReasonPaper_Ver5); ReasonGeneration holds their differences. The
// bill window hands over the row (ReasonItem); the header, the status line and the printouts
// show its values.
//
// Input is stored when it is left, as the user moves on: a text when another control of the
// window takes the focus, a list row when another row is chosen or the list is left, the
// breakdown when its grid is left. A focus change to a popup, a message box, another window or
// a grid's own editor is no leave. Every way out of the window (the close button, the close
// box, Esc) and every command that walks or prints the papers first runs CommitPending. A list
// row whose input cannot be stored stays the current row, with its input.
#include "data/reason/ReasonGeneration.h"
#include "data/reason/ReasonItem.h"
#include "data/reason/ReasonStore.h"
#include "dialogs/CommandScope.h"

#include <QDialog>
#include <functional>
#include <vector>

class OpenBid;
class QLabel;
class QMenu;
class QTabWidget;
class QToolButton;

namespace tv::grid {
class GridView;
}
namespace tv::reason {
class ReasonPaperDanga;
class ReasonPaperProof;
class ReasonPaperTexts;
struct ReasonPrintInput;
}  // namespace tv::reason

class Tfrm_ReasonPaper_Ver5 : public QDialog {
    Q_OBJECT

public:
    Tfrm_ReasonPaper_Ver5(QWidget* owner, OpenBid& bid, const tv::reason::ReasonItem& item,
                          const tv::reason::ReasonGeneration& generation = tv::reason::ReasonGenerationVer5());
    ~Tfrm_ReasonPaper_Ver5() override;

    // BR_No of the paper shown in the tabs; 0 when none is stored.
    qint64 ReasonNo() const { return reasonNo_; }

    // Stores every input not stored yet: the list's current row, the changed texts and the
    // breakdown. False, after a message, when typed text cannot be stored (no paper title).
    bool CommitPending();

    void done(int result) override;

    QLabel* stb_Main = nullptr;
    tv::grid::GridView* agrd_Resonpaper = nullptr;
    QToolButton* sbtn_Close = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // 인쇄
    QToolButton* SpeedButton2 = nullptr;  // 추가
    QToolButton* sbtn_Delete = nullptr;
    QMenu* Pm1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    tv::reason::ReasonPaperTexts* tbs_Reason = nullptr;
    tv::reason::ReasonPaperDanga* tbs_Danga = nullptr;
    tv::reason::ReasonPaperProof* tbs_Proof = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Where the focus is: the list, a text (its section), the breakdown, elsewhere.
    enum class Unit { None, List, Text, Danga, Other };
    struct Place {
        Unit unit = Unit::None;
        int section = 0;
        bool operator==(const Place&) const = default;
    };
    // Who is storing: nobody, the leaves run from the event loop, or a command (a row change,
    // CommitPending). Focus moves meanwhile are no leaves.
    enum class Storing { No, Leaves, Command };

    QWidget* BuildHeader();
    QWidget* BuildList();

    // Focus moves between the window's parts.
    void FocusChanged(QWidget* old, QWidget* now);
    void RunLeaves();
    Place PlaceOf(QWidget* w) const;
    bool Leave(const Place& place);

    // The paper shown.
    void SetReasonNo(qint64 brNo);
    void LoadReasonPapers();
    void ClearReasonList();
    void ClearReasonEditing();
    void SetReasonHeadings(const QString& title);
    void ShowPaper(const QString& listTitle);
    bool StoreListRow(int row);
    bool StoreShownPaper();
    bool StoreShownPaperFirst();
    bool SaveText(int section);

    // The list and its buttons.
    void agrd_ResonpaperRowChanging(int oldRow, int newRow);
    void agrd_ResonpaperCellValidate(const QString& title);
    void SpeedButton2Click();
    void sbtn_DeleteClick();
    void PageControl1Change(int index);
    qint64 RowNo(int row) const;
    QString RowTitle(int row) const;

    // Printing and the viewer.
    tv::reason::ReasonPrintInput PrintInput();
    void PrintSelected();
    void PrintAll();
    void ShowImage();

    OpenBid& bid_;
    tv::dialogs::CommandScope command_;
    const tv::reason::ReasonGeneration& gen_;
    const tv::reason::ReasonItem item_;
    tv::reason::ReasonStore store_;
    qint64 reasonNo_ = 0;
    QString storedTitle_;  // the title stored for the list's current row
    bool loaded_ = false;
    Place last_;                 // where the focus was last inside the window
    std::vector<Place> leaves_;  // parts left, handled from the event loop
    Storing storing_ = Storing::No;
    bool titleAsked_ = false;    // the list row's missing title was asked for on a leave
    bool closeRefused_ = false;  // the last close kept the window open for pending input
    QMetaObject::Connection focusConnection_;
};
