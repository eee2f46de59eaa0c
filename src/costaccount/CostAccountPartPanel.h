#pragma once
// The part list beside a part-by-part cost statement: the parts of the bid ("원안부분" and
// "대안부분") and the alternative items ("대안공종"), coloured by class; choosing a row asks the
// window to show that part's or item's statement.
#include <QStringList>
#include <QWidget>
#include <functional>

namespace tv::db {
class Connection;
}
namespace tv::grid {
class GridView;
}
class QSplitter;

// The width that shows every column of the grid without scrolling sideways.
int WholeGridWidth(const tv::grid::GridView& view);
// The least width of a part list (PartListColumns) beside a table: its columns up to the part
// names and the beginning of the names (a name cut shows whole in its tool tip).
int PartListLeastWidth(const tv::grid::GridView& list);
// Gives the table beside a part list its whole width and the list the rest, at least its least
// width.
void FitPartSplit(QSplitter& split, const tv::grid::GridView& list, const tv::grid::GridView& shown);
// Narrows the text columns `yielding`, in their order and each down to a few characters, until
// the grid shows its columns up to `last` within `room` pixels (a cut text shows whole in its tool
// tip).
void YieldTextColumns(tv::grid::GridView& view, const QStringList& yielding, const QString& last, int room);

class CostAccountPartPanel : public QWidget {
    Q_OBJECT
public:
    explicit CostAccountPartPanel(QWidget* parent = nullptr);

    // Reads the list; hides the class column when no part is open to an alternative bid.
    void Fill(tv::db::Connection& db);
    bool Filled() const;
    qint64 Code(int row) const;  // 0: no part on the row
    bool IsItem(int row) const;
    QString Name(int row) const;
    int CurrentRow() const;

    // A row was chosen (also by Fill's choice of the first row).
    std::function<void(int row)> onChosen;

    tv::grid::GridView* advcg_BidPart = nullptr;
};
