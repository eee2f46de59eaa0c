/*
 * Base for read-only list dialogs. The constructor makes the button panel, and AddGrid builds the
 * grid from the description and lays out the panel above it. Subclasses supply FormShow and
 * FormClose. FormShow runs once, on the first show the program itself causes, and done calls
 * FormClose before the dialog closes.
 */
#include "dialogs/ListWindow.h"

#include "dialogs/u_frm_Find.h"
#include "platform/grid/GridView.h"

#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

ListWindow::ListWindow(QWidget* owner, const ListDescription& list, const QString& name) : QDialog(owner), list_(list) {
    setObjectName(name);
    setWindowTitle(list.title);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
}

tv::grid::GridView* ListWindow::AddGrid(const QString& name) {
    grid_ = new tv::grid::GridView(this);
    grid_->setObjectName(name);
    if (list_.rowHeight > 0) grid_->setDefaultRowHeight(list_.rowHeight);
    tv::grid::GridModel& grid = grid_->grid();
    grid.setColumns(GridColumns(list_));
    grid.setHeaderAlignment(Qt::AlignCenter);
    // Every cell refuses editing, which keeps the list read-only.
    grid.onCanEdit = [](int, int) { return false; };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel1);
    // A stretch of 1 gives the grid all spare height, while the panel keeps its own.
    layout->addWidget(grid_, 1);
    return grid_;
}

QPushButton* ListWindow::AddButton(const QString& name, const QString& text) {
    auto* button = new QPushButton(text, Panel1);
    button->setObjectName(name);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    button->setAutoDefault(false);
    return button;
}

void ListWindow::ShowFind(TfrmFind*& find) {
    if (!find) find = new TfrmFind(this);
    find->ShowFor(list_.findCaption, grid_);
}

void ListWindow::FreeFind(TfrmFind*& find) {
    if (!find) return;
    // The caller's pointer is already null while the dialog is being deleted.
    TfrmFind* dialog = find;
    find = nullptr;
    delete dialog;
}

void ListWindow::ExportList() { ExportGridList(this, grid_->grid(), list_); }

void ListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore after minimising, so it
    // never starts the load.
    if (!loaded_ && !event->spontaneous()) {
        loaded_ = true;
        FormShow();
    }
}

void ListWindow::done(int result) {
    FormClose();
    QDialog::done(result);
}
