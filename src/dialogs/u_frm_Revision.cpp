/*
 * Builds the 금액보정 dialog and keeps all its amounts in the label texts. SetAmounts writes them,
 * Step moves the corrected VAT and the contract amount together, and Offset reads both VAT labels
 * back through ToFloat. The plus and minus handlers use that offset to disable a button once the
 * corrected VAT is one won above or below the computed one. 확인 accepts the dialog only when Store
 * is unset or answers true.
 */
#include "dialogs/u_frm_Revision.h"

#include "data/u_SysLib.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <cmath>

Tfrm_Revision::Tfrm_Revision(QWidget* owner) : QDialog(owner, Qt::Tool) {
    setObjectName(QStringLiteral("frm_Revision"));
    setWindowTitle(QStringLiteral("금액보정"));
    QFont f(QStringLiteral("NanumGothicCoding"));
    f.setPointSize(9);
    setFont(f);
    setFixedSize(306, 179);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 8, 8, 8);

    auto* note = new QFrame(this);
    note->setAutoFillBackground(true);
    QPalette pal = note->palette();
    pal.setColor(QPalette::Window, Qt::white);
    note->setPalette(pal);
    note->setFrameShape(QFrame::Box);
    auto* noteLayout = new QVBoxLayout(note);
    noteLayout->setContentsMargins(6, 4, 6, 4);
    noteLayout->addWidget(new QLabel(QStringLiteral("금액보정이란 도급금액의 금액단위를 맞추기위해"), note));
    noteLayout->addWidget(new QLabel(QStringLiteral("부가가치세를 조정을 하는것을 의미합니다."), note));
    outer->addWidget(note);

    auto* values = new QGridLayout;
    auto addRow = [&](int row, const QString& caption, QLabel*& value, const char* name) {
        values->addWidget(new QLabel(caption, this), row, 0, Qt::AlignRight);
        value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values->addWidget(value, row, 1);
    };
    addRow(0, QStringLiteral("도급금액 :"), lbl_TCost, "lbl_TCost");
    addRow(1, QStringLiteral("부가가치세(기준) :"), lbl_OriTax, "lbl_OriTax");
    addRow(2, QStringLiteral("부가가치세(조정) :"), lbl_NewTax, "lbl_NewTax");
    outer->addLayout(values);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const QString& text, const char* name, void (Tfrm_Revision::*slot)()) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Keeps the buttons from becoming the dialog's default on focus, so Return does not press
        // whichever button last had focus.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
        return b;
    };
    sbtn_Plus = button(QStringLiteral("+1 조정"), "sbtn_Plus", &Tfrm_Revision::sbtn_PlusClick);
    sbtn_Minus = button(QStringLiteral("-1 조정"), "sbtn_Minus", &Tfrm_Revision::sbtn_MinusClick);
    sbtn_Confirm = button(QStringLiteral("확인"), "sbtn_Confirm", &Tfrm_Revision::sbtn_ConfirmClick);
    sbtn_Cancel = button(QStringLiteral("취소"), "sbtn_Cancel", &Tfrm_Revision::sbtn_CancelClick);
    outer->addLayout(buttons);

    // Centres the fixed-size dialog on the screen it belongs to; with no screen it keeps Qt's
    // placement.
    if (QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
}

void Tfrm_Revision::SetAmounts(long double contractAmount, long double vat) {
    lbl_TCost->setText(FormatAmount(contractAmount));
    lbl_OriTax->setText(FormatAmount(vat));
    // Copies the text rather than formatting again, so both VAT labels parse to the same value and
    // Offset starts at exactly 0.
    lbl_NewTax->setText(lbl_OriTax->text());
}

long double Tfrm_Revision::ContractAmount() const { return ToFloat(lbl_TCost->text()); }
long double Tfrm_Revision::CorrectedTax() const { return ToFloat(lbl_NewTax->text()); }

qint64 Tfrm_Revision::Offset() const {
    // Integer division truncates toward zero: a diff of 0.99995 gives llround(9999.5) = 10000,
    // then 1, while 0.9999 gives 9999, then 0.
    const long double diff = ToFloat(lbl_NewTax->text()) - ToFloat(lbl_OriTax->text());
    // Shown amounts carry at most four decimals: compare there, so that a VAT with a fraction
    // cannot slip past the one-won limit on a rounding difference.
    return std::llround(static_cast<double>(diff * 10000)) / 10000;
}

// Both labels take the same delta, so the contract amount moves one won with the corrected VAT;
// each value passes through ToFloat and FormatAmount again.
void Tfrm_Revision::Step(int delta) {
    lbl_NewTax->setText(FormatAmount(ToFloat(lbl_NewTax->text()) + delta));
    lbl_TCost->setText(FormatAmount(ToFloat(lbl_TCost->text()) + delta));
}

void Tfrm_Revision::sbtn_PlusClick() {
    Step(1);
    // From offset 0, one click reaches +1 and disables plus; minus is enabled again because a step
    // back toward 0 is always allowed.
    sbtn_Plus->setEnabled(Offset() != 1);
    sbtn_Minus->setEnabled(true);
}

void Tfrm_Revision::sbtn_MinusClick() {
    Step(-1);
    sbtn_Plus->setEnabled(true);
    sbtn_Minus->setEnabled(Offset() != -1);
}

void Tfrm_Revision::sbtn_ConfirmClick() {
    // An unset Store accepts at once; Store answering false leaves the dialog open with its
    // adjusted amounts.
    if (!Store || Store()) accept();
}
void Tfrm_Revision::sbtn_CancelClick() { reject(); }
