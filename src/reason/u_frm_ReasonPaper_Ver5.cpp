#include "reason/u_frm_ReasonPaper_Ver5.h"

#include "data/OpenBid.h"
#include "dialogs/ToolButtons.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/db/Transaction.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/GridView.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"
#include "reason/ReasonPaperDanga.h"
#include "reason/ReasonPaperProof.h"
#include "reason/ReasonPaperTexts.h"
#include "reason/rpt_qrpt_ReasonPrint.h"
#include "reason/rpt_qrpt_ReasonReports.h"
#include "reason/u_frm_image.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

using tv::grid::ColumnKind;
using tv::grid::ColumnSpec;
using tv::grid::GridModel;
using tv::grid::GridView;
using tv::reason::kSectionCount;
using tv::reason::Quietly;

namespace {

const QString kSaveError = QStringLiteral("저장도중 오류가 발생하였습니다.");
const QString kDeleteError = QStringLiteral("삭제도중 오류가 발생하였습니다.");
const QString kTitleFirst = QStringLiteral("사유서명을 먼저 선택하여 주십시요!!");

QLabel* Caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return l;
}

}  // namespace

Tfrm_ReasonPaper_Ver5::Tfrm_ReasonPaper_Ver5(QWidget* owner, OpenBid& bid, const tv::reason::ReasonItem& item,
                                             const tv::reason::ReasonGeneration& generation)
    : QDialog(owner),
      bid_(bid),
      command_(this, {&bid.dm.ADOConn, &bid.dm.ADOConn2}),
      gen_(generation),
      item_(item),
      store_(bid.dm, generation) {
    setObjectName(QLatin1String(generation.editorForm).mid(1));
    setWindowTitle(QStringLiteral("부적정사유서 및 단가산출서 등록"));
    setWindowState(windowState() | Qt::WindowMaximized);
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(BuildHeader(), 3);
    top->addWidget(BuildList(), 2);
    root->addLayout(top, 2);

    root->addWidget(Caption(QStringLiteral("※ 세 부 내 용 ※"), this));
    const tv::reason::ReasonEditorContext context{
        .store = store_, .generation = gen_, .bidName = bid_.info.BidName, .command = command_};
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    tbs_Reason = new tv::reason::ReasonPaperTexts(this);
    tbs_Danga = new tv::reason::ReasonPaperDanga(context, this);
    tbs_Proof = new tv::reason::ReasonPaperProof(context, this);
    tbs_Proof->onPictureClick = [this] { ShowImage(); };
    PageControl1->addTab(tbs_Reason, QStringLiteral("사유서 내용"));
    PageControl1->addTab(tbs_Danga, QStringLiteral("단가산출서"));
    PageControl1->addTab(tbs_Proof, gen_.proofTabCaption);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) { PageControl1Change(index); });
    root->addWidget(PageControl1, 5);

    stb_Main = new QLabel(item_.statusText, this);
    stb_Main->setObjectName(QStringLiteral("stb_Main"));
    root->addWidget(stb_Main);

    focusConnection_ = connect(qApp, &QApplication::focusChanged, this, &Tfrm_ReasonPaper_Ver5::FocusChanged);
}

// Destroying the children moves the focus and the tab: no handler of this window may run then.
Tfrm_ReasonPaper_Ver5::~Tfrm_ReasonPaper_Ver5() {
    disconnect(focusConnection_);
    disconnect(PageControl1, nullptr, this, nullptr);
}

// The bill row's values, each beside its caption.
QWidget* Tfrm_ReasonPaper_Ver5::BuildHeader() {
    auto* panel = new QWidget(this);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->addWidget(Caption(QStringLiteral("※ 선택공종상세내역정보 ※"), panel));
    auto* grid = new QGridLayout;
    const tv::reason::ReasonItemLabels& l = item_.labels;
    const std::tuple<const char*, const char*, const QString&> items[] = {{"lbl_EstimateGJ", "▶ 공종 :", l.EstimateGJ},
                                                                          {"lbl_Name", "▶ 내역명칭 :", l.Name},
                                                                          {"lbl_Size", "▶ 규격 :", l.Size},
                                                                          {"lbl_Unit", "▶ 단위 :", l.Unit},
                                                                          {"lbl_Qty", "▶ 수량 :", l.Qty},
                                                                          {"lbl_MPrice", "▶ 자재단가 :", l.MPrice},
                                                                          {"lbl_LPrice", "▶ 노무비단가 :", l.LPrice},
                                                                          {"lbl_EPrice", "▶ 경비단가 :", l.EPrice},
                                                                          {"lbl_TPrice", "▶ 합계단가 :", l.TPrice},
                                                                          {"lbl_TCost", "▶ 합계 :", l.TCost},
                                                                          {"lbl_MCost", "▶ 자 재 비 :", l.MCost},
                                                                          {"lbl_LCost", "▶ 노 무 비 :", l.LCost},
                                                                          {"lbl_ECost", "▶ 경 비 :", l.ECost}};
    int k = 0;
    for (const auto& [name, caption, value] : items) {
        const int row = k % 7, col = (k / 7) * 2;
        grid->addWidget(new QLabel(QString::fromUtf8(caption), panel), row, col);
        auto* label = new QLabel(value, panel);
        label->setObjectName(QLatin1String(name));
        grid->addWidget(label, row, col + 1);
        ++k;
    }
    box->addLayout(grid);
    return panel;
}

// The paper list with its buttons and the print menu.
QWidget* Tfrm_ReasonPaper_Ver5::BuildList() {
    auto* listPanel = new QWidget(this);
    auto* list = new QVBoxLayout(listPanel);
    list->setContentsMargins(0, 0, 0, 0);
    list->addWidget(Caption(QStringLiteral("※ 사 유 서 목 록 ※"), listPanel));
    auto* listRow = new QHBoxLayout;
    agrd_Resonpaper = new GridView(listPanel);
    agrd_Resonpaper->setObjectName(QStringLiteral("agrd_Resonpaper"));
    GridModel& g = agrd_Resonpaper->grid();
    g.setColumns({ColumnSpec(QString(), QString(), 15, Qt::AlignLeft, {}, false, true),
                  ColumnSpec(QStringLiteral("BR_No"), QStringLiteral("일련번호"), 0),
                  ColumnSpec(QStringLiteral("BR_Title"), QStringLiteral("사유서명"), 340, Qt::AlignLeft, {}, true,
                             false, ColumnKind::Combo)});
    g.setComboItems(2, gen_.titles);
    g.setFixedColumns(1);
    g.setHeaderAlignment(Qt::AlignCenter);
    g.onRowChanging = [this](int oldRow, int newRow) { agrd_ResonpaperRowChanging(oldRow, newRow); };
    g.onComboChange = [this](int, int row, int) { agrd_ResonpaperCellValidate(RowTitle(row)); };
    listRow->addWidget(agrd_Resonpaper, 1);
    auto* buttons = new QVBoxLayout;
    sbtn_Close = UnfocusedTextButton(buttons, "sbtn_Close", QStringLiteral("닫 기"), listPanel);
    SpeedButton1 = UnfocusedTextButton(buttons, "SpeedButton1", QStringLiteral("인쇄"), listPanel);
    SpeedButton2 = UnfocusedTextButton(buttons, "SpeedButton2", QStringLiteral("추가"), listPanel);
    sbtn_Delete = UnfocusedTextButton(buttons, "sbtn_Delete", QStringLiteral("삭제"), listPanel);
    buttons->addStretch();
    listRow->addLayout(buttons);
    list->addLayout(listRow);

    Pm1 = new QMenu(this);
    Pm1->setObjectName(QStringLiteral("Pm1"));
    QAction* item1 = Pm1->addAction(QStringLiteral("선택사유서 인쇄"));
    item1->setObjectName(QStringLiteral("MenuItem1"));
    QAction* item2 = Pm1->addAction(QStringLiteral("세부공종사유서 전체 인쇄"));
    item2->setObjectName(QStringLiteral("MenuItem2"));
    connect(item1, &QAction::triggered, this, [this] { PrintSelected(); });
    connect(item2, &QAction::triggered, this, [this] { PrintAll(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { Pm1->popup(QCursor::pos()); });
    connect(sbtn_Close, &QToolButton::clicked, this, [this] { close(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(sbtn_Delete, &QToolButton::clicked, this, [this] { sbtn_DeleteClick(); });
    return listPanel;
}

qint64 Tfrm_ReasonPaper_Ver5::RowNo(int row) const {
    return agrd_Resonpaper->grid().cell(QStringLiteral("BR_No"), row).trimmed().toLongLong();
}

QString Tfrm_ReasonPaper_Ver5::RowTitle(int row) const {
    return agrd_Resonpaper->grid().cell(QStringLiteral("BR_Title"), row);
}

// ---- leaving and storing -----------------------------------------------------------------------

Tfrm_ReasonPaper_Ver5::Place Tfrm_ReasonPaper_Ver5::PlaceOf(QWidget* w) const {
    for (QWidget* p = w; p && p != this; p = p->parentWidget()) {
        if (p == agrd_Resonpaper) return {Unit::List};
        if (p == tbs_Danga->agrd_Danga) return {Unit::Danga};
    }
    if (const int section = tbs_Reason->SectionOf(w)) return {Unit::Text, section};
    return {Unit::Other};
}

// Only a move of the focus to another part of this window is a leave; a popup, a message box
// or another window taking it is not, nor is a grid's own editor. Leaves are handled from the
// event loop, never inside the focus change: storing may show a box, and a box run there lets
// the widget taking the focus be deleted under the focus change.
void Tfrm_ReasonPaper_Ver5::FocusChanged(QWidget*, QWidget* now) {
    if (!now || now->window() != this) return;
    const Place place = PlaceOf(now);
    if (place == last_) return;
    const Place left = std::exchange(last_, place);
    if (storing_ != Storing::No || left.unit == Unit::None || left.unit == Unit::Other) return;
    leaves_.push_back(left);
    if (leaves_.size() == 1)
        QMetaObject::invokeMethod(
            this, [this] { RunLeaves(); }, Qt::QueuedConnection);
}

// A row change or CommitPending that ran meanwhile stored everything and dropped the leaves.
// The first leave that cannot be stored ends the run, so that one move shows one box.
void Tfrm_ReasonPaper_Ver5::RunLeaves() {
    const std::vector<Place> leaves = std::exchange(leaves_, {});
    if (!isVisible()) return;
    const QScopedValueRollback storing(storing_, Storing::Leaves);
    for (const Place& l : leaves)
        if (!Leave(l)) break;
}

bool Tfrm_ReasonPaper_Ver5::Leave(const Place& place) {
    switch (place.unit) {
        case Unit::List:
            return StoreListRow(agrd_Resonpaper->grid().currentRow());
        case Unit::Text:
            return SaveText(place.section);
        case Unit::Danga:
            return tbs_Danga->StoreChanges();
        default:
            return true;
    }
}

bool Tfrm_ReasonPaper_Ver5::CommitPending() {
    leaves_.clear();
    const QScopedValueRollback storing(storing_, Storing::Command);
    // An open cell editor hands its text to its grid when it loses the focus.
    if (QWidget* f = QApplication::focusWidget();
        f && isAncestorOf(f) && f != agrd_Resonpaper && f != tbs_Danga->agrd_Danga) {
        const Unit unit = PlaceOf(f).unit;
        if (unit == Unit::List || unit == Unit::Danga) f->clearFocus();
    }
    return StoreShownPaper();
}

// When pending input cannot be stored the window stays open once, after the message, so that
// the user can pick a title or copy the text; asked again, it closes.
void Tfrm_ReasonPaper_Ver5::done(int result) {
    const bool stored = CommitPending();
    tv::shell::SetEntryNotStored(*this, !stored);
    if (!stored && !closeRefused_) {
        closeRefused_ = true;
        return;
    }
    closeRefused_ = false;
    QDialog::done(result);
}

void Tfrm_ReasonPaper_Ver5::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (loaded_) return;
    loaded_ = true;
    store_.PreparePoolIndex();  // a proof database that cannot take the index is listed without it
    command_.Run([&] { LoadReasonPapers(); });
}

// ---- the paper shown ---------------------------------------------------------------------------

void Tfrm_ReasonPaper_Ver5::SetReasonNo(qint64 brNo) {
    reasonNo_ = brNo;
    tbs_Danga->SetPaper(brNo);
    tbs_Proof->SetPaper(brNo);
}

void Tfrm_ReasonPaper_Ver5::ClearReasonList() {
    GridModel& g = agrd_Resonpaper->grid();
    Quietly(g, [&] {
        g.setRowCount(2);
        g.clearRows(1, 1);
        g.setCurrentCell(2, 1);
    });
    SetReasonNo(0);
    storedTitle_.clear();
}

void Tfrm_ReasonPaper_Ver5::ClearReasonEditing() {
    tbs_Reason->Clear();
    titleAsked_ = false;
    tbs_Danga->ClearDangaGrid();
    tbs_Proof->Clear();
}

void Tfrm_ReasonPaper_Ver5::SetReasonHeadings(const QString& title) {
    tbs_Reason->SetHeadings(tv::reason::HeadingsOf(gen_, title));
}

void Tfrm_ReasonPaper_Ver5::LoadReasonPapers() {
    ClearReasonList();
    ClearReasonEditing();
    const std::vector<tv::reason::PaperHeader> papers = store_.Papers(item_.partCd, item_.detailCd);
    if (papers.empty()) return;
    {
        WaitCursor wait;
        ProgressGuard progress(this, QStringLiteral("사유서 항목 데이타 불러오기"), false);
        progress->SetMessage(QStringLiteral("사유서 항목 데이타를 읽어들이는 중입니다."));
        progress->SetMaximum(int(papers.size()));
        progress->SetMessage(QStringLiteral("데이타를 그리드(grid)에 나타내고 있습니다"));
        GridModel& g = agrd_Resonpaper->grid();
        Quietly(g, [&] {
            g.beginUpdate();
            g.setRowCount(int(papers.size()) + 1);
            for (int k = 0; k < int(papers.size()); ++k) {
                g.setCell(QStringLiteral("BR_No"), k + 1, QString::number(papers[k].brNo));
                g.setCell(QStringLiteral("BR_Title"), k + 1, papers[k].title);
                progress->StepIt();
            }
            g.endUpdate();
            g.setCurrentCell(2, 1);
        });
        progress->SetMessage(QStringLiteral("[") + QString::number(papers.size()) +
                             QStringLiteral("] 건의 데이타를 나타내었습니다."));
    }
    SetReasonNo(RowNo(1));
    storedTitle_ = RowTitle(1);
    ShowPaper(RowTitle(1));
}

// Headings before texts: a section the title does not use shows its stored text, read-only, so
// that a title picked later writes only texts the user has seen.
void Tfrm_ReasonPaper_Ver5::ShowPaper(const QString& listTitle) {
    ClearReasonEditing();
    SetReasonHeadings(listTitle);
    if (const auto paper = store_.ReadPaper(reasonNo_)) tbs_Reason->ShowTexts(paper->reasons);
    tbs_Danga->Load();
    tbs_Proof->LoadProofGrid();
}

// Stores the list row: a titled row without a number is inserted, a stored row whose title
// changed is updated. Texts typed before the paper could be stored follow it. False after the
// message of a failed save; the row keeps its title and the sections their texts.
bool Tfrm_ReasonPaper_Ver5::StoreListRow(int row) {
    GridModel& g = agrd_Resonpaper->grid();
    if (row < 1 || row >= g.rowCount()) return true;
    const qint64 no = RowNo(row);
    const QString title = RowTitle(row);
    if (title.isEmpty()) return true;
    if (no > 0 && title == storedTitle_) return true;
    const bool ok = command_.Write(
        [&] {
            if (no == 0) {
                const qint64 added = store_.InsertPaper(item_.partCd, item_.detailCd, item_.estimateGJ, title);
                g.setCell(QStringLiteral("BR_No"), row, QString::number(added));
                SetReasonNo(added);
            } else {
                store_.UpdateTitle(no, title);
            }
            storedTitle_ = title;
        },
        kSaveError);
    if (!ok) return false;
    if (no == 0)
        for (int i = 1; i <= kSectionCount; ++i)
            if (!SaveText(i)) return false;
    return true;
}

// Stores the paper shown before a command goes on: the focus moves it makes are no leaves.
bool Tfrm_ReasonPaper_Ver5::StoreShownPaperFirst() {
    const QScopedValueRollback storing(storing_, Storing::Command);
    return StoreShownPaper();
}

// Stores what the paper shown holds: its list row (the current one), its changed texts and its
// breakdown; stops at the first that cannot be stored, after its message.
bool Tfrm_ReasonPaper_Ver5::StoreShownPaper() {
    bool ok = StoreListRow(agrd_Resonpaper->grid().currentRow());
    for (int i = 1; i <= kSectionCount && ok; ++i) ok = SaveText(i);
    return ok && tbs_Danga->StoreChanges();
}

// Stores a section's text when it was changed in an editable section of a stored, titled
// paper. A read-only section never writes: its text on screen is not what is stored. A paper
// without a title asks for one; on the leaves that follow, until the paper shown changes or a
// title is picked, it keeps the text without asking again.
bool Tfrm_ReasonPaper_Ver5::SaveText(int section) {
    if (!tbs_Reason->Changed(section)) return true;
    const qint64 no = reasonNo_;
    const int row = agrd_Resonpaper->grid().currentRow();  // the paper shown in the tabs
    const QString title = RowTitle(row);
    // A title whose paper is not stored yet (its save failed): stored now, the texts follow it.
    if (no == 0 && !title.isEmpty()) return StoreListRow(row);
    if (no == 0 || title.isEmpty()) {
        if (!(storing_ == Storing::Leaves && titleAsked_)) {
            titleAsked_ = true;
            tv::shell::ShowInfo(kTitleFirst, this);
            agrd_Resonpaper->grid().setCurrentColumn(2);
            agrd_Resonpaper->setFocus();
        }
        return false;
    }
    const QString text = tbs_Reason->Text(section);
    if (!command_.Write([&] { store_.WriteText(no, section, text); }, kSaveError)) return false;
    tbs_Reason->MarkStored(section);
    return true;
}

// ---- the list ----------------------------------------------------------------------------------

// The row left is stored while it is the current row again; when that fails it stays current,
// with its title and texts, and the new row is not shown.
void Tfrm_ReasonPaper_Ver5::agrd_ResonpaperRowChanging(int oldRow, int newRow) {
    GridModel& g = agrd_Resonpaper->grid();
    const bool left = oldRow >= 1 && oldRow < g.rowCount();
    if (left) {
        leaves_.clear();
        Quietly(g, [&] { g.setCurrentRow(oldRow); });
        if (!StoreShownPaperFirst()) return;
        Quietly(g, [&] { g.setCurrentRow(newRow); });
    }
    SetReasonNo(RowNo(newRow));
    storedTitle_ = RowTitle(newRow);
    command_.Run([&] { ShowPaper(RowTitle(newRow)); });
    if (g.rowCount() > 2 && left && RowNo(oldRow) == 0) Quietly(g, [&] { g.removeRows(oldRow, 1); });
}

void Tfrm_ReasonPaper_Ver5::agrd_ResonpaperCellValidate(const QString& title) {
    titleAsked_ = false;
    SetReasonHeadings(title);
    command_.Run([&] { tbs_Proof->LoadProofGrid(); });
    const int row = agrd_Resonpaper->grid().currentRow();
    if (RowNo(row) == 0 || title.isEmpty()) return;
    const tv::reason::ReasonTexts texts = tbs_Reason->Texts();
    if (command_.Write([&] { store_.WriteTexts(RowNo(row), texts); }, kSaveError)) tbs_Reason->MarkAllStored();
}

void Tfrm_ReasonPaper_Ver5::SpeedButton2Click() {
    agrd_Resonpaper->setFocus();
    GridModel& g = agrd_Resonpaper->grid();
    // An empty single row is reused (one that holds a stored paper never is).
    const bool reuse = g.rowCount() == 2 && RowTitle(1).trimmed().isEmpty() && RowNo(1) == 0;
    if (reuse) {
        if (!StoreShownPaperFirst()) return;  // text typed into it is not emptied unasked
    } else {
        Quietly(g, [&] { g.insertRows(g.rowCount(), 1); });
        g.setCurrentCell(2, g.rowCount() - 1);     // runs the row change for the row left
        if (g.currentRow() != g.rowCount() - 1) {  // the row left could not be stored
            Quietly(g, [&] { g.removeRows(g.rowCount() - 1, 1); });
            return;
        }
    }
    const int row = g.rowCount() - 1;
    Quietly(g, [&] {
        g.setCurrentCell(2, row);
        g.clearRows(row, row);
    });
    SetReasonNo(0);
    storedTitle_.clear();
    ClearReasonEditing();
    agrd_Resonpaper->setCurrentIndex(g.index(row, 2));
    agrd_Resonpaper->edit(g.index(row, 2));
    SetReasonHeadings(gen_.titles.value(0));
    PageControl1->setCurrentIndex(0);
}

void Tfrm_ReasonPaper_Ver5::sbtn_DeleteClick() {
    GridModel& g = agrd_Resonpaper->grid();
    const int row = g.currentRow();
    if (row < 1) return;
    const qint64 no = RowNo(row);
    if (no > 0) {
        if (!tv::shell::AskYesNo(QStringLiteral("선택한 사유서를 정말로 삭제하시겠습니까?"), this)) return;
        SetReasonNo(no);
        if (!command_.Write([&] { store_.DeletePaper(no); }, kDeleteError)) return;
    }
    if (g.rowCount() == 2) {
        ClearReasonList();
        ClearReasonEditing();
        return;
    }
    Quietly(g, [&] { g.removeRows(row, 1); });
    const int now = g.currentRow();
    SetReasonNo(RowNo(now));
    storedTitle_ = RowTitle(now);
    command_.Run([&] { ShowPaper(RowTitle(now)); });
}

void Tfrm_ReasonPaper_Ver5::PageControl1Change(int index) {
    if (index == 1)
        tbs_Danga->Enter();
    else if (index == 2)
        tbs_Proof->agrd_Proof->setFocus();
    else
        tbs_Reason->FocusFirst();
}

// ---- printing and the viewer -------------------------------------------------------------------

tv::reason::ReasonPrintInput Tfrm_ReasonPaper_Ver5::PrintInput() {
    return {.generation = &gen_,
            .proof = &bid_.dm.ADOConn2,
            .partCd = item_.partCd,
            .detailCd = item_.detailCd,
            .labels = item_.labels,
            .headings = [this](const QString& title) { return tv::reason::HeadingsOf(gen_, title); },
            .bidName = bid_.info.BidName,
            .commitPending = [this] { CommitPending(); }};
}

void Tfrm_ReasonPaper_Ver5::PrintSelected() {
    if (!CommitPending()) return;
    const qint64 no = RowNo(agrd_Resonpaper->grid().currentRow());
    if (no == 0) return;
    command_.Run([&] { tv::reason::PrintSelectedPaper(PrintInput(), no, this); });
}

void Tfrm_ReasonPaper_Ver5::PrintAll() {
    if (!CommitPending()) return;
    command_.Run([&] { tv::reason::PrintAllPapers(PrintInput(), this); });
}

void Tfrm_ReasonPaper_Ver5::ShowImage() {
    if (!CommitPending()) return;
    const QString proofName = tbs_Proof->CurrentProofName();
    if (proofName.isEmpty()) return;
    Tfrm_image::Open(
        this, Tfrm_Rep_Image::PageOf(item_.labels, bid_.info.BidName, RowTitle(agrd_Resonpaper->grid().currentRow()),
                                     proofName, tbs_Proof->Picture()));
}
