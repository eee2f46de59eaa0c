#pragma once
// The alternative item dialog ("대안입찰 목록정보"): work field, name and memo of a new item or
// of an existing one.
#include <QDialog>
#include <QString>

class OpenBid;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class Tfrm_AlterMaster : public QDialog {
    Q_OBJECT
public:
    // The dialog for item `amCd`, whose values it shows; an empty code makes a new item.
    Tfrm_AlterMaster(QWidget* owner, OpenBid& bid, const QString& amCd);
    static Tfrm_AlterMaster* CreateForItem(QWidget* owner, OpenBid& bid, const QString& amCd) {
        return new Tfrm_AlterMaster(owner, bid, amCd);
    }

    // The item saved: the code given, or the new item's.
    qint64 SavedCode() const { return saved_; }

    QComboBox* cb_PartCd = nullptr;
    QLineEdit* edt_Name = nullptr;
    QPlainTextEdit* mem_Memo = nullptr;
    QToolButton* sbtn_Save = nullptr;    // "저장"
    QToolButton* sbtn_Cancel = nullptr;  // "취소"

public slots:
    // Refuses a blank name or memo; stores the item and closes with OK. A database failure is
    // shown and the dialog stays open.
    void sbtn_SaveClick();
    void sbtn_CancelClick();

private:
    OpenBid& bid_;
    QString amCd_;
    qint64 saved_ = 0;
};
