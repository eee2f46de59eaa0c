#pragma once
// 실적단가 3/1000 초과 항목: the bill rows that fail the performance-price check, read-only, with
// the bidder's prices below their thresholds in bold red, and an Excel export. Modal; it reads
// the check that the open bid's ADOQry_Estimate holds open when it is first shown.
#include "dialogs/ListExport.h"

#include <QDialog>

class QLabel;
class OpenBid;
class QPushButton;
class QWidget;

namespace tv::grid {
class GridView;
}

class Tfrm_SijJuk : public QDialog {
    Q_OBJECT
public:
    Tfrm_SijJuk(QWidget* owner, OpenBid& bid);
    ~Tfrm_SijJuk() override;

    // The sheet columns of the export, in order.
    static const std::vector<TListColumn>& ExportColumns();

    QWidget* Panel1 = nullptr;
    QPushButton* suiButton1 = nullptr;  // Excel로 저장
    QPushButton* btn_Close = nullptr;   // 닫 기
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    tv::grid::GridView* advcg_BidDetail = nullptr;

public slots:
    void suiButton1Click();
    void btn_CloseClick();
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();

    OpenBid& bid_;
    bool loaded_ = false;
};

// The list while it exists.
extern Tfrm_SijJuk* frm_SijJuk;
