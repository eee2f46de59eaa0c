/*
 * Implements a non-modal, always-on-top find tool shared by the whole application through
 * Shared(), searching whichever GridModel it is aimed at. ShowFor or SetTargetGrid sets that
 * target, and the two buttons are enabled only while it exists. 찾기 turns the radio groups and
 * check boxes into FindOptions, calls findFirst and remembers the text; 다음찾기 calls findNext while
 * the text is unchanged and otherwise starts a new search. A hit moves the grid's current column
 * and then its current row.
 */
#include "dialogs/u_frm_Find.h"

#include "platform/grid/GridView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include "platform/shell/Messages.h"

using tv::grid::FindOptions;
using tv::grid::FindScope;
using tv::grid::GridModel;
using tv::grid::GridView;

namespace {

const QString kNotFound = QStringLiteral("찾는 문자열이 없습니다.");

// Parented to the dialog, the box shows above it although the dialog stays on top.
void showInformation(QWidget* parent, const QString& text) {
    tv::shell::ShowMessage({tv::shell::MsgKind::Information, text, {}, tv::shell::MsgButtons::Ok, parent});
}

// Each radio button's id is its index in items, which checkedId() is later compared with.
QGroupBox* radioGroup(QWidget* parent, const QString& title, const QStringList& items, QButtonGroup* group) {
    auto* box = new QGroupBox(title, parent);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    return box;
}

}  // namespace

Tfrm_Find::Tfrm_Find(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("자료찾기"));
    // Not modal, so the target grid stays usable while the dialog is open.
    setModal(false);

    auto* label = new QLabel(QStringLiteral("검색문자"), this);
    findtext = new QLineEdit(this);
    label->setBuddy(findtext);

    where = new QButtonGroup(this);
    QGroupBox* whereBox =
        radioGroup(this, QStringLiteral("검색위치"),
                   {QStringLiteral("그리드전체"), QStringLiteral("현재열"), QStringLiteral("현재줄")}, where);
    whereBox->setObjectName(QStringLiteral("whereBox"));
    where->button(1)->setChecked(true);

    dir = new QButtonGroup(this);
    QGroupBox* dirBox = radioGroup(this, QStringLiteral("검색방향"),
                                   {QStringLiteral("위에서 아래로"), QStringLiteral("왼쪽에서 오른쪽으로 ")}, dir);
    dirBox->setObjectName(QStringLiteral("dirBox"));
    dir->button(0)->setChecked(true);

    chkfull = new QCheckBox(QStringLiteral("전체문자열 일치"), this);
    chkcase = new QCheckBox(QStringLiteral("대소문자비교"), this);

    ButtonFindFirst = new QPushButton(QStringLiteral("찾기"), this);
    ButtonFindNext = new QPushButton(QStringLiteral("다음찾기"), this);
    // With auto-default off, Enter goes only to the button explicitly made default; the default
    // moves to 다음찾기 after a search.
    ButtonFindFirst->setAutoDefault(false);
    ButtonFindNext->setAutoDefault(false);
    ButtonFindFirst->setDefault(true);
    connect(ButtonFindFirst, &QPushButton::clicked, this, &Tfrm_Find::ButtonFindFirstClick);
    connect(ButtonFindNext, &QPushButton::clicked, this, &Tfrm_Find::ButtonFindNextClick);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(findtext, 0, 1, 1, 2);
    layout->addWidget(whereBox, 1, 0, 1, 2);
    layout->addWidget(dirBox, 1, 2);
    layout->addWidget(chkfull, 2, 0, 1, 2);
    layout->addWidget(chkcase, 2, 2);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ButtonFindFirst);
    buttons->addWidget(ButtonFindNext);
    buttons->addStretch();
    layout->addLayout(buttons, 0, 3, 3, 1);
    // The dialog takes its layout's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    updateButtons();
}

Tfrm_Find* Tfrm_Find::Shared() {
    // The QPointer turns null if the dialog is deleted, so the next call creates a fresh one; it
    // has no parent, so it is deleted at quit.
    static QPointer<Tfrm_Find> shared;
    if (!shared) {
        shared = new Tfrm_Find();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, shared.data(), [] { delete shared; });
    }
    return shared;
}

void Tfrm_Find::SetTargetGrid(GridModel* grid) {
    // Re-aiming at the same grid keeps LastFindText, so 다음찾기 continues the current search.
    if (grid == targetGrid_) return;
    if (targetGrid_) disconnect(targetGrid_, nullptr, this, nullptr);
    targetGrid_ = grid;
    LastFindText.clear();  // the next 다음찾기 starts a search in the new grid
    // The destroyed connection refreshes the buttons when the target grid goes away.
    if (grid) connect(grid, &QObject::destroyed, this, &Tfrm_Find::updateButtons);
    updateButtons();
}

// A view is searched through its model; a null view clears the target.
void Tfrm_Find::SetTargetGrid(GridView* grid) { SetTargetGrid(grid ? &grid->grid() : nullptr); }

void Tfrm_Find::ShowFor(const QString& caption, GridModel* grid) {
    setWindowTitle(caption);
    SetTargetGrid(grid);
    if (!isVisible()) show();
    raise();
    activateWindow();
    findtext->setFocus();
    // A fresh show makes Enter start a new search.
    ButtonFindNext->setDefault(false);
    ButtonFindFirst->setDefault(true);
}

void Tfrm_Find::ShowFor(const QString& caption, GridView* grid) { ShowFor(caption, grid ? &grid->grid() : nullptr); }

void Tfrm_Find::updateButtons() {
    const bool aimed = !targetGrid_.isNull();
    ButtonFindFirst->setEnabled(aimed);
    ButtonFindNext->setEnabled(aimed);
}

void Tfrm_Find::ButtonFindFirstClick() {
    ButtonFindFirst->setDefault(false);
    GridModel* grid = targetGrid_;
    if (!grid) return;
    FindOptions options;
    options.matchCase = chkcase->isChecked();
    options.wholeCell = chkfull->isChecked();
    options.rowByRow = dir->checkedId() == 1;
    // Id 1 is the current column, 2 the current row, anything else the whole grid.
    options.scope = where->checkedId() == 1   ? FindScope::CurrentColumn
                    : where->checkedId() == 2 ? FindScope::CurrentRow
                                              : FindScope::Grid;
    const QString text = findtext->text();
    const auto hit = grid->findFirst(text, options);
    // Recorded even when nothing matched, so 다음찾기 with the same text calls findNext instead of
    // restarting.
    LastFindText = text;
    ButtonFindNext->setDefault(true);
    if (hit)
        moveTo(hit->col, hit->row);
    else
        showInformation(this, kNotFound);
}

void Tfrm_Find::ButtonFindNextClick() {
    // Option changes made since the last 찾기 take effect only when the text changes or 찾기 is
    // pressed, since findNext takes no options.
    if (findtext->text() != LastFindText) {
        ButtonFindFirstClick();
        return;
    }
    GridModel* grid = targetGrid_;
    if (!grid) return;
    const auto hit = grid->findNext();
    if (hit)
        moveTo(hit->col, hit->row);
    else
        showInformation(this, kNotFound);
}

// The column first, then the row: the row change runs the grid's row-changing handler.
void Tfrm_Find::moveTo(int col, int row) {
    GridModel* grid = targetGrid_;
    if (!grid) return;
    grid->setCurrentColumn(col);
    // targetGrid_ is read again after the column change in case the grid is gone by then.
    if (targetGrid_) targetGrid_->setCurrentRow(row);
}

// Esc presses 다음찾기 and keeps the dialog open.
void Tfrm_Find::keyPressEvent(QKeyEvent* event) {
    // Esc with a modifier is left to QDialog; without one it is consumed even when 다음찾기 is
    // disabled.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (ButtonFindNext->isEnabled()) ButtonFindNext->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
