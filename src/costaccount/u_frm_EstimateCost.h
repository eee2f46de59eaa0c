#pragma once
// The survey amounts per assessment work type (공종별조사금액), a modal read-only window over
// BID_ESTIMATEINFO with the Excel export. One window class over its EstimateCostVariant:
//
//   Tfrm_EstimateCost       format below 5: work types, "소계", indirect lines, "합계"
//   Tfrm_EstimateCost_Ver5  format 5 and later: work types from "0", "합계"
#include "data/costaccount/EstimateCost.h"

#include <QDialog>

class OpenBid;
class QPushButton;
class QShowEvent;

namespace tv::grid {
class GridView;
}

class EstimateCostWindow : public QDialog {
    Q_OBJECT
public:
    EstimateCostWindow(const tv::costaccount::EstimateCostVariant& variant, QWidget* owner, OpenBid& bid);
    ~EstimateCostWindow() override;

    const tv::costaccount::EstimateCostVariant& Variant() const { return v_; }

    void FormShow();
    void sbtn_CloseClick();
    void sbtn_ExportToTextClick();

    QWidget* Panel1 = nullptr;
    QPushButton* sbtn_ExportToText = nullptr;  // "Excel로 저장"
    QPushButton* sbtn_Close = nullptr;         // "닫 기"
    tv::grid::GridView* agrd_EstimateCost = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    const tv::costaccount::EstimateCostVariant& v_;
    OpenBid& bid_;
    bool shown_ = false;
};

// Registers both windows with the window registry under their class names.
void RegisterEstimateCostWindows();
