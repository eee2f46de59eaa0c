#pragma once
// The cost-account window (Tfrm_CostAccount_2012 and the windows configured like it): the cost
// statement of the open bid in one grid. Every activation recomputes and stores the statement;
// the user types the amounts of rows without a base code, corrects the VAT by one won, asks
// for a full recompute and prints. The window only wires the statement (CostStatement) to the
// screen; its variant says what differs between the cost-account windows.
#include "data/costaccount/CostAccountVariant.h"
#include "data/costaccount/CostStatement.h"
#include "dialogs/CommandScope.h"
#include "dialogs/u_frm_ChildFrame.h"

#include <memory>

class OpenBid;
class QLabel;
class QSplitter;
class QTabWidget;
class QToolButton;
class QWidget;
class CostAccountPartPanel;
class QButtonGroup;
namespace tv::grid {
class GridView;
}

class CostAccountWindow : public Tfrm_ChildFrame {
    Q_OBJECT
public:
    CostAccountWindow(const tv::costaccount::CostAccountVariant& variant, OpenBid& bid, QWidget* parent = nullptr);
    ~CostAccountWindow() override;

    const tv::costaccount::CostStatement& Statement() const { return *statement_; }

    QToolButton* sbtn_Print = nullptr;
    QToolButton* sbtn_Revision = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QTabWidget* pgc_CostAccount = nullptr;
    tv::grid::GridView* advcg_CostAccount_Tot = nullptr;
    CostAccountPartPanel* partPanel = nullptr;  // when the variant has a part list
    // When the variant has the overall page: its grid and the choice of its view.
    tv::grid::GridView* advcg_CostAccountTot_Ori = nullptr;
    QWidget* rg_Alternative = nullptr;
    QButtonGroup* rg_AlternativeButtons = nullptr;
    // With a part list: the incidental view of the chosen part in place of its statement.
    tv::grid::GridView* advcg_CostAccount_InciPart = nullptr;
    QWidget* rg_Incidental = nullptr;
    QButtonGroup* rg_IncidentalButtons = nullptr;

public slots:
    void sbtn_PrintClick();
    void sbtn_RevisionClick();
    void SpeedButton1Click();

protected:
    void FormActivate() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The activation cycle: load, pass, load, VAT hold, all in one transaction.
    void RunCycle(bool recalcAll);
    // A failed operation: its writes are rolled back; show the error and what the database holds.
    void ShowFailure(const QString& text);
    void ShowStatement();
    void ShowPassMessages(const QString& message);
    void CommitTypedAmount(int col, int row, long double amount, const QString& typed);
    void PrintStatement();
    bool ValidateCell(int col, int row, QString& text);
    void ChoosePart(int row);
    void pgc_CostAccountChange(int page);
    void LoadCostAccountOverall();
    int OverallViewChosen() const;
    void ShowIncidentalView(bool incidental);
    bool IncidentalChoice() const;
    // With a part list: the statement (or the incidental view) is given the room its columns need
    // and the part list the rest, at least its least width, until the user moves the splitter.
    void FitPartSplit();

    const tv::costaccount::CostAccountVariant& v_;
    OpenBid& bid_;
    tv::dialogs::CommandScope command_;
    std::unique_ptr<tv::costaccount::CostStatement> statement_;
    std::unique_ptr<tv::costaccount::CostStatement> overall_;
    int overallShown_ = 0;  // the variant whose figures the overall grid holds
    bool validating_ = false;
    QSplitter* split_ = nullptr;  // with a part list
    bool splitMoved_ = false;     // by the user
};
