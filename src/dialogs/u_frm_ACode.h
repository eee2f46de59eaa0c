#pragma once
// 건교부실적공사비조회: the performance-based unit costs (table ACODE) of the open bid, read-only,
// with its own find dialog and an Excel export. Modal, opened by the main window; it reads the
// bid through the open bid's ADOQry_Main when it is first shown.
#include "dialogs/ListWindow.h"

class OpenBid;
class QPushButton;
class QWidget;
class TfrmFind;

namespace tv::grid {
class GridView;
}

class Tfrm_ACode : public ListWindow {
    Q_OBJECT
public:
    Tfrm_ACode(QWidget* owner, OpenBid& bid);
    ~Tfrm_ACode() override;

    // Its columns, find dialog and export.
    static const ListDescription& Description();

    QPushButton* SpeedButton1 = nullptr;       // 찾 기
    QPushButton* sbtn_ExportToText = nullptr;  // Excel로 저장
    QPushButton* sbtn_Close = nullptr;         // 닫 기
    tv::grid::GridView* agrd_ACode = nullptr;

public slots:
    void SpeedButton1Click();
    void sbtn_ExportToTextClick();
    void sbtn_CloseClick();

private:
    void FormShow() override;
    void FormClose() override;

    OpenBid& bid_;
};

// The list while it exists, and its find dialog once created; both cleared when it closes.
extern Tfrm_ACode* frm_ACode;
extern TfrmFind* frmFind;
