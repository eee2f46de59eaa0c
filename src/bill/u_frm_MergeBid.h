#pragma once
// The merge window: prices and costs of an older bid file taken over into the open bid, one
// part at a time. One window over the merge generation that the open bid's format version
// chooses, registered under the generation's class name.
#include "data/bill/BillMerge.h"
#include "dialogs/CommandScope.h"

#include <QDialog>
#include <vector>

class OpenBid;
class QCheckBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QWidget;

namespace tv::grid {
class GridView;
}

class Tfrm_MergeBid : public QDialog {
    Q_OBJECT
public:
    Tfrm_MergeBid(QWidget* owner, OpenBid& bid) : Tfrm_MergeBid(owner, bid, tv::bill::MergeGeneration::Old) {}
    Tfrm_MergeBid(QWidget* owner, OpenBid& bid, const tv::bill::MergeGeneration& generation);
    ~Tfrm_MergeBid() override;

    const tv::bill::MergeGeneration& Generation() const { return generation_; }
    tv::bill::MergeSource& Source() { return source_; }

    tv::grid::GridView* advcg_BidPart1;
    tv::grid::GridView* advcg_BidDetail1;
    tv::grid::GridView* advcg_BidPart2;
    tv::grid::GridView* advcg_BidDetail2;
    QPushButton* sbtn_OpenOldBid;
    QPushButton* sbtn_Save;
    QPushButton* sbtn_UpdatePrice;
    QPushButton* sbtn_Close;
    QCheckBox* cb_Sync;
    QWidget* pnl_Bid1;
    QWidget* pnl_Bid2;

    void sbtn_OpenOldBidClick();
    void sbtn_UpdatePriceClick();
    void sbtn_SaveClick();
    void sbtn_CloseClick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetupPartGrid(tv::grid::GridView& view);
    void SetupDetailGrid(tv::grid::GridView& view, bool older);
    void ShowParts(tv::grid::GridView& view, const std::vector<tv::bill::MergePart>& parts);
    void ShowDetails(tv::grid::GridView& view, const std::vector<tv::bill::MergeRow>& rows, bool older);
    void LoadOpenDetails(const QString& bpCd);
    void LoadOldDetails(const QString& bpCd);
    void MatchOldBidRows();
    void Follow(tv::grid::GridView& other, const QString& column, const QString& value);
    void FormClose();

    OpenBid& bid_;
    tv::dialogs::CommandScope command_;  // the merge's rule texts are whole messages
    tv::bill::MergeGeneration generation_;
    tv::bill::MergeSource source_;
    std::vector<tv::bill::MergeRow> openRows_, oldRows_;
    std::vector<std::vector<int>> matches_;
    QString openPart_;
    bool shown_ = false;
    bool closed_ = false;
    int tag1_ = 0, tag2_ = 0;
    QStatusBar* stb_Main;
};

// Registers the window of every merge generation under the generation's class name.
void RegisterMergeWindows();
