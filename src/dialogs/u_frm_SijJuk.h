#pragma once
// 실적단가 3/1000 초과 항목: the bill rows that fail the performance-price check, read-only, with
// the bidder's prices below their thresholds in bold red, and an Excel export. Modal; it reads
// the check that the open bid's ADOQry_Estimate holds open when it is first shown.
#include "dialogs/ListWindow.h"

class QLabel;
class OpenBid;
class QPushButton;
class QWidget;

namespace tv::grid {
class GridView;
}

class Tfrm_SijJuk : public ListWindow {
    Q_OBJECT
public:
    Tfrm_SijJuk(QWidget* owner, OpenBid& bid);
    ~Tfrm_SijJuk() override;

    // Its columns and export; the grid's columns are named after the check's fields.
    static const ListDescription& Description();

    QPushButton* suiButton1 = nullptr;  // Excel로 저장
    QPushButton* btn_Close = nullptr;   // 닫 기
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    tv::grid::GridView* advcg_BidDetail = nullptr;

public slots:
    void suiButton1Click();
    void btn_CloseClick();

private:
    void FormShow() override;
    void FormClose() override;

    OpenBid& bid_;
};

// The list while it exists.
extern Tfrm_SijJuk* frm_SijJuk;
