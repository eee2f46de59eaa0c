/*
 * Tfrm_BidInfo is the bid's basic-information dialog, built from five grids; only the company and
 * writer grids are editable, and only when the bid is not read-only. The constructor builds, fills
 * the fixed captions and lays out. A non-spontaneous show calls FormShow, which loads Bid_Info and
 * Bid_Part into the grids. Closing goes through reject: it commits any open editor, then
 * FormCloseQuery saves through SaveBidInfo in one transaction and refuses the close while items
 * are missing. Printing turns the grids into six-column rows (PrintRows) that BuildPrintReport
 * feeds to a report band. shownRegNo_ keeps the number as loaded, while info.CoRegNo holds the
 * dashed form.
 */
#include "dialogs/u_frm_BidInfo.h"
#include "data/ErrorText.h"
#include "dialogs/CommandScope.h"

#include "data/BidInfo.h"
#include "data/OpenBid.h"
#include "data/SchemaCheck.h"
#include "data/reason/ProofDb.h"
#include "data/u_SysLib.h"
#include "dialogs/u_frm_Preview.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/grid/GridView.h"
#include "platform/report/Report.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"

#include <QAbstractItemDelegate>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>
#include <QVariant>

using tv::grid::CellPos;
using tv::grid::ColumnSpec;
using tv::grid::GridView;

namespace {

// Shown as the edit text when the registration-number cell is opened empty.
const QString kRegNoPrompt = QStringLiteral("왼쪽입력예와 같은 형식으로 입력해주십시요");
const QString kRegNoExample = QStringLiteral("※사업자번호 입력예 : 123-12-12345");

// A grid without heading row: `widths` columns (the editable ones marked), `rows` rows.
GridView* MakeGrid(QWidget* parent, const char* name, const std::vector<int>& widths, const std::vector<int>& editable,
                   int rows, int rowHeight) {
    auto* view = new GridView(parent);
    view->setObjectName(QLatin1String(name));
    std::vector<ColumnSpec> cols;
    for (int c = 0; c < int(widths.size()); ++c) {
        ColumnSpec spec(QStringLiteral("c%1").arg(c), QString(), widths[c], Qt::AlignLeft | Qt::AlignVCenter);
        spec.editable = std::find(editable.begin(), editable.end(), c) != editable.end();
        cols.push_back(spec);
    }
    view->grid().setColumns(std::move(cols));
    view->grid().setFixedRows(0);
    view->grid().setRowCount(rows);
    view->setDefaultRowHeight(rowHeight);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return view;
}

// Width is the sum of the column widths (a hidden column of width 0 adds nothing) plus the frame
// on both sides. `height` is the caller's rows × row height.
void SizeGrid(GridView* view, int height) {
    int width = 0;
    for (int c = 0; c < view->grid().columnCount(); ++c) width += view->grid().columnWidth(c);
    view->setFixedSize(width + 2 * view->frameWidth(), height + 2 * view->frameWidth());
}

QLabel* MakeCaption(QWidget* parent, const char* name, const QString& text, bool bold) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    if (bold) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    // Sizes the label now, so StackControls can use its width and height.
    label->adjustSize();
    return label;
}

// Only the first cells.size() columns are set, and the others keep their text; an empty QString in
// the list clears that cell.
void SetRow(tv::grid::GridModel& g, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) g.setCell(c, row, cells[c]);
}

// The mask 999-99-99999 over the digits: a number stored with its separators shows as it is.
QString DashedRegNo(const QString& stored) {
    // Example: "1231212345" and "123-12-12345" both give "123-12-12345"; a short "12345" gives
    // "123-45-".
    const QString regNo = QString(stored).remove(u'-');
    return regNo.mid(0, 3) + u'-' + regNo.mid(3, 2) + u'-' + regNo.mid(5, 5);
}

}  // namespace

// Trimmed and upper-cased, so " b" gives 토목; any other code is returned untouched, untrimmed.
QString PartDivision(const QString& partCd) {
    const QString code = partCd.trimmed().toUpper();
    if (code == u"A") return QStringLiteral("건축");
    if (code == u"B") return QStringLiteral("토목");
    if (code == u"C") return QStringLiteral("설비");
    if (code == u"D") return QStringLiteral("전기");
    if (code == u"E") return QStringLiteral("통신");
    if (code == u"F") return QStringLiteral("조경");
    return partCd;
}

Tfrm_BidInfo::Tfrm_BidInfo(QWidget* owner, OpenBid& openBid) : QDialog(owner), openBid_(openBid) {
    setObjectName(QStringLiteral("frm_BidInfo"));
    setWindowTitle(QStringLiteral("공사기초정보"));

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    sbtn_Print = new QPushButton(QStringLiteral("인쇄"), Panel1);
    sbtn_Print->setObjectName(QStringLiteral("sbtn_Print"));
    sbtn_Close = new QPushButton(QStringLiteral("닫기(저장)"), Panel1);
    sbtn_Close->setObjectName(QStringLiteral("sbtn_Close"));
    // Neither button becomes the default, so Enter pressed elsewhere in the dialog does not press
    // them.
    for (QPushButton* b : {sbtn_Print, sbtn_Close}) b->setAutoDefault(false);
    sbtn_Print->setGeometry(8, 6, 80, 28);
    sbtn_Close->setGeometry(96, 6, 100, 28);
    connect(sbtn_Print, &QPushButton::clicked, this, &Tfrm_BidInfo::sbtn_PrintClick);
    connect(sbtn_Close, &QPushButton::clicked, this, &Tfrm_BidInfo::sbtn_CloseClick);

    Label3 = MakeCaption(this, "Label3", QStringLiteral("입찰 업체 정보"), true);
    Label1 = MakeCaption(this, "Label1",
                         QStringLiteral("※ 입찰업체정보 및 부문별 내역작성자 정보를 반드시 작성하여 주십시요."), false);
    Label4 = MakeCaption(this, "Label4", QStringLiteral("부문별 내역작성자 정보"), true);
    Label5 = MakeCaption(this, "Label5", QStringLiteral("공사 기초 정보"), true);
    Label6 = MakeCaption(this, "Label6", QStringLiteral("발주처, 수요처 정보"), true);
    Label7 = MakeCaption(this, "Label7", QStringLiteral("부문별 담당자 정보"), true);
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    advcg_CoInfo = MakeGrid(this, "advcg_CoInfo", {120, 200, 120, 200}, {1, 3}, 3, 25);
    // Columns: grade caption and value, name caption and value, the hidden BP_CD (width 0) that
    // SaveBidInfo uses as the row key, telephone caption and value.
    advcg_MakerInfo = MakeGrid(this, "advcg_MakerInfo", {130, 110, 130, 110, 0, 130, 130}, {1, 3, 6}, 1, 25);
    advcg_BidInfo = MakeGrid(this, "advcg_BidInfo", {120, 200, 120, 200}, {}, 5, 30);
    advcg_DemInfo = MakeGrid(this, "advcg_DemInfo", {120, 200, 120, 200}, {}, 4, 25);
    advcg_ChgrInfo = MakeGrid(this, "advcg_ChgrInfo", {120, 200, 120, 200}, {}, 1, 25);
    advcg_MakerInfo->grid().hideColumn(4);
    // These three grids only display, so they are disabled.
    for (GridView* v : {advcg_BidInfo, advcg_DemInfo, advcg_ChgrInfo}) v->setEnabled(false);

    // Fixed texts and spans of the company grid; the example sits on the unused right half of
    // the registration-number row.
    auto& co = advcg_CoInfo->grid();
    SetRow(co, 0, {QStringLiteral("회사명"), {}, QStringLiteral("대표자명")});
    SetRow(co, 1, {QStringLiteral("사업자등록번호"), {}, kRegNoExample});
    SetRow(co, 2, {QStringLiteral("주  소")});
    // The example text spans two columns of the number row, and the address value spans columns
    // 1–3 of row 2.
    co.mergeCells(2, 1, 2, 1);
    co.mergeCells(1, 2, 3, 1);
    // Only the value columns 1 and 3 can be edited; (3,1), where the example sits, is excluded.
    co.onCanEdit = [this](int col, int row) {
        if (IsReadOnly()) return false;
        return (col == 1 || col == 3) && !(row == 1 && col == 3);
    };
    co.onGetEditText = [](int col, int row, QString& text) {
        if (col == 1 && row == 1 && text.isEmpty()) text = kRegNoPrompt;
    };
    // Enter moves name (1,0) → chief (3,0) → number (1,1) → address (1,2); from the address it
    // moves on to the first cell of the writer grid.
    advcg_CoInfo->onEnterWhileEditing = [this](int col, int row) -> std::optional<CellPos> {
        if (row == 0 && col == 1) return CellPos{3, 0};
        if (row == 0) return CellPos{1, 1};
        if (row == 1) return CellPos{1, 2};
        advcg_MakerInfo->setFocus();
        advcg_MakerInfo->grid().setCurrentCell(1, 0);
        return std::nullopt;
    };

    advcg_MakerInfo->grid().onCanEdit = [this](int col, int) {
        if (IsReadOnly()) return false;
        return col == 1 || col == 3 || (col == 6 && hasMakerTel_);
    };
    // Each row goes grade → name → telephone (when the column exists) → the next row's grade;
    // after the last row, Enter returns to the company name.
    advcg_MakerInfo->onEnterWhileEditing = [this](int col, int row) -> std::optional<CellPos> {
        if (col == 1) return CellPos{3, row};
        if (col == 3 && hasMakerTel_) return CellPos{6, row};
        if (row + 1 < advcg_MakerInfo->grid().rowCount()) return CellPos{1, row + 1};
        advcg_CoInfo->setFocus();
        advcg_CoInfo->grid().setCurrentCell(1, 0);
        return std::nullopt;
    };

    auto& bid = advcg_BidInfo->grid();
    // The bid name in row 2 spans columns 1–3, which is why PrintRows prints that row wide.
    bid.mergeCells(1, 2, 3, 1);
    SetRow(bid, 0, {QStringLiteral("File Ver"), {}, QStringLiteral("공사관리번호")});
    SetRow(bid, 1, {QStringLiteral("입찰공고코드"), {}, QStringLiteral("공내역차수")});
    SetRow(bid, 2, {QStringLiteral("입찰공고명칭")});
    SetRow(bid, 3, {QStringLiteral("입찰일"), {}, QStringLiteral("단가입력방법")});
    SetRow(bid, 4, {QStringLiteral("대안입찰여부"), {}, QStringLiteral("부대입찰여부")});
    auto& dem = advcg_DemInfo->grid();
    SetRow(dem, 0, {QStringLiteral("발주기관"), {}, QStringLiteral("수요기관")});
    SetRow(dem, 1, {QStringLiteral("발주기관 담당부서"), {}, QStringLiteral("수요기관 담당부서")});
    SetRow(dem, 2, {QStringLiteral("발주기관 담당자"), {}, QStringLiteral("수요기관 담당자")});
    SetRow(dem, 3, {QStringLiteral("발주기관 연락처"), {}, QStringLiteral("수요기관 연락처")});

    // The heights match the row counts and row heights given to MakeGrid. The writer and contact
    // grids are sized in FillPartGrids, since their row count is the number of parts.
    SizeGrid(advcg_CoInfo, 3 * 25);
    SizeGrid(advcg_BidInfo, 5 * 30);
    SizeGrid(advcg_DemInfo, 4 * 25);
    StackControls();
}

// A BidKind beginning with 'A' makes the dialog read-only.
bool Tfrm_BidInfo::IsReadOnly() const { return openBid_.info.BidKind.startsWith(u'A'); }

void Tfrm_BidInfo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events, such as restoring a minimised window, do not reload; only a show by
    // the program does.
    if (!event->spontaneous()) FormShow();
}

void Tfrm_BidInfo::FormShow() {
    try {
        openBid_.LoadInfo();
        const TBid_Info& bi = openBid_.info;
        auto& bid = advcg_BidInfo->grid();
        bid.setCell(1, 0, bi.FileVer);
        bid.setCell(3, 0, bi.ConstCd);
        bid.setCell(1, 1, bi.BidNotiCd);
        bid.setCell(3, 1, bi.EmCd);
        bid.setCell(1, 2, bi.BidName);
        // The C locale makes AP print as AM/PM whatever the system locale is.
        bid.setCell(1, 3, QLocale::c().toString(bi.BidCloseDate, QStringLiteral("yyyy년 MM월 dd일 AP hh:mm")));
        // "1" shows as separate material/labour/expense price entry; any other value shows as
        // combined price entry.
        bid.setCell(
            3, 3,
            bi.InputType.trimmed() == u"1" ? QStringLiteral("재/노/경 단가 입력") : QStringLiteral("합단가 입력"));
        bid.setCell(1, 4, bi.AlterYN);
        bid.setCell(3, 4, bi.IncidentYN);
        auto& dem = advcg_DemInfo->grid();
        SetRow(dem, 0, {QStringLiteral("발주기관"), bi.OrderOrg, QStringLiteral("수요기관"), bi.DemName});
        SetRow(dem, 1,
               {QStringLiteral("발주기관 담당부서"), bi.MainDept, QStringLiteral("수요기관 담당부서"), bi.DemDept});
        SetRow(dem, 2,
               {QStringLiteral("발주기관 담당자"), bi.ChgrName, QStringLiteral("수요기관 담당자"), bi.DemChgrName});
        SetRow(dem, 3,
               {QStringLiteral("발주기관 연락처"), bi.ChgrTel, QStringLiteral("수요기관 연락처"), bi.DemChgrTel});

        FillPartGrids();

        // The number as stored is kept before the dashes are added, so RestoreRegNo can put it
        // back.
        shownRegNo_ = openBid_.info.CoRegNo;
        if (!openBid_.info.CoRegNo.isEmpty()) openBid_.info.CoRegNo = DashedRegNo(openBid_.info.CoRegNo);
        auto& co = advcg_CoInfo->grid();
        co.setCell(1, 0, openBid_.info.CoName);
        co.setCell(3, 0, openBid_.info.CoChiefName);
        co.setCell(1, 1, openBid_.info.CoRegNo);
        co.setCell(1, 2, openBid_.info.CoAddress);
    } catch (const std::exception& e) {
        tv::shell::ShowError(tv::data::ErrorText(e), this);
    }
    StackControls();
    adjustSize();
}

void Tfrm_BidInfo::FillPartGrids() {
    tv::db::Query& q = openBid_.dm.ADOQry_Main;
    q.SetSQL(QStringLiteral("SELECT * FROM BID_PART ORDER BY BP_CD"));
    q.Open();
    const int parts = q.RecordCount();
    // Whether the telephone column exists decides if column 6 can be edited, saved and checked.
    hasMakerTel_ = q.HasField(QStringLiteral("BP_MakerTel"));
    auto& maker = advcg_MakerInfo->grid();
    auto& chgr = advcg_ChgrInfo->grid();
    // Clearing to 0 rows first keeps a reload from leaving text of a previous fill in the reused
    // rows.
    maker.setRowCount(0);
    chgr.setRowCount(0);
    maker.setRowCount(parts);
    chgr.setRowCount(parts);
    maker.setColumnFixed(6, !hasMakerTel_);
    // Stops at `parts` even if the query yields more rows than RecordCount reported.
    for (int row = 0; !q.Eof() && row < parts; ++row, q.Next()) {
        const QString division = PartDivision(q.FieldByName(QStringLiteral("BP_PARTCD")).AsString());
        SetRow(chgr, row,
               {division + QStringLiteral("담당자명"), q.FieldByName(QStringLiteral("BP_CHGRNAME")).AsString(),
                division + QStringLiteral("담당자 연락처"), q.FieldByName(QStringLiteral("BP_CHGRTEL")).AsString()});
        SetRow(maker, row,
               {division + QStringLiteral("작성자 직책"), q.FieldByName(QStringLiteral("BP_MAKERGRADE")).AsString(),
                division + QStringLiteral("작성자 성명"), q.FieldByName(QStringLiteral("BP_MAKERNAME")).AsString(),
                q.FieldByName(QStringLiteral("BP_CD")).AsString(), division + QStringLiteral("작성자 연락처"),
                hasMakerTel_ ? q.FieldByName(QStringLiteral("BP_MakerTel")).AsString() : QString()});
    }
    q.Close();
    SizeGrid(advcg_ChgrInfo, parts * 25);
    SizeGrid(advcg_MakerInfo, parts * 25 + 2);
}

// Layout is done by hand. The panel is as wide as the wider of the writer and company grids plus
// margins. Each `below` puts a widget under the previous one and moves `top` to its bottom, so the
// calls must stay in display order. Label1 sits to the right of Label3, not under it.
void Tfrm_BidInfo::StackControls() {
    const int left = 8;
    Panel1->setGeometry(0, 0, std::max(advcg_MakerInfo->width(), advcg_CoInfo->width()) + 2 * left, 40);
    int top = 45;
    Label3->move(left, top);
    Label1->move(left + Label3->width() + 12, top);
    auto below = [&](QWidget* w, int gap) {
        w->move(left, top + gap);
        top = w->y() + w->height();
    };
    top = Label3->y() + Label3->height();
    below(advcg_CoInfo, 1);
    below(Label4, 3);
    below(advcg_MakerInfo, 1);
    Bevel1->setGeometry(left, top + 20, Panel1->width() - 2 * left, 2);
    top = Bevel1->y() + Bevel1->height();
    below(Label5, 20);
    below(advcg_BidInfo, 1);
    below(Label6, 3);
    below(advcg_DemInfo, 1);
    below(Label7, 3);
    below(advcg_ChgrInfo, 1);
    // The dialog is fixed to the panel's width and to 8 pixels below the last grid.
    setFixedSize(Panel1->width(), top + 8);
}

// Always true, so a read-only dialog always closes.
bool Tfrm_BidInfo::RestoreRegNo() {
    openBid_.info.CoRegNo = shownRegNo_;
    return true;
}

// Collects every missing or wrong item into `list`, one "▷ item" per \r-ended line. The company
// row is written only when all four of its fields pass. A writer row is written only while `list`
// is still empty, so one missing company field blocks every writer row. A missing cell in writer
// row 1 stops rows 2 onward, while still checking them so the list is complete.
QString Tfrm_BidInfo::SaveBidInfo() {
    QString list;
    const auto& co = advcg_CoInfo->grid();
    const QString name = co.cell(1, 0).trimmed();
    const QString address = co.cell(1, 2).trimmed();
    const QString chief = co.cell(3, 0).trimmed();
    // Dashes are removed before the length test, so "123-12-12345" counts as 10 digits.
    const QString regNo = co.cell(1, 1).trimmed().remove(u'-');
    auto missing = [&list](const QString& item) { list += QStringLiteral("▷ ") + item + u'\r'; };
    if (name.isEmpty()) missing(QStringLiteral("회사명"));
    if (address.isEmpty()) missing(QStringLiteral("주소"));
    if (chief.isEmpty()) missing(QStringLiteral("대표자명"));
    if (regNo.isEmpty())
        missing(QStringLiteral("사업자번호"));
    else if (regNo.length() != 10)
        missing(QStringLiteral("사업자번호의 형식 오류"));

    // Copied so that any exception restores the in-memory info before it is rethrown to the
    // caller.
    const TBid_Info before = openBid_.info;
    tv::db::Connection& conn = openBid_.dm.ADOConn;
    bool companySaved = false;
    tv::db::Transaction transaction(conn);
    try {
        tv::db::Query& q = openBid_.dm.ADOQry_Main;
        if (list.isEmpty()) {
            q.SetSQL(
                QStringLiteral("UPDATE Bid_Info SET BI_CONAME = :p_Name, BI_COADDRESS = :p_Address, "
                               "BI_COCHIEFNAME = :p_Chief, BI_COREGNO = :p_RegNo WHERE BI_CONSTCD = :p_ConstCd"));
            q.SetParam(QStringLiteral("p_Name"), name);
            q.SetParam(QStringLiteral("p_Address"), address);
            q.SetParam(QStringLiteral("p_Chief"), chief);
            q.SetParam(QStringLiteral("p_RegNo"), regNo);
            q.SetParam(QStringLiteral("p_ConstCd"), openBid_.info.ConstCd);
            q.ExecSQL();
            openBid_.info.CoName = name;
            openBid_.info.CoAddress = address;
            openBid_.info.CoRegNo = regNo;
            openBid_.info.CoChiefName = chief;
            companySaved = true;
        }
        const auto& maker = advcg_MakerInfo->grid();
        for (int row = 0; row < maker.rowCount(); ++row) {
            if (maker.cell(1, row).trimmed().isEmpty()) missing(maker.cell(0, row));
            if (maker.cell(3, row).trimmed().isEmpty()) missing(maker.cell(2, row));
            if (hasMakerTel_ && maker.cell(6, row).trimmed().isEmpty()) missing(maker.cell(5, row));
            if (!list.isEmpty()) continue;
            q.SetSQL(hasMakerTel_
                         ? QStringLiteral("UPDATE Bid_Part SET BP_MAKERGRADE = :p_Grade, BP_MAKERTEL = :p_Tel, "
                                          "BP_MAKERNAME = :p_Name WHERE BP_CD = :p_Cd")
                         : QStringLiteral("UPDATE Bid_Part SET BP_MAKERGRADE = :p_Grade, "
                                          "BP_MAKERNAME = :p_Name WHERE BP_CD = :p_Cd"));
            q.SetParam(QStringLiteral("p_Grade"), maker.cell(1, row));
            if (hasMakerTel_) q.SetParam(QStringLiteral("p_Tel"), maker.cell(6, row));
            q.SetParam(QStringLiteral("p_Name"), maker.cell(3, row));
            // The part key comes from the hidden column 4, as an integer.
            q.SetParam(QStringLiteral("p_Cd"), maker.cell(4, row).toLongLong());
            q.ExecSQL();
        }
        // Commits whatever was written before the first missing item: the company row, or the
        // company row plus the writer rows that came earlier.
        transaction.Commit();
    } catch (...) {
        openBid_.info = before;
        throw;
    }
    // The proof database is updated only after the commit, and only when the company row was
    // written.
    if (companySaved) UpdateProofRegNo(regNo);
    return list;
}

// The registration number also goes into the proof database of an assessed bid. A proof
// database already connected in this run has passed the identity check of the reason-paper
// command; otherwise the file beside the bid is opened on a connection of its own, touched
// only when it belongs to this bid (ConstCD and EmCd), and closed again, so that the reason-
// paper command still checks it and refreshes the bid's copies on its first use. A file whose
// schema runs SQL of its own (a trigger) is no proof database and is not touched.
void Tfrm_BidInfo::UpdateProofRegNo(const QString& regNo) {
    double fileVer = 0;
    // Kinds "0" and "A0" are skipped, as is a FileVer that does not parse or is below 3.
    if (openBid_.info.BidKind == u"0" || openBid_.info.BidKind == u"A0") return;
    if (!FileVerValue(openBid_.info.FileVer, &fileVer) || fileVer < 3) return;
    try {
        // A proof connection already open in this run takes the update directly.
        if (!openBid_.ProofFilePath.isEmpty() && openBid_.dm.ADOConn2.Connected()) {
            tv::db::Query& q = openBid_.dm.AdQry_Proof;
            q.SetSQL(QStringLiteral(" Update Bid_BasicInfo Set CoRegNo = :CoRegNo"));
            q.SetParam(QStringLiteral("CoRegNo"), regNo);
            q.ExecSQL();
            return;
        }
        const QString path = tv::reason::ProofPathOf(openBid_.BidFilePath());
        // Without a proof file beside the bid there is nothing to update.
        if (path.isEmpty() || !QFileInfo(path).isFile()) return;
        tv::db::Connection proof;
        proof.Open(path);
        tv::db::Query q(proof);
        q.SetSQL(QStringLiteral("SELECT ConstCD, EmCd FROM Bid_BasicInfo ORDER BY rowid LIMIT 1"));
        q.Open();
        // Written only when the schema is plain and the file's first Bid_BasicInfo row names this
        // bid.
        const bool ours = tv::data::IsPlainProofSchema(proof) && !q.Eof() &&
                          ProofBelongsToBid(q.FieldByName(QStringLiteral("ConstCD")).AsString(),
                                            q.FieldByName(QStringLiteral("EmCd")).AsString(), openBid_.info);
        if (ours) {
            q.SetSQL(QStringLiteral(" Update Bid_BasicInfo Set CoRegNo = :CoRegNo"));
            q.SetParam(QStringLiteral("CoRegNo"), regNo);
            q.ExecSQL();
        }
        q.Close();
        proof.Close();
    } catch (const tv::db::DbError&) {
        // Not a proof database, or not writable: the reason-paper command deals with the file
        // when it is first used, and rewrites the number from Bid_Info then.
    }
}

bool Tfrm_BidInfo::FormCloseQuery() {
    // Read-only: nothing is saved, the number goes back to its stored form, and the close goes
    // ahead.
    if (IsReadOnly()) return RestoreRegNo();
    QString list;
    const tv::dialogs::CommandScope command(this, {&openBid_.dm.ADOConn, &openBid_.dm.ADOConn2},
                                            QStringLiteral("공사기초정보를 저장하지 못했습니다."));
    // Not stored: what was typed stays in the dialog, to be saved again.
    const bool stored = command.Write([&] { list = SaveBidInfo(); });
    // Marks the dialog when the write failed, so its entries count as not stored.
    tv::shell::SetEntryNotStored(*this, !stored);
    if (!stored) return false;
    // Everything valid and stored: the dialog may close.
    if (list.isEmpty()) return true;
    tv::shell::MessageRequest r;
    r.kind = tv::shell::MsgKind::Warning;
    r.title = QStringLiteral("입력사항누락");
    r.text = QStringLiteral("다음과 같은 항목이 누락 또는 잘못 입력되었습니다.  ") + QStringLiteral("\r\r") + list +
             u'\r' + QStringLiteral("위 항목을 입력한 후 닫기 버튼을 눌러 저장하십시오.  ");
    r.parent = this;
    tv::shell::ShowMessage(r);
    // False keeps the dialog open after the warning, so the missing items can be entered.
    return false;
}

void Tfrm_BidInfo::sbtn_CloseClick() { close(); }

// QDialog routes a close() call, the close box and Esc here, so every way out passes through the
// save.
void Tfrm_BidInfo::reject() {
    // An editor still open holds text the grid has not taken yet.
    for (GridView* v : {advcg_CoInfo, advcg_MakerInfo}) {
        if (!v->isEditing()) continue;
        for (QWidget* editor : v->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!editor->isVisible()) continue;
            // commitData and closeEditor are protected slots of the item view, so they are called
            // by name through the meta-object system.
            QMetaObject::invokeMethod(v, "commitData", Q_ARG(QWidget*, editor));
            QMetaObject::invokeMethod(v, "closeEditor", Q_ARG(QWidget*, editor),
                                      Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
        }
    }
    // The dialog ends only when FormCloseQuery allows it.
    if (FormCloseQuery()) done(kCloseResult);
}

// ---- print ---------------------------------------------------------------------------------

std::vector<Tfrm_BidInfo::PrintRow> Tfrm_BidInfo::PrintRows() const {
    // Each PrintRow spans six cells in total: a section is 6, twoPairs is 1+2+1+2, wide is 1+5,
    // and a writer row is six cells of 1.
    std::vector<PrintRow> rows;
    auto section = [&rows](const QLabel* caption) { rows.push_back({{caption->text(), 6, true}}); };
    auto twoPairs = [&rows](const tv::grid::GridModel& g, int row) {
        rows.push_back({{g.cell(0, row), 1, true},
                        {g.cell(1, row), 2, false},
                        {g.cell(2, row), 1, true},
                        {g.cell(3, row), 2, false}});
    };
    auto wide = [&rows](const tv::grid::GridModel& g, int row) {
        rows.push_back({{g.cell(0, row), 1, true}, {g.cell(1, row), 5, false}});
    };
    const auto& co = advcg_CoInfo->grid();
    section(Label3);
    twoPairs(co, 0);
    wide(co, 1);
    wide(co, 2);
    section(Label4);
    const auto& maker = advcg_MakerInfo->grid();
    for (int r = 0; r < maker.rowCount(); ++r)
        rows.push_back({{maker.cell(0, r), 1, true},
                        {maker.cell(1, r), 1, false},
                        {maker.cell(2, r), 1, true},
                        {maker.cell(3, r), 1, false},
                        {maker.cell(5, r), 1, true},
                        {maker.cell(6, r), 1, false}});
    section(Label5);
    const auto& bid = advcg_BidInfo->grid();
    // Row 2, the bid name, is printed wide to match its merged cells on screen.
    for (int r = 0; r < bid.rowCount(); ++r) r == 2 ? wide(bid, r) : twoPairs(bid, r);
    section(Label6);
    for (int r = 0; r < advcg_DemInfo->grid().rowCount(); ++r) twoPairs(advcg_DemInfo->grid(), r);
    section(Label7);
    for (int r = 0; r < advcg_ChgrInfo->grid().rowCount(); ++r) twoPairs(advcg_ChgrInfo->grid(), r);
    return rows;
}

void Tfrm_BidInfo::BuildPrintReport(tv::report::Report& report) const {
    constexpr double kRowHeight = 7;
    // Six equal columns across the page between its margins.
    const double cellWidth = (report.page.paper().width() - report.page.left - report.page.right) / 6;
    // Shared so the callbacks stored in the report keep the rows and the cursor after this
    // function returns.
    auto rows = std::make_shared<std::vector<PrintRow>>(PrintRows());
    auto next = std::make_shared<int>(0);
    tv::report::Font font;
    font.size = 9;
    tv::report::Font bold = font;
    bold.bold = true;
    report.title.height = 14;
    report.title.addLabel(QStringLiteral("Title"), QRectF(0, 0, cellWidth * 6, 10), windowTitle(), bold,
                          Qt::AlignCenter);
    report.detail.height = kRowHeight;
    for (int c = 0; c < 6; ++c) {
        auto& cell = report.detail.addLabel(QStringLiteral("c%1").arg(c),
                                            QRectF(c * cellWidth, 0, cellWidth, kRowHeight), {}, font);
        cell.frame = tv::report::AllSides;
    }
    // The cursor is reset at each print run, so the preview and any reprint start from the first
    // row.
    report.beforePrint = [next] { *next = 0; };
    // True while rows remain, so the band prints once per PrintRow.
    report.needData = [rows, next] { return *next < int(rows->size()); };
    report.detail.beforePrint = [rows, next, cellWidth, font, bold](tv::report::Band& band) {
        const PrintRow& row = (*rows)[(*next)++];
        int col = 0;
        // All six labels are hidden, then one per cell is shown, moved to the cell's column and
        // widened to its span. A span is clipped at the sixth column. Example: a wide row shows c0
        // one cell wide and c1 from column 1, five cells wide, while c2–c5 stay hidden.
        for (int c = 0; c < 6; ++c) band[QStringLiteral("c%1").arg(c)].visible = false;
        for (const PrintCell& cell : row) {
            if (col >= 6) break;
            auto& e = band[QStringLiteral("c%1").arg(col)];
            const int span = std::min(cell.span, 6 - col);
            e.visible = true;
            e.text = QStringLiteral("  ") + cell.text;
            e.rect.setX(col * cellWidth);
            e.rect.setWidth(span * cellWidth);
            // Captions are grey, and only full-width captions, the section titles, are bold.
            e.fill = cell.caption ? QColor(192, 192, 192) : QColor();
            e.font = cell.caption && span == 6 ? bold : font;
            col += span;
        }
    };
}

void Tfrm_BidInfo::sbtn_PrintClick() {
    tv::report::Report report;
    BuildPrintReport(report);
    // The report stays on the stack until the modal preview returns.
    Tfrm_Preview::PreviewModal(report, this);
}
