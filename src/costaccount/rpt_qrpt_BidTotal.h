#pragma once
// The summary-table printouts: the text of a summary grid's cells, one detail band per grid row
// from the first row below the header rows to the last, under column headings repeated on every
// page. The reports read nothing from the database.
//
//   Tqrpt_ProjTotal       portrait, the overall grid of Tfrm_BidTotal: name and four amounts
//   Tqrpt_PartTotal       landscape, the per-part grid: name, size, quantity, unit, total, memo
//   Tqrpt_PartTotalLME    landscape, the per-part grid with the material, labour and expense amounts
//   Tqrpt_PartTotal_Inci  landscape, the incidental grid: contract and subcontract amounts, and a
//                         closing line "합  계" with the amounts of the grid's "계" row
//   Trep_BidTotal_1       landscape, either grid of Tfrm_BidTotal_Est: thirteen cells by position
#include "platform/report/Report.h"

#include <QString>
#include <memory>
#include <vector>

class QWidget;
class TBid_Info;

namespace tv::grid {
class GridModel;
}

// What the summary reports share: the row feed and the column table.
class SummaryReport {
public:
    virtual ~SummaryReport();
    SummaryReport(const SummaryReport&) = delete;
    SummaryReport& operator=(const SummaryReport&) = delete;

    tv::report::Report& Report() { return report_; }
    tv::report::Document Layout() { return report_.Layout(); }
    // The modal preview; exceptions from the layout pass on.
    void PreviewModal(QWidget* parent = nullptr);

    int FirstRow() const { return firstRow_; }

    // One printed column: its heading (under `group` when given; adjacent columns of one group
    // share the upper heading) and the grid column it prints, by name or by position (-1: none).
    struct Column {
        QString heading;
        QString group;
        QString source;
        int sourceIndex = -1;
        double width = 20;  // mm
        Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
        QString name;  // of the detail cell; empty: the source column's name, else qrl_Cell<n>
    };

protected:
    // `grid` must outlive the report; printing starts at its first row below the fixed rows.
    SummaryReport(const tv::grid::GridModel& grid, bool landscape);

    // The column heading band (background `fill`) and the detail band of the columns.
    void BuildColumns(const std::vector<Column>& columns, const QColor& fill, double headingTop = 0);
    double BandWidth() const;
    QString Cell(const Column& column, int row) const;

    tv::report::Report report_;
    const tv::grid::GridModel& grid_;
    std::vector<Column> columns_;

private:
    int firstRow_ = 1;
    int counter_ = 0;  // the grid row printed last
};

class Tqrpt_ProjTotal : public SummaryReport {
public:
    Tqrpt_ProjTotal(const tv::grid::GridModel& grid, const QString& title, const TBid_Info& bid);
};

class Tqrpt_PartTotal : public SummaryReport {
public:
    // rightLine: "직책/성명"; company: CoName.
    Tqrpt_PartTotal(const tv::grid::GridModel& grid, const QString& title, const QString& rightLine,
                    const QString& company);
};

class Tqrpt_PartTotalLME : public SummaryReport {
public:
    // rightLine: the part's maker grade + "/" + maker name.
    Tqrpt_PartTotalLME(const tv::grid::GridModel& grid, const QString& title, const QString& rightLine,
                       const TBid_Info& bid);
};

class Tqrpt_PartTotal_Inci : public SummaryReport {
public:
    Tqrpt_PartTotal_Inci(const tv::grid::GridModel& grid, const QString& title);
    // The contract and subcontract amounts of the closing line: those of the grid's "계" row (the
    // printed lines are a tree with their own total, so adding them up would count amounts twice).
    QString ContractTotal() const;
    QString SubcontractTotal() const;

private:
    int TotalRow() const;
};

class Trep_BidTotal_1 : public SummaryReport {
public:
    // The first printed column is column 0 of the overall grid, column 1 of the per-part grid
    // (told by its column qz_Level).
    static std::unique_ptr<Trep_BidTotal_1> CreateForGrid(const QString& title, const tv::grid::GridModel& grid,
                                                          const TBid_Info& bid);
    Trep_BidTotal_1(const QString& title, const tv::grid::GridModel& grid, const TBid_Info& bid);
};
