#pragma once
// The subcontract dialog "부대입찰 내역 만들기": the subcontractor's data on the first page, the
// work-type tree and the split grid on the second. Every split, unit price and provided-material
// mark is stored at once; the subcontractor's data when the dialog closes. Closing a
// subcontract without rows of a kind other than "6" offers to delete it.
#include "dialogs/CommandScope.h"

#include <QDialog>
#include <QSet>
#include <QString>

class OpenBid;
class QCheckBox;
class QComboBox;
class QLabel;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace tv::grid {
class GridView;
}

class Tfrm_MakeIncidentalBid : public QDialog {
    Q_OBJECT
public:
    // The modal result of "닫기", on which the window reloads.
    static constexpr int kClosed = 8;

    // A new subcontract of part `bpCd`: its master row is stored at once.
    static Tfrm_MakeIncidentalBid* CreateForNew(QWidget* owner, OpenBid& bid, long double partAmount,
                                                const QString& bpCd);
    static Tfrm_MakeIncidentalBid* CreateForEdit(QWidget* owner, OpenBid& bid, long double partAmount,
                                                 const QString& imCd, const QString& bpCd);

    const QString& ImCd() const { return imCd_; }

    QToolButton* sbtn_Close = nullptr;
    QTabWidget* pgc_Main = nullptr;
    tv::grid::GridView* advcg_InciInfo = nullptr;
    QTreeWidget* tv_Main = nullptr;
    tv::grid::GridView* advcg_BidDetail = nullptr;
    QCheckBox* cb_ProvCheck = nullptr;
    QLabel* lbl_ProvHint = nullptr;
    QComboBox* cb_LicKind2 = nullptr;
    QComboBox* cb_SelectMethod2 = nullptr;
    QComboBox* cb_GongJong2 = nullptr;
    QLabel* stb_Panel0 = nullptr;
    QLabel* stb_Panel1 = nullptr;

    // The node of the tree whose code is `detailCd` ("s" for "제잡비") becomes current.
    bool SelectNode(const QString& detailCd);
    // The provided-material toggle on a split-grid row, as a double click does.
    void advcg_BidDetailDblClick(int row);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Tfrm_MakeIncidentalBid(QWidget* owner, OpenBid& bid, long double partAmount, const QString& imCd,
                           const QString& bpCd);
    void LoadInciTree();
    void LoadInciInfo();
    void LoadChoiceLists();
    void tv_MainChange(QTreeWidgetItem* item);
    void pgc_MainChange(int page);
    bool advcg_BidDetailCellValidate(int col, int row, QString& text);
    bool advcg_BidDetailKeyPress(class QKeyEvent* event);
    bool FormClose();  // false keeps the dialog open

    OpenBid& bid_;
    tv::dialogs::CommandScope command_;
    long double partAmount_;
    QString imCd_, bpCd_;
    QString node_;
    QSet<QString> missing_;  // choice files found missing
    bool infoLoaded_ = false;
    bool closing_ = false;
    bool amountRefused_ = false;  // the last edit of an amount cell was refused
};
