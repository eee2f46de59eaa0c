#pragma once
// The find dialog that the bill windows and the performance-cost list aim at one of their
// grids: modeless, stay-on-top, a tool window.
//
//   Tfrm_Find* find = Tfrm_Find::Shared();               // the bill windows' one instance
//   find->ShowFor("내역서 자료찾기", advcg_BidDetail);      // caption, target, show, focus
//
// The target grid is held weakly: when it is destroyed the dialog stays open with its buttons
// disabled until it is aimed at a grid again.
#include "platform/grid/GridModel.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tv::grid {
class GridView;
}  // namespace tv::grid

class Tfrm_Find : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_Find(QWidget* parent = nullptr);

    // The bill windows' shared instance, made on first use; it lives until the program ends.
    static Tfrm_Find* Shared();

    void SetTargetGrid(tv::grid::GridModel* grid);
    void SetTargetGrid(tv::grid::GridView* grid);
    tv::grid::GridModel* TargetGrid() const { return targetGrid_; }

    // The callers' protocol: set the caption and the target, show the dialog when hidden, put
    // the focus into the text and make find-first the default button again.
    void ShowFor(const QString& caption, tv::grid::GridModel* grid);
    void ShowFor(const QString& caption, tv::grid::GridView* grid);

    QString LastFindText;  // the text of the last find-first

    QLineEdit* findtext;
    QButtonGroup* where;  // 0 그리드전체, 1 현재열, 2 현재줄
    QButtonGroup* dir;    // 0 위에서 아래로 (column by column), 1 left to right (row by row)
    QCheckBox* chkfull;
    QCheckBox* chkcase;
    QPushButton* ButtonFindFirst;
    QPushButton* ButtonFindNext;

public slots:
    void ButtonFindFirstClick();
    void ButtonFindNextClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void moveTo(int col, int row);
    void updateButtons();

    QPointer<tv::grid::GridModel> targetGrid_;
};

// The performance-cost list's find dialog: the same design and behaviour.
class TfrmFind : public Tfrm_Find {
    Q_OBJECT
public:
    using Tfrm_Find::Tfrm_Find;
};
