/*
 * The dialog that creates or edits one alternative-bid item, with a work-field combo, a name and a
 * memo. With a non-empty code the constructor loads that stored item into the fields; an empty
 * code means a new item. Save first requires a name and a memo, then writes in a single
 * CommandScope write. That write updates the given code or inserts a new row, keeps the resulting
 * code in saved_, and closes the dialog as accepted only when the write succeeded.
 */
#include "altinci/u_frm_AlterMaster.h"

#include "data/OpenBid.h"
#include "data/altinci/AlterBid.h"
#include "dialogs/CommandScope.h"
#include "dialogs/PlainTextBox.h"
#include "dialogs/ToolButtons.h"
#include "platform/shell/Messages.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Text tool buttons with a shared minimum size, so Save and Cancel come out the same size.
QToolButton* Button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = TextToolButton(name, caption, parent);
    b->setMinimumSize(72, 26);
    return b;
}

void Warn(QWidget* owner, const QString& text) { tv::shell::ShowError(text, owner, QStringLiteral("경고")); }

}  // namespace

Tfrm_AlterMaster::Tfrm_AlterMaster(QWidget* owner, OpenBid& bid, const QString& amCd)
    : QDialog(owner), bid_(bid), amCd_(amCd) {
    setObjectName(QStringLiteral("frm_AlterMaster"));
    setWindowTitle(QStringLiteral("대안입찰 목록정보"));
    auto* root = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    cb_PartCd = new QComboBox(this);
    cb_PartCd->setObjectName(QStringLiteral("cb_PartCd"));
    cb_PartCd->addItems(tv::altinci::AlterWorkFieldNames());
    edt_Name = new QLineEdit(this);
    edt_Name->setObjectName(QStringLiteral("edt_Name"));
    mem_Memo = new tv::dialogs::PlainTextBox(this);
    mem_Memo->setObjectName(QStringLiteral("mem_Memo"));
    mem_Memo->setTabChangesFocus(true);
    form->addRow(QStringLiteral("대공종(공사부문)"), cb_PartCd);
    form->addRow(QStringLiteral("대안입찰명칭"), edt_Name);
    form->addRow(QStringLiteral("메모"), mem_Memo);
    root->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    sbtn_Save = Button("sbtn_Save", QStringLiteral("저장"), this);
    sbtn_Cancel = Button("sbtn_Cancel", QStringLiteral("취소"), this);
    buttons->addWidget(sbtn_Save);
    buttons->addWidget(sbtn_Cancel);
    root->addLayout(buttons);
    connect(sbtn_Save, &QToolButton::clicked, this, &Tfrm_AlterMaster::sbtn_SaveClick);
    connect(sbtn_Cancel, &QToolButton::clicked, this, &Tfrm_AlterMaster::sbtn_CancelClick);

    // Index 0 is the default work field. It stays, with name and memo blank, when the code is
    // empty or the item can't be loaded.
    cb_PartCd->setCurrentIndex(0);
    if (!amCd_.isEmpty()) {
        tv::altinci::AlterItem item;
        if (tv::altinci::LoadAlterItem(bid_.dm.ADOConn, amCd_.toLongLong(), &item)) {
            cb_PartCd->setCurrentIndex(tv::altinci::AlterWorkFieldIndex(item.partCd));
            edt_Name->setText(item.name);
            mem_Memo->setPlainText(item.memo);
        }
    }
}

void Tfrm_AlterMaster::sbtn_SaveClick() {
    // Text of only spaces counts as empty. Focus goes to the field at fault so the user can type
    // at once.
    if (edt_Name->text().trimmed().isEmpty()) {
        Warn(this, QStringLiteral("대안입찰 명칭을 입력하지 않았습니다."));
        edt_Name->setFocus();
        return;
    }
    if (mem_Memo->toPlainText().trimmed().isEmpty()) {
        Warn(this, QStringLiteral("메모 항목을 입력하지 않았습니다."));
        mem_Memo->setFocus();
        return;
    }
    tv::db::Connection& db = bid_.dm.ADOConn;
    // currentIndex is -1 when the combo has no current entry, so it is clamped to 0 before the
    // code lookup.
    const QString partCd = tv::altinci::AlterWorkFieldCode(std::max(cb_PartCd->currentIndex(), 0));
    const bool ok = tv::dialogs::CommandScope(this, {&db}).Write([&] {
        if (!amCd_.isEmpty()) {
            tv::altinci::UpdateAlterMaster(db, amCd_.toLongLong(), partCd, edt_Name->text(), mem_Memo->toPlainText());
            // On an update the saved code is the one the dialog was opened with; on an insert it
            // is whatever InsertAlterMaster returns.
            saved_ = amCd_.toLongLong();
        } else {
            saved_ = tv::altinci::InsertAlterMaster(db, partCd, edt_Name->text(), mem_Memo->toPlainText());
        }
    });
    if (ok) accept();  // else the dialog stays open with what was typed: nothing was saved
}

void Tfrm_AlterMaster::sbtn_CancelClick() { reject(); }
