#pragma once
// The part list beside a part-by-part cost statement: the parts of the bid ("원안부분" and
// "대안부분") and the alternative items ("대안공종"), coloured by class; choosing a row asks the
// window to show that part's or item's statement.
#include <QWidget>
#include <functional>

namespace tv::db {
class Connection;
}
namespace tv::grid {
class GridView;
}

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
    // The least width the list is given beside a statement: its columns up to the part names and
    // the beginning of the names (a name cut shows whole in its tool tip).
    int LeastWidth() const;

    // A row was chosen (also by Fill's choice of the first row).
    std::function<void(int row)> onChosen;

    tv::grid::GridView* advcg_BidPart = nullptr;
};
