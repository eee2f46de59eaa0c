#pragma once
// A built bid opened as the program opens it, and reads of what the database holds.
#include "data/bill/BillLoader.h"
#include "data/bill/BillVariant.h"
#include "data/u_dm_Main.h"
#include "platform/grid/GridModel.h"
#include "support/BidBuilder.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <array>
#include <memory>

namespace billtest {

// The eight stored prices and amounts of a Bid_Detail row: M L E T prices, then M L E T costs.
using Stored = std::array<double, 8>;

// A built bid opened on an OpenBid, with reads of the stored amounts.
struct BillBid : tv::test::OpenedBid {
    using tv::test::OpenedBid::OpenedBid;

    Stored Values(const QString& name, qint64 part = 1) {
        tv::db::Query q(dm.ADOConn);
        q.SetSQL(
            QStringLiteral("SELECT BD_MPrice, BD_LPrice, BD_EPrice, BD_TPrice, BD_MCost, BD_LCost, "
                           "BD_ECost, BD_TCost FROM Bid_Detail WHERE BP_Cd = :p_BP_Cd AND BD_DetailCd = :p_Cd"));
        q.SetParam(QStringLiteral("p_BP_Cd"), part);
        q.SetParam(QStringLiteral("p_Cd"), Code(name, part));
        q.Open();
        Stored s{};
        if (q.RecordCount() != 1) {
            ADD_FAILURE() << "row " << name.toStdString() << " not in the database";
            return s;
        }
        for (int k = 0; k < 8; ++k) s[size_t(k)] = q.FieldByIndex(k).AsFloat();
        return s;
    }
};

// A bill grid of the variant filled with part `part` (part page) or a tree node (tree page).
inline std::unique_ptr<tv::grid::GridModel> PartGrid(const tv::bill::BillVariant& v, BillBid& bid,
                                                     const QString& part = QStringLiteral("1"),
                                                     const QString& inputType = QStringLiteral("1")) {
    auto grid = std::make_unique<tv::grid::GridModel>();
    tv::bill::SetupDetailGrid(v, *grid, inputType);
    tv::bill::BillLoader(v, bid.dm).LoadPartDetails(*grid, part);
    return grid;
}

inline std::unique_ptr<tv::grid::GridModel> NodeGrid(const tv::bill::BillVariant& v, BillBid& bid, const QString& part,
                                                     const QString& nodeKey,
                                                     const QString& inputType = QStringLiteral("1")) {
    auto grid = std::make_unique<tv::grid::GridModel>();
    tv::bill::SetupDetailGrid(v, *grid, inputType);
    tv::bill::BillLoader(v, bid.dm).LoadNodeDetails(*grid, part, nodeKey);
    return grid;
}

// Every cell of the grid, to see that a failed operation changed nothing.
inline QStringList AllCells(const tv::grid::GridModel& grid) {
    QStringList cells;
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c) cells << grid.cell(c, r);
    return cells;
}

inline const tv::bill::BillVariant& Variant(const QString& className) {
    const tv::bill::BillVariant* v = FindVariant(tv::bill::BillVariants(), className);
    if (!v) throw std::runtime_error("no variant");
    return *v;
}

}  // namespace billtest
