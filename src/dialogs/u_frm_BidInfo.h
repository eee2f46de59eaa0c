#pragma once
// "공사기초정보": the bidder's company data and each part's bill writer (editable), beside the
// open bid's notice data (read only). Every way of closing saves: the company items go to
// Bid_Info (and the registration number to the proof database of the bid), the writers to
// Bid_Part, in one transaction. Missing items keep the dialog open with a warning. Closing
// always ends with the result kCloseResult.
//
// Reads and writes the open bid; the proof database is looked for beside its bid file
// (<bid file without extension>.pbd).
#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

class OpenBid;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;
namespace tv::grid {
class GridView;
}
namespace tv::report {
class Report;
}

// The division of a part code: A 건축, B 토목, C 설비, D 전기, E 통신, F 조경 (trimmed,
// upper-cased); any other code stands for itself as stored.
QString PartDivision(const QString& partCd);

class Tfrm_BidInfo : public QDialog {
    Q_OBJECT
public:
    static constexpr int kCloseResult = 8;

    Tfrm_BidInfo(QWidget* owner, OpenBid& bid);

    // Writes what the grids hold (see the class comment) and answers the missing or wrong
    // items, one line each, every line ending in "\r"; empty when everything was saved.
    // Rows of advcg_MakerInfo before the first incomplete one are written, none after it; no
    // company item is written while one is missing. A database failure rolls the whole save
    // back, restores the bid values and throws tv::db::DbError.
    QString SaveBidInfo();
    // The close check: saves, shows the warning or the error, and answers whether the dialog
    // may close. A contract statement (BidKind beginning with "A") cannot be edited, so it
    // closes without saving.
    bool FormCloseQuery();

    bool HasMakerTel() const { return hasMakerTel_; }
    bool IsReadOnly() const;  // a contract statement: no cell can be edited

    // One line of the basic-information print: six cells of a 642-pixel row; a cell spans to
    // the next non-empty-span cell. Caption cells are drawn on silver.
    struct PrintCell {
        QString text;
        int span = 1;
        bool caption = false;
    };
    using PrintRow = std::vector<PrintCell>;
    std::vector<PrintRow> PrintRows() const;
    // The print laid out as a report (A4 portrait), ready for the preview.
    void BuildPrintReport(tv::report::Report& report) const;

    QFrame* Panel1 = nullptr;
    QPushButton* sbtn_Print = nullptr;
    QPushButton* sbtn_Close = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QFrame* Bevel1 = nullptr;
    tv::grid::GridView* advcg_CoInfo = nullptr;
    tv::grid::GridView* advcg_MakerInfo = nullptr;
    tv::grid::GridView* advcg_BidInfo = nullptr;
    tv::grid::GridView* advcg_DemInfo = nullptr;
    tv::grid::GridView* advcg_ChgrInfo = nullptr;

public slots:
    void sbtn_CloseClick();
    void sbtn_PrintClick();
    // Every way of closing (the button, the close box, Escape) comes here.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FillPartGrids();
    void StackControls();
    void UpdateProofRegNo(const QString& regNo);
    bool RestoreRegNo();

    bool hasMakerTel_ = true;
    OpenBid& openBid_;
    QString shownRegNo_;  // the CoRegNo as read when the dialog showed
};
