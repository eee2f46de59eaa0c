#pragma once
// What the read-only list windows share: a button panel above a grid built from the list's
// description, the find dialog, the Excel export, and the closing. The grid is filled once,
// when the window is first shown (FormShow); every way of closing (a button, Escape, the
// window's close box) ends in FormClose, and so should the window's destructor.
#include "dialogs/ListDescription.h"

#include <QDialog>

class QPushButton;
class QShowEvent;
class TfrmFind;

namespace tv::grid {
class GridView;
}

class ListWindow : public QDialog {
    Q_OBJECT
public:
    QWidget* Panel1 = nullptr;  // the button panel

    void done(int result) override;

protected:
    // The description outlives the window (a static one).
    ListWindow(QWidget* owner, const ListDescription& list, const QString& name);

    const ListDescription& List() const { return list_; }

    // A bold button on the panel that is never the default button; the window lays it out.
    QPushButton* AddButton(const QString& name, const QString& text);
    // The grid, below the panel and built from the description; called once, after the panel's
    // widgets so that they come first in the focus chain.
    tv::grid::GridView* AddGrid(const QString& name);

    // Shows `find` (created owned by the window when null, so that it takes input while the
    // window runs modally) with the list's find caption, on the grid.
    void ShowFind(TfrmFind*& find);
    // Frees a find dialog of the window and clears its pointer.
    static void FreeFind(TfrmFind*& find);

    // The grid's rows, exported as the list describes them.
    void ExportList();

    void showEvent(QShowEvent* event) override;
    virtual void FormShow() = 0;
    virtual void FormClose() = 0;

private:
    const ListDescription& list_;
    tv::grid::GridView* grid_ = nullptr;
    bool loaded_ = false;
};
