#include "app/u_frm_Main.h"
#include "data/ErrorText.h"

#include <QAction>
#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "app/OpenRoad.h"
#include "app/Startup.h"
#include "app/UpdateCheck.h"
#include "data/BidArchive.h"
#include "data/BidInfo.h"
#include "data/BidOpenChecks.h"
#include "data/BidSchema.h"
#include "data/OpenBid.h"
#include "data/RowChecks.h"
#include "data/SchemaCheck.h"
#include "data/u_SysLib.h"
#include "dialogs/PerfPriceCheck.h"
#include "dialogs/u_frm_ChildFrame.h"
#include "dialogs/u_frm_Progress.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/shell/BlockedClose.h"
#include "platform/shell/FileDialogs.h"
#include "platform/shell/Folders.h"
#include "platform/shell/Messages.h"
#include "platform/shell/ModalDialog.h"
#include "platform/shell/ModalRun.h"

namespace {

const QString kCaption = QStringLiteral("입찰내역 작성 프로그램");
const QString kNoBidStatus = QStringLiteral("선택된 입찰공고 정보가 없습니다.");
const QString kCalcPanelText = QStringLiteral("전체계산수행중.... 잠시만 기다려 주세요.");
const QString kBidFilter = QStringLiteral("Bid Data (*.bid *.BID)");

constexpr int kToolBarHeight = 67;
constexpr int kButtonWidth = 60;
constexpr int kButtonHeight = 63;
constexpr int kButtonTop = 2;
constexpr int kStripWidth = 285;
constexpr int kStripHeight = 64;
constexpr int kCloseLeftNoBid = 68;  // beside the open button
constexpr int kCloseLeftOpenBid = 454;
constexpr int kNoticeInterval = 600000;
constexpr int kRetryWhenBusyMs = 200;

using tv::shell::MsgKind;

void Show(MsgKind kind, const QString& text, QWidget* parent) {
    tv::shell::ShowMessage({kind, text, {}, tv::shell::MsgButtons::Ok, parent});
}

}  // namespace

// Drives the progress window of one archive operation.
class Tfrm_XQB_Bid_Main::WindowArchiveProgress : public ArchiveProgress {
public:
    WindowArchiveProgress(Tfrm_XQB_Bid_Main* window, bool packing) : window_(window), packing_(packing) {}

    void Begin(const QString& caption, const QString& message) override {
        window_->progress_ = std::make_unique<ProgressGuard>(window_, caption);
        Tfrm_Progress* form = window_->progress_->Window();
        form->SetMaximum(100);
        form->SetProgress(0);
        form->SetMessage(message);
        window_->progress_->PumpNow();
    }
    void Progress(int percent) override {
        if (packing_)
            window_->Zip1Progress(percent);
        else
            window_->UnZip1Progress(percent);
    }
    void End() override { window_->progress_.reset(); }

private:
    Tfrm_XQB_Bid_Main* window_;
    bool packing_;
};

QString ProgramVersionText() {
    return QStringLiteral("%1.%2").arg(kProgramMajorVersion).arg(kProgramMinorVersion, 2, 10, QLatin1Char('0'));
}

// An error escaping a command is reported as the application reports any error, and the
// program goes on. No transaction outlives the command that began it.
template <class F>
void Tfrm_XQB_Bid_Main::RunCommand(F&& command) {
    const bool openBefore = BidConnected() && bid_->dm.ADOConn.InTransaction();
    const bool proofOpenBefore = BidConnected() && bid_->dm.ADOConn2.InTransaction();
    try {
        command();
    } catch (const std::exception& e) {
        ReportError(tv::data::FailureText(e));
    } catch (...) {
        ReportError(kErrorText);
    }
    if (!bid_) return;
    tv::db::EndOperation(bid_->dm.ADOConn, openBefore, QStringLiteral("a command of the main window"));
    tv::db::EndOperation(bid_->dm.ADOConn2, proofOpenBefore, QStringLiteral("a command of the main window"));
}

void Tfrm_XQB_Bid_Main::ReportError(const QString& text) { tv::shell::ShowError(text, this, QStringLiteral("Error")); }

// ---- menu state ------------------------------------------------------------------------------

BidMenuState BidMenuStateOf(const TBid_Info& info) {
    BidMenuState state;
    state.bid = BidSelectorOf(info);
    state.isAlterBid = info.IsAlterBid();
    state.isIncidentalBid = info.IsIncidentalBid();
    return state;
}

MenuState NoBidMenuState() { return MenuState{}; }

MenuState ComputeMenuState(const BidMenuState& open) {
    const double ver = open.bid.fileVer;
    MenuState s;
    s.closeButtonLeft = kCloseLeftOpenBid;
    s.bidMenu = true;
    s.showMenu = true;
    if (ver < 3) s.aCode = s.excel = s.silCheck = false;
    if (ver < 6) s.jaJae = false;
    if (IsPlainBid(open.bid.bidKind)) {
        s.alterBidItem = open.isAlterBid;
        s.makeIncidentalItem = open.isIncidentalBid;
        s.excel = s.silCheck = s.jaJae = false;
    } else {
        s.alterBidItem = false;
        s.makeIncidentalItem = false;
    }
    s.makeBidButton = s.bidInfoButton = s.costAccountButton = s.bidTotalButton = true;
    s.makeIncidentalButton = s.makeIncidentalItem;
    s.alterBidButton = s.alterBidItem;
    return s;
}

// ---- creation --------------------------------------------------------------------------------

Tfrm_XQB_Bid_Main::Tfrm_XQB_Bid_Main(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Tfrm_XQB_Bid_Main"));
    setWindowTitle(kCaption);
    QFont font(QStringLiteral("NanumGothicCoding"));
    font.setPixelSize(12);
    setFont(font);
    resize(862, 627);
    setWindowState(Qt::WindowMaximized);
    SetApplicationMainForm(this);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    setCentralWidget(central);

    BuildMenus();
    BuildToolBar();
    column->addWidget(Bevel3);

    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    column->addWidget(mdi_, 1);
    connect(mdi_, &QMdiArea::subWindowActivated, this, &Tfrm_XQB_Bid_Main::OnSubWindowActivated);

    statusPanel_ = new QLabel(kNoBidStatus);
    statusBar()->setObjectName(QStringLiteral("stb_Main"));
    statusBar()->addWidget(statusPanel_, 1);

    // A window of its own above every other window of the program (a notice, a dialog), so that
    // the work stays visible.
    pnl_Calc = new QLabel(kCalcPanelText, this,
                          Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    pnl_Calc->setAttribute(Qt::WA_ShowWithoutActivating);
    pnl_Calc->setObjectName(QStringLiteral("pnl_Calc"));
    pnl_Calc->setFixedSize(385, 99);
    pnl_Calc->setAlignment(Qt::AlignCenter);
    pnl_Calc->setFrameShape(QFrame::Panel);
    pnl_Calc->setFrameShadow(QFrame::Raised);
    pnl_Calc->setAutoFillBackground(true);
    {
        // Shown while this window is disabled for the work: keep it in the active colours.
        QPalette palette = pnl_Calc->palette();
        for (auto role : {QPalette::WindowText, QPalette::Window, QPalette::Text})
            palette.setColor(QPalette::Disabled, role, palette.color(QPalette::Active, role));
        pnl_Calc->setPalette(palette);
    }
    QFont calcFont = pnl_Calc->font();
    calcFont.setPixelSize(16);
    calcFont.setBold(true);
    pnl_Calc->setFont(calcFont);
    pnl_Calc->hide();

    Timer1 = new QTimer(this);
    Timer1->setInterval(kNoticeInterval);
    connect(Timer1, &QTimer::timeout, this, &Tfrm_XQB_Bid_Main::Timer1Timer);
    TimerBroadcast = new QTimer(this);
    TimerBroadcast->setInterval(kNoticeInterval);
    connect(TimerBroadcast, &QTimer::timeout, this, &Tfrm_XQB_Bid_Main::TimerBroadcastTimer);

    FormCreate();
}

Tfrm_XQB_Bid_Main::~Tfrm_XQB_Bid_Main() {
    // The document windows go with the MDI area below; nothing of this object may run then.
    disconnect(mdi_, nullptr, this, nullptr);
    if (ApplicationMainForm() == this) SetApplicationMainForm(nullptr);
}

// ---- the commands ----------------------------------------------------------------------------

namespace {

using Main = Tfrm_XQB_Bid_Main;

struct MainMenu {
    QMenu* Main::*member;
    const char* name;
    QString caption;
};

}  // namespace

// One command of the main window: its menu item, its tool button if any, and either the window
// family it opens or a handler of its own.
struct MainCommand {
    // What a window command does with the document windows already open.
    enum class Others {
        Keep,
        CloseFirst,  // closed before the window opens; one refusing to close: nothing opens
        CloseAfter,  // closed after the modal window has run
    };
    struct Button {
        QToolButton* Main::*member;
        const char* name;
        QString hint;
        QString picture;
        int left;
    };

    QAction* Main::*action;
    const char* name;
    QString caption;
    QMenu* Main::*menu;
    bool separatorBefore = false;
    std::optional<WindowFamily> family;  // a window command
    bool modal = false;                  // a modal window, else a document window
    Others others = Others::Keep;
    void (Main::*handler)() = nullptr;  // any other command
    std::optional<Button> button;
};

namespace {

const std::vector<MainMenu>& MainMenus() {
    static const std::vector<MainMenu> menus{
        {&Main::File1, "File1", QStringLiteral("File")},
        {&Main::mmi_Bid, "mmi_Bid", QStringLiteral("입찰내역작성")},
        {&Main::mmi_Show, "mmi_Show", QStringLiteral("보기")},
    };
    return menus;
}

// The menu items in their menus' order.
const std::vector<MainCommand>& MainCommands() {
    using enum WindowFamily;
    static const std::vector<MainCommand> commands{
        {.action = &Main::mmi_OpenBid,
         .name = "mmi_OpenBid",
         .caption = QStringLiteral("Bid Data 열기"),
         .menu = &Main::File1,
         .handler = &Main::mmi_OpenBidClick,
         .button = MainCommand::Button{&Main::sbtn_DataOpen, "sbtn_DataOpen", QStringLiteral("BID DATA 열기"),
                                       QStringLiteral("data열기.bmp"), 4}},
        {.action = &Main::mmi_MergeBid,
         .name = "mmi_MergeBid",
         .caption = QStringLiteral("Bid Data 병합"),
         .menu = &Main::File1,
         .family = Merge,
         .modal = true,
         .others = MainCommand::Others::CloseAfter},
        {.action = &Main::N5,
         .name = "N5",
         .caption = QStringLiteral("업데이트 정보 보기..."),
         .menu = &Main::File1,
         .separatorBefore = true,
         .handler = &Main::N5Click},
        {.action = &Main::mmi_Close,
         .name = "mmi_Close",
         .caption = QStringLiteral("끝내기"),
         .menu = &Main::File1,
         .separatorBefore = true,
         .handler = &Main::mmi_CloseClick,
         .button = MainCommand::Button{&Main::sbtn_Close, "sbtn_Close", QStringLiteral("종 료"),
                                       QStringLiteral("종료.bmp"), 456}},

        {.action = &Main::mmi_MakeBid,
         .name = "mmi_MakeBid",
         .caption = QStringLiteral("입찰내역작성"),
         .menu = &Main::mmi_Bid,
         .family = Bill,
         .others = MainCommand::Others::CloseFirst,
         .button = MainCommand::Button{&Main::sbtn_MakeBid, "sbtn_MakeBid", QStringLiteral("입찰 내역 작성"),
                                       QStringLiteral("입찰내역작성.bmp"), 68}},
        {.action = &Main::mmi_MakeIncidental,
         .name = "mmi_MakeIncidental",
         .caption = QStringLiteral("부대입찰내역 작성"),
         .menu = &Main::mmi_Bid,
         .family = IncidentalBid,
         .button = MainCommand::Button{&Main::sbtn_MakeIncidental, "sbtn_MakeIncidental",
                                       QStringLiteral("부대 입찰 내역 작성"), QStringLiteral("부대입찰작성.bmp"), 132}},
        {.action = &Main::mmi_AlterBid,
         .name = "mmi_AlterBid",
         .caption = QStringLiteral("대안입찰 작성"),
         .menu = &Main::mmi_Bid,
         .family = AlterBid,
         .others = MainCommand::Others::CloseFirst,
         .button = MainCommand::Button{&Main::sbtn_AlterBid, "sbtn_AlterBid", QStringLiteral("대안 입찰 작성"),
                                       QStringLiteral("대안입찰작성.bmp"), 197}},

        {.action = &Main::mmi_BidInfo,
         .name = "mmi_BidInfo",
         .caption = QStringLiteral("공사기초정보"),
         .menu = &Main::mmi_Show,
         .family = BidInfo,
         .modal = true,
         .button = MainCommand::Button{&Main::spbtn_BidInfo, "spbtn_BidInfo", QStringLiteral("공사 기초 정보"),
                                       QStringLiteral("공사기초정보.bmp"), 390}},
        {.action = &Main::mmi_ACode,
         .name = "mmi_ACode",
         .caption = QStringLiteral("건교부실적공사비조회"),
         .menu = &Main::mmi_Show,
         .family = ACode,
         .modal = true},
        {.action = &Main::mmi_Excel,
         .name = "mmi_Excel",
         .caption = QStringLiteral("공종별조사금액"),
         .menu = &Main::mmi_Show,
         .family = EstimateCost,
         .modal = true},
        {.action = &Main::mmi_CostAccount,
         .name = "mmi_CostAccount",
         .caption = QStringLiteral("원가계산서"),
         .menu = &Main::mmi_Show,
         .separatorBefore = true,
         .family = CostAccount,
         .others = MainCommand::Others::CloseFirst,
         .button = MainCommand::Button{&Main::sbtn_CostAccount, "sbtn_CostAccount", QStringLiteral("원가계산서"),
                                       QStringLiteral("원가계산서.bmp"), 261}},
        {.action = &Main::mmi_BidTotal,
         .name = "mmi_BidTotal",
         .caption = QStringLiteral("집계표"),
         .menu = &Main::mmi_Show,
         .family = BidTotal,
         .others = MainCommand::Others::CloseFirst,
         .button = MainCommand::Button{&Main::sbtn_BidTotal, "sbtn_BidTotal", QStringLiteral("집계표"),
                                       QStringLiteral("집계표.bmp"), 326}},
        {.action = &Main::N111,
         .name = "N111",
         .caption = QStringLiteral("전체 재계산"),
         .menu = &Main::mmi_Show,
         .separatorBefore = true,
         .handler = &Main::N111Click},
        {.action = &Main::mmi_SilCheck,
         .name = "mmi_SilCheck",
         .caption = QStringLiteral("실적단가 3/1000초과 항목 조회"),
         .menu = &Main::mmi_Show,
         .separatorBefore = true,
         .handler = &Main::mmi_SilCheckClick},
        {.action = &Main::mmi_JaJae,
         .name = "mmi_JaJae",
         .caption = QStringLiteral("주요자재, 기타 일반자재 Excel 저장"),
         .menu = &Main::mmi_Show,
         .separatorBefore = true,
         .handler = &Main::mmi_JaJaeClick},
    };
    return commands;
}

const MainCommand& CommandNamed(const char* name) {
    for (const MainCommand& c : MainCommands())
        if (qstrcmp(c.name, name) == 0) return c;
    Q_UNREACHABLE();
}

}  // namespace

void Tfrm_XQB_Bid_Main::BuildMenus() {
    for (const MainMenu& m : MainMenus()) {
        QMenu* menu = menuBar()->addMenu(m.caption);
        menu->setObjectName(QLatin1String(m.name));
        this->*m.member = menu;
    }
    for (const MainCommand& c : MainCommands()) {
        QMenu* menu = this->*c.menu;
        if (c.separatorBefore) menu->addSeparator();
        QAction* action = menu->addAction(c.caption);
        action->setObjectName(QLatin1String(c.name));
        this->*c.action = action;
        if (c.handler)
            connect(action, &QAction::triggered, this, c.handler);
        else
            connect(action, &QAction::triggered, this, [this, &c] { RunWindowCommand(c); });
    }
    mmi_MergeBid->setEnabled(false);
}

QToolButton* Tfrm_XQB_Bid_Main::MakeToolButton(const QString& name, const QString& hint, const QString& picture,
                                               int left, QAction* command) {
    auto* button = new QToolButton(Bevel3);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setGeometry(left, kButtonTop, kButtonWidth, kButtonHeight);
    button->setIconSize(QSize(kButtonWidth - 4, kButtonHeight - 4));
    connect(button, &QToolButton::clicked, command, &QAction::trigger);
    pictures_.append({button, picture});
    return button;
}

void Tfrm_XQB_Bid_Main::BuildToolBar() {
    Bevel3 = new QFrame(centralWidget());
    Bevel3->setObjectName(QStringLiteral("Bevel3"));
    Bevel3->setFrameShape(QFrame::StyledPanel);
    Bevel3->setFixedHeight(kToolBarHeight);
    Bevel3->installEventFilter(this);

    // Left to right, as the buttons stand.
    std::vector<const MainCommand*> withButton;
    for (const MainCommand& c : MainCommands())
        if (c.button) withButton.push_back(&c);
    std::sort(withButton.begin(), withButton.end(),
              [](const MainCommand* a, const MainCommand* b) { return a->button->left < b->button->left; });
    for (const MainCommand* c : withButton) {
        const MainCommand::Button& b = *c->button;
        this->*b.member = MakeToolButton(QLatin1String(b.name), b.hint, b.picture, b.left, this->*c->action);
    }

    WebBrowser1 = new QTextBrowser(Bevel3);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setFixedSize(kStripWidth, kStripHeight);
    WebBrowser1->setOpenLinks(false);
    WebBrowser1->setOpenExternalLinks(false);
    WebBrowser1->setSearchPaths({});
    WebBrowser1->setFrameShape(QFrame::NoFrame);
    WebBrowser1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    WebBrowser1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// The pictures come from <program folder>/Images. A missing or unreadable picture leaves its
// button with the hint as text; creation goes on.
void Tfrm_XQB_Bid_Main::LoadButtonPictures() {
    const QString folder = AppFolder + QStringLiteral("/Images/");
    for (const auto& [button, file] : pictures_) {
        QImage image(folder + file);
        if (image.isNull()) {
            button->setIcon(QIcon());
            button->setText(button->toolTip());
            button->setToolButtonStyle(Qt::ToolButtonTextOnly);
            continue;
        }
        // As with the glyphs of old, the bottom-left pixel's colour is the transparent one.
        QPixmap pixmap = QPixmap::fromImage(image);
        pixmap.setMask(pixmap.createMaskFromColor(image.pixelColor(0, image.height() - 1)));
        button->setIcon(QIcon(pixmap));
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
}

void Tfrm_XQB_Bid_Main::FormCreate() {
    firstActivation_ = true;
    AppFolder = tv::shell::ProgramFolder();
    LoadButtonPictures();

    QFont bold = statusBar()->font();
    bold.setBold(true);
    statusBar()->setFont(bold);
    statusPanel_->setFont(bold);
    ApplyNoBidState();  // sbtn_Close beside the open button, the rest hidden
    FormResize();

    setWindowTitle(windowTitle() + QStringLiteral(" ver ") + ProgramVersionText());

    // The update notes and the version check: a server that does not answer leaves the notes
    // saying so; accepting a newer version ends the program before its event loop runs.
    RunVersionCheck(this, &UpdateNotes);
    QString windowsDir = GetWindowsDir();
    if (windowsDir.isEmpty()) windowsDir = tv::shell::PerUserFolder();  // never the root folder
    WorkDir = windowsDir + QStringLiteral("/BIDTEMP");
    PrepareWorkDir(WorkDir);

    TimerBroadcast->start();
}

void Tfrm_XQB_Bid_Main::FormShow() { WebBrowser1->clear(); }

void Tfrm_XQB_Bid_Main::FormResize() {
    WebBrowser1->move(Bevel3->width() - WebBrowser1->width() - 2, (kToolBarHeight - kStripHeight) / 2);
}

// First activation: offer the work left behind by an earlier run, then open the file given on
// the command line.
void Tfrm_XQB_Bid_Main::FormActivate() {
    if (!firstActivation_) return;
    if (busy_) {
        // Not inside an open road that an earlier request started: after it.
        QTimer::singleShot(kRetryWhenBusyMs, this, [this] { RunCommand([this] { FormActivate(); }); });
        return;
    }
    firstActivation_ = false;
    // The update notes show by themselves once per version.
    tv::shell::EnsureFolder(NoticeFolder());
    if (UpdateNotesDue(UpdateNotes)) N5Click();
    OfferRecovery();
    if (!PendingFile.isEmpty()) {
        const QString path = PendingFile;
        PendingFile.clear();
        OpenBidFile(path);
    }
}

bool Tfrm_XQB_Bid_Main::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && firstActivation_) {
        // Run after the activation has been handled, not inside it.
        QTimer::singleShot(0, this, [this] { RunCommand([this] { FormActivate(); }); });
    }
    return QMainWindow::event(event);
}

void Tfrm_XQB_Bid_Main::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The close box while a modal window blocks this one: Qt drops it, the watch hands it over.
    if (!closeWatch_ && windowHandle())
        closeWatch_ =
            std::make_unique<tv::shell::BlockedCloseWatch>(windowHandle(), [this] { pendingClose_.Request(); });
    if (!event->spontaneous()) FormShow();
}

bool Tfrm_XQB_Bid_Main::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Bevel3 && event->type() == QEvent::Resize) FormResize();
    return QMainWindow::eventFilter(watched, event);
}

// The close road. Not while other long work runs (it disables this window) or a modal window is
// up: the close is carried out when the work has ended and the modal windows are closed.
void Tfrm_XQB_Bid_Main::closeEvent(QCloseEvent* event) {
    if (BusyForClose()) {
        event->ignore();
        pendingClose_.Request();
        return;
    }
    {
        const QScopedValueRollback busy(busy_, true);
        CloseRoad();
    }
    QMainWindow::closeEvent(event);
}

// Long work, a modal window up, or a modal run that has not returned yet (its window may be
// closed already, but the code that waits for it still goes on with its window and the bid).
bool Tfrm_XQB_Bid_Main::BusyForClose() const {
    return busy_ || !isEnabled() || tv::shell::OpenModalRuns() > 0 || QApplication::activeModalWidget();
}

// What a pending close asks each turn. The modal windows of this window are closed one per turn,
// the innermost first (tv::shell::EndDialog: their own close first, then without their checks, so
// that whatever a dialog refuses the program can be closed, but for an entry that could not be
// stored and that the user keeps: the close is then off): an outer one may not have begun its
// run yet when it opened the inner one while showing, and closed now it would leave that run with
// no window to end it. Other modal runs are asked to end.
bool Tfrm_XQB_Bid_Main::EndModalWindows() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    QWidget* owner = dialog ? dialog->parentWidget() : nullptr;
    while (owner && owner != this) owner = owner->parentWidget();
    if (owner) return tv::shell::EndDialog(*dialog);
    return tv::shell::EndModalRuns();
}

// ---- document windows ------------------------------------------------------------------------

QList<Tfrm_ChildFrame*> Tfrm_XQB_Bid_Main::ChildForms() const {
    QList<Tfrm_ChildFrame*> forms;
    for (QMdiSubWindow* window : mdi_->subWindowList(QMdiArea::CreationOrder)) {
        auto* form = qobject_cast<Tfrm_ChildFrame*>(window);
        if (form && !form->IsClosed()) forms.append(form);
    }
    return forms;
}

Tfrm_ChildFrame* Tfrm_XQB_Bid_Main::FindChildForm(const QString& className) const {
    for (Tfrm_ChildFrame* form : ChildForms())
        if (form->FormClassName() == className) return form;
    return nullptr;
}

Tfrm_ChildFrame* Tfrm_XQB_Bid_Main::ShowChildForm(const QString& className) {
    if (Tfrm_ChildFrame* open = FindChildForm(className)) {
        if (open->isMinimized()) open->showNormal();
        mdi_->setActiveSubWindow(open);
        open->raise();
        return open;
    }
    const ChildFormFactory factory = ChildFormFactoryOf(className);
    if (!factory || !bid_) return nullptr;
    Tfrm_ChildFrame* form = factory(*bid_);
    if (!form) return nullptr;
    form->SetFormClassName(className);
    mdi_->addSubWindow(form);
    form->showMaximized();
    mdi_->setActiveSubWindow(form);
    return form;
}

int Tfrm_XQB_Bid_Main::ShowModalForm(const QString& className) {
    const ModalFormFactory factory = ModalFormFactoryOf(className);
    // A close waits for the modal window it ended: the road that ran it opens no other.
    if (!factory || !bid_ || pendingClose_.Requested()) return -1;
    QPointer<QDialog> dialog = factory(this, *bid_);
    if (!dialog) return -1;
    const int result = tv::shell::RunModal(*dialog);
    delete dialog.data();
    return result;
}

bool Tfrm_XQB_Bid_Main::CloseAllChildren() {
    // The windows that are closing are not activated one after the other on the way.
    const QScopedValueRollback closing(closingAll_, true);
    bool allClosed = true;
    for (;;) {
        QList<QMdiSubWindow*> stack = mdi_->subWindowList(QMdiArea::StackingOrder);
        Tfrm_ChildFrame* bottom = nullptr;
        for (QMdiSubWindow* window : stack) {
            auto* form = qobject_cast<Tfrm_ChildFrame*>(window);
            if (form && !form->IsClosed()) {
                bottom = form;
                break;
            }
        }
        if (!bottom) break;
        if (!bottom->close()) {
            allClosed = false;
            break;
        }
    }
    return allClosed;
}

// A document window is activated when it becomes the active sub-window, once per change: the
// main window regaining focus (after a message box, say) activates nothing.
void Tfrm_XQB_Bid_Main::OnSubWindowActivated(QMdiSubWindow* window) {
    auto* form = qobject_cast<Tfrm_ChildFrame*>(window);
    if (!form || closingAll_ || form->IsClosed() || form == lastActivated_) return;
    lastActivated_ = form;
    RunCommand([form] { form->ActivateForm(); });
}

// ---- the open bid ----------------------------------------------------------------------------

void Tfrm_XQB_Bid_Main::ApplyMenuState(const MenuState& s) {
    mmi_Bid->setEnabled(s.bidMenu);
    mmi_Bid->menuAction()->setEnabled(s.bidMenu);
    mmi_Show->setEnabled(s.showMenu);
    mmi_Show->menuAction()->setEnabled(s.showMenu);
    mmi_ACode->setEnabled(s.aCode);
    mmi_Excel->setEnabled(s.excel);
    mmi_SilCheck->setEnabled(s.silCheck);
    mmi_JaJae->setEnabled(s.jaJae);
    mmi_AlterBid->setVisible(s.alterBidItem);
    mmi_MakeIncidental->setVisible(s.makeIncidentalItem);
    sbtn_MakeBid->setVisible(s.makeBidButton);
    sbtn_MakeIncidental->setVisible(s.makeIncidentalButton);
    sbtn_AlterBid->setVisible(s.alterBidButton);
    sbtn_CostAccount->setVisible(s.costAccountButton);
    sbtn_BidTotal->setVisible(s.bidTotalButton);
    spbtn_BidInfo->setVisible(s.bidInfoButton);
    sbtn_Close->move(s.closeButtonLeft, kButtonTop);
}

MenuState Tfrm_XQB_Bid_Main::CurrentMenuState() const {
    MenuState s;
    s.bidMenu = mmi_Bid->menuAction()->isEnabled();
    s.showMenu = mmi_Show->menuAction()->isEnabled();
    s.aCode = mmi_ACode->isEnabled();
    s.excel = mmi_Excel->isEnabled();
    s.silCheck = mmi_SilCheck->isEnabled();
    s.jaJae = mmi_JaJae->isEnabled();
    s.alterBidItem = mmi_AlterBid->isVisible();
    s.makeIncidentalItem = mmi_MakeIncidental->isVisible();
    s.makeBidButton = !sbtn_MakeBid->isHidden();
    s.makeIncidentalButton = !sbtn_MakeIncidental->isHidden();
    s.alterBidButton = !sbtn_AlterBid->isHidden();
    s.costAccountButton = !sbtn_CostAccount->isHidden();
    s.bidTotalButton = !sbtn_BidTotal->isHidden();
    s.bidInfoButton = !spbtn_BidInfo->isHidden();
    s.closeButtonLeft = sbtn_Close->x();
    return s;
}

void Tfrm_XQB_Bid_Main::ApplyBidMenuState(const BidMenuState& bid) {
    selector_ = bid.bid;
    ApplyMenuState(ComputeMenuState(bid));
}

void Tfrm_XQB_Bid_Main::ApplyNoBidState() {
    selector_ = BidSelector{};
    bid_.reset();
    ApplyMenuState(NoBidMenuState());
    mmi_MergeBid->setEnabled(false);
    SetStatusText(kNoBidStatus);
    Timer1->stop();
}

void Tfrm_XQB_Bid_Main::SetStatusText(const QString& text) { statusPanel_->setText(text); }

QString Tfrm_XQB_Bid_Main::StatusText() const { return statusPanel_->text(); }

void Tfrm_XQB_Bid_Main::SetCalcPanelVisible(bool visible) {
    if (visible) {
        const QPoint centre = mdi_->mapToGlobal(mdi_->rect().center());
        pnl_Calc->move(centre - QPoint(pnl_Calc->width() / 2, pnl_Calc->height() / 2));
        pnl_Calc->raise();
        pnl_Calc->show();
        pnl_Calc->repaint();
    } else {
        pnl_Calc->hide();
    }
}

// ---- single instance -------------------------------------------------------------------------

void Tfrm_XQB_Bid_Main::HandleOpenRequest() {
    if (busy_ || tv::shell::OpenModalRuns() > 0) {
        // The path stays queued until the work under way and the modal windows have finished.
        QTimer::singleShot(kRetryWhenBusyMs, this, &Tfrm_XQB_Bid_Main::HandleOpenRequest);
        return;
    }
    const QString path = TakeHandOverFile();
    if (!path.isEmpty()) RunCommand([this, &path] { OpenBidFile(path); });
}

// ---- commands --------------------------------------------------------------------------------

void Tfrm_XQB_Bid_Main::mmi_OpenBidClick() {
    RunCommand([this] { OpenBidFile(QString()); });
}

// A window command: the window its family has for the open bid, with the open document
// windows kept or closed as the command says.
void Tfrm_XQB_Bid_Main::RunWindowCommand(const MainCommand& command) {
    RunCommand([this, &command] {
        const QString className = WindowClassFor(*command.family, selector_);
        if (command.modal) {
            const int result = ShowModalForm(className);
            if (command.others == MainCommand::Others::CloseAfter && result != -1) CloseAllChildren();
            return;
        }
        // A window refused to close: open nothing beside it.
        if (command.others == MainCommand::Others::CloseFirst && !CloseAllChildren()) return;
        ShowChildForm(className);
    });
}

void Tfrm_XQB_Bid_Main::mmi_MergeBidClick() { RunWindowCommand(CommandNamed("mmi_MergeBid")); }

void Tfrm_XQB_Bid_Main::N5Click() { ShowUpdateNotes(this, UpdateNotes); }

void Tfrm_XQB_Bid_Main::mmi_CloseClick() { close(); }

void Tfrm_XQB_Bid_Main::mmi_MakeBidClick() { RunWindowCommand(CommandNamed("mmi_MakeBid")); }
void Tfrm_XQB_Bid_Main::mmi_MakeIncidentalClick() { RunWindowCommand(CommandNamed("mmi_MakeIncidental")); }
void Tfrm_XQB_Bid_Main::mmi_AlterBidClick() { RunWindowCommand(CommandNamed("mmi_AlterBid")); }
void Tfrm_XQB_Bid_Main::mmi_BidInfoClick() { RunWindowCommand(CommandNamed("mmi_BidInfo")); }
void Tfrm_XQB_Bid_Main::mmi_CostAccountClick() { RunWindowCommand(CommandNamed("mmi_CostAccount")); }
void Tfrm_XQB_Bid_Main::mmi_BidTotalClick() { RunWindowCommand(CommandNamed("mmi_BidTotal")); }

// The whole-bid recalculation with this window disabled; "Error" when it answers anything but
// 0. An error it raises is reported as any command's.
void Tfrm_XQB_Bid_Main::N111Click() {
    RunCommand([this] {
        if (!BidConnected()) return;
        int result = 0;
        {
            const QScopedValueRollback busy(busy_, true);
            LongWork work(this, true);
            result = bid_->RecalcAll(WindowRecalcReport(nullptr, [&work] { work.Pump(); }));
        }
        if (result != 0) Show(MsgKind::Plain, QStringLiteral("Error"), this);
    });
}

void Tfrm_XQB_Bid_Main::mmi_SilCheckClick() {
    RunCommand([this] { CheckPerfPriceExcess(true); });
}

void Tfrm_XQB_Bid_Main::mmi_JaJaeClick() {
    RunCommand([this] { ExportMainMaterials(this, bid_.get()); });
}

// Timer handlers do nothing while long work keeps this window disabled.
void Tfrm_XQB_Bid_Main::Timer1Timer() {
    BlankStripWhenUntitled(WebBrowser1);
    Timer1->stop();
}

// Nor while a modal window is up: the notices wait for the next tick.
void Tfrm_XQB_Bid_Main::TimerBroadcastTimer() {
    if (!isEnabled() || QApplication::activeModalWidget() || !bid_) return;
    LoadNoticeStrip();
    Timer1->start();
    if (NoticeTick(NoticeAddress(), this)) ShowNotice();
}

void Tfrm_XQB_Bid_Main::Zip1Progress(int percent) {
    if (!progress_) return;
    if (Tfrm_Progress* window = progress_->Window(); window && percent != 0) window->SetProgress(percent);
    progress_->Pump();
}

void Tfrm_XQB_Bid_Main::UnZip1Progress(int percent) { Zip1Progress(percent); }

// ---- bid archive and work folder -------------------------------------------------------------

bool Tfrm_XQB_Bid_Main::PrepareWorkDir(const QString& folder) { return ::PrepareWorkDir(folder); }

int Tfrm_XQB_Bid_Main::UnpackBidFile(const QString& archivePath, QString* workFilePath, QString* cause) {
    WindowArchiveProgress progress(this, false);
    QString work, setAside;
    const int result = ::UnpackBidFile(archivePath, WorkDir, work, ArchiveHooks{&progress, {}}, cause, &setAside);
    if (workFilePath) *workFilePath = work;
    if (!setAside.isEmpty()) tv::shell::ShowInfo(WorkCopiesSetAsideText(setAside), this);
    return result;
}

bool Tfrm_XQB_Bid_Main::ClearDir(const QString& mask) { return ::ClearDir(mask); }

bool Tfrm_XQB_Bid_Main::DeletePlainFiles(const QString& mask) { return ::DeletePlainFiles(mask); }

// ---- opening a bid ---------------------------------------------------------------------------

QString Tfrm_XQB_Bid_Main::BidFilePath() const { return bid_ ? bid_->BidFilePath() : QString(); }

QString Tfrm_XQB_Bid_Main::WorkFilePath() const { return bid_ ? bid_->WorkFilePath() : QString(); }

bool Tfrm_XQB_Bid_Main::BidConnected() const { return bid_ && bid_->dm.ADOConn.Connected(); }

void Tfrm_XQB_Bid_Main::AdoptBid(std::unique_ptr<OpenBid> bid) { bid_ = std::move(bid); }

void Tfrm_XQB_Bid_Main::OpenBidFile(const QString& path) {
    if (busy_) return;
    const QScopedValueRollback busy(busy_, true);
    OpenBidFileSteps(path);
}

// Not made with the window: a file dialog takes about as long to make as the rest of the
// window, and most starts open the bid of the command line.
QFileDialog* Tfrm_XQB_Bid_Main::OpenDialog() {
    if (!odlg_Main) {
        odlg_Main = new QFileDialog(this);
        odlg_Main->setObjectName(QStringLiteral("odlg_Main"));
        tv::shell::PrepareFileDialog(*odlg_Main, {.filters = {kBidFilter}});
    }
    return odlg_Main;
}

namespace {

// Why a step of the opening failed, led as an error: the tables the bid lacks when the
// database failed on its statements, otherwise the failure's cause.
QString OpeningFailureText(const std::exception& error, tv::db::Query& q) {
    const auto* db = dynamic_cast<const tv::db::DbError*>(&error);
    if (db && db->failure() == tv::db::DbFailure::Other) {
        try {
            const QStringList missing = tv::data::MissingBidTables(q);
            if (!missing.isEmpty()) return tv::data::ErrorLead() + MissingTablesText(missing);
        } catch (const tv::db::DbError&) {
            // no list of tables to read: the failure's cause stands
        }
    }
    return tv::data::ErrorLead() + tv::data::CauseWords(error);
}

}  // namespace

void Tfrm_XQB_Bid_Main::OpenBidFileSteps(const QString& given) {
    QString path = given;
    if (path.isEmpty()) {
        path = tv::shell::AskFile({.parent = this, .filters = {kBidFilter}, .kept = OpenDialog()});
        if (path.isEmpty()) return;
    }
    if (SameBidFileName(path, BidFilePath())) {
        tv::shell::ShowError(kMsgSameFile, this);
        return;
    }
    if (!CloseAllChildren()) return;  // a window refused to close: keep the bid as it is

    if (BidConnected() && !PackPreviousBid()) return;
    bid_.reset();

    QString workFile, cause;
    const int unpacked = UnpackBidFile(path, &workFile, &cause);
    if (unpacked != kUnpackOk) {
        ApplyNoBidState();
        Show(MsgKind::Plain, UnpackFailureText(unpacked, cause), this);
        return;
    }

    auto bid = std::make_unique<OpenBid>(path, WorkDir + QLatin1Char('/') + QFileInfo(workFile).fileName());
    bool connected = false;
    bool plain = false;  // no trigger, no view in place of a table: nothing of its own runs
    QString fault;       // why its schema or rows cannot be worked on
    try {
        connected = bid->Connect();
        if (connected) fault = tv::data::BidSchemaFault(bid->dm.ADOConn);
        plain = connected && fault.isEmpty();
    } catch (const tv::db::DbError&) {
        plain = false;
    }
    try {
        if (plain) fault = tv::data::BidRowsFault(bid->dm.ADOConn);
    } catch (const tv::db::DbError&) {
        // a table that cannot be read is the table check's to report
    }
    if (!connected || !plain || !fault.isEmpty()) {
        // The unpacked copy holds no work yet: it goes, so that nothing offers it later. Nothing
        // has run on the bid, and its file stays as it was.
        bid.reset();
        ClearDir(WorkDir + QStringLiteral("/*.*"));
        ApplyNoBidState();
        if (connected)
            Show(MsgKind::Warning, fault.isEmpty() ? kMsgDamagedTables : DamagedRowsText(fault), this);
        else
            Show(MsgKind::Plain, kMsgConnectFailed, this);
        return;
    }
    bid_ = std::move(bid);

    try {
        if (!CheckTables()) Show(MsgKind::Warning, kMsgDamagedTables, this);
        tv::data::AddMissingBidIndexes(bid_->dm.ADOConn);  // kept in the work copy, so packed back
        LoadBidInfo();
        CheckFileVersion();
        CheckEmptyBidVersion();
        ApplyBidMenuState(BidMenuStateOf(bid_->info));
        if (NeedsCompanyInfo(bid_->info)) ShowModalForm(QStringLiteral("Tfrm_BidInfo"));
        if (tv::data::PartLacksMaker(bid_->dm.ADOQry_Main)) ShowModalForm(QStringLiteral("Tfrm_BidInfo"));
        LoadNoticeStrip();
        Timer1->start();
        TimerBroadcast->start();
        SetStatusText(BidStatusText(bid_->info));
    } catch (const std::exception& e) {
        ReportError(OpeningFailureText(e, bid_->dm.ADOQry_Main));
        AbandonOpen(bid_->Written());
        return;
    }
    // The road ends before this step when the bill cannot be read: no merge into that bid.
    const bool readable = RecalcOnOpen();
    if (!bid_) return;  // refused by the recalculation
    mmi_MergeBid->setEnabled(readable);
    // After the long work, so that nothing covers its progress.
    ShowNotice();
}

// Closes the open bid and packs it back. When that fails the bid is connected again and stays
// the open one; a bid database that another program holds is offered to be packed again.
bool Tfrm_XQB_Bid_Main::PackPreviousBid() {
    OpenBid& previous = *bid_;
    const QString proof = previous.ProofFilePath;
    QString failure, proofFailure;
    BidCloseResult closed;
    const HeldPacking end = PackOpenBid(PackRoad::OpenAnother, false, &closed, &failure, &proofFailure);
    if (end == HeldPacking::Packed) {
        bid_.reset();
        return true;
    }
    if (end == HeldPacking::Failed)
        Show(MsgKind::Plain, SaveFailedText(closed.bidFailure.isEmpty() ? closed.packFailure : closed.bidFailure),
             this);
    const bool connected = end != HeldPacking::NotReady && previous.Reconnect(proof, &failure, &proofFailure);
    if (connected) {
        tv::shell::ShowInfo(PreviousBidKeptOpenText(previous.BidFilePath()), this);
        if (!proofFailure.isEmpty()) tv::shell::ShowError(ProofNotReopenedText(proof, proofFailure), this);
        return false;
    }
    const QString work = previous.WorkFilePath();
    ApplyNoBidState();
    tv::shell::ShowError(ReopenFailedText(failure), this);
    tv::shell::ShowInfo(WorkCopyKeptText(work), this);
    return false;
}

// A step after the connection failed: the bid is closed again. Its file stays as it was unless
// the user `worked` on it (the dialogs of the opening stored entries): then the work copy is
// packed back.
void Tfrm_XQB_Bid_Main::AbandonOpen(bool worked) {
    if (!worked) {
        bid_.reset();
        ClearDir(WorkDir + QStringLiteral("/*.*"));
        ApplyNoBidState();
        return;
    }
    const QString work = WorkFilePath();
    const BidCloseResult closed = CloseBid();
    ApplyNoBidState();
    if (!closed.packed) ReportSaveFailure(work, closed.bidFailure);
}

// A bid that has not been recalculated yet is recalculated with this window disabled, the
// caption telling so and the calculation panel shown. False when the bill cannot be read (the
// error is reported and the road ends; the bid stays open). A recalculation that would store a
// figure out of range writes nothing, and the bid is refused with the row and the figure: it is
// closed as AbandonOpen closes it.
bool Tfrm_XQB_Bid_Main::RecalcOnOpen() {
    bool needed = false;
    try {
        needed = tv::data::NeedsRecalcOnOpen(bid_->dm.ADOQry_Main);
    } catch (const std::exception& e) {
        ReportError(OpeningFailureText(e, bid_->dm.ADOQry_Main));
        return false;
    }
    if (!needed) return true;
    const bool worked = bid_->Written();  // a refused run counts its rows, though it keeps none
    const QString caption = windowTitle();
    int result = -1;
    QString refused;  // the fault of a row the run would store out of range
    {
        LongWork work(this, true);
        setWindowTitle(caption + kCalcCaptionSuffix);
        SetCalcPanelVisible(true);
        try {
            result = bid_->RecalcAll(WindowRecalcReport(nullptr, [&work] { work.Pump(); }));
        } catch (const tv::data::RangeFault& e) {
            refused = e.Fault();
        } catch (const std::exception&) {
            result = -1;  // rolled back as a whole
        }
        setWindowTitle(caption);
        SetCalcPanelVisible(false);
    }
    if (!refused.isEmpty()) {
        AbandonOpen(worked);
        Show(MsgKind::Warning, RecalcRefusedText(refused), this);
        return false;
    }
    // The run read and wrote every bill row; its pages leave the cache, so that the windows
    // that follow hold only what they read.
    try {
        bid_->dm.ADOConn.ExecScript(QStringLiteral("PRAGMA shrink_memory"));
    } catch (const tv::db::DbError&) {
    }
    // Shown once the window is usable again, so that the box can be answered.
    if (result != 0) tv::shell::ShowError(kMsgRecalcFailed, this);
    return true;
}

bool Tfrm_XQB_Bid_Main::CheckTables() { return bid_ && tv::data::CheckBidTables(bid_->dm.ADOQry_Main); }

bool Tfrm_XQB_Bid_Main::CheckFileVersion() {
    const int major = MajorFileVersion(bid_ ? bid_->info.FileVer : QString());
    if (major > kNewestMajorFileVersion) Show(MsgKind::Warning, VersionWarningText(major), this);
    return true;
}

void Tfrm_XQB_Bid_Main::LoadBidInfo() {
    if (bid_) bid_->LoadInfo();
}

bool Tfrm_XQB_Bid_Main::CheckEmptyBidVersion() {
    return RunEmptyBidVersionCheck(this, bid_ ? bid_->info.ConstCd : QString(), bid_ ? bid_->info.EmCd : QString());
}
QString Tfrm_XQB_Bid_Main::NoticeAddress() const { return NoticePageAddress(bid_ ? bid_->info.ConstCd : QString()); }
void Tfrm_XQB_Bid_Main::LoadNoticeStrip() { LoadNoticePage(WebBrowser1, NoticeAddress()); }
void Tfrm_XQB_Bid_Main::ShowNotice() { ShowNoticeWindow(this, NoticeAddress()); }
void Tfrm_XQB_Bid_Main::CheckPerfPriceExcess(bool withMessages) { RunPerfPriceCheck(this, bid_.get(), withMessages); }

// ---- closing ---------------------------------------------------------------------------------

// Every step is guarded: none of them may keep the work from being packed back. A bid database
// that another program holds is met before the steps write and again at the packing: the user
// may try again, or close with the work kept in the work copy.
void Tfrm_XQB_Bid_Main::CloseRoad() {
    if (!BidConnected()) return;
    bool keep = false;  // close with the work left in the work copy
    while (!keep && WritesHeld()) keep = !tv::shell::AskYesNo(PackHeldQuestionText(PackRoad::Close), this);
    if (!keep) {
        RunCommand([this] { CheckPerfPriceExcess(false); });
        // The cost-account window brings the sundry rows up to date (when that window exists).
        RunCommand([this] {
            if (CloseAllChildren()) ShowChildForm(WindowClassFor(WindowFamily::CostAccount, selector_));
        });
    }
    // The document windows close while the database is still there for them.
    RunCommand([this] { CloseAllChildren(); });
    const QString work = WorkFilePath();
    BidCloseResult closed;
    QString failure, proofFailure;
    switch (PackOpenBid(PackRoad::Close, keep, &closed, &failure, &proofFailure)) {
        case HeldPacking::Packed:
            break;
        case HeldPacking::Failed:
            ReportSaveFailure(work, closed.bidFailure);
            break;
        case HeldPacking::NotReady:
            tv::shell::ShowError(ReopenFailedText(failure), this);
            [[fallthrough]];
        case HeldPacking::Stopped:
            tv::shell::ShowInfo(WorkCopyKeptText(work), this);
            break;
    }
    ApplyNoBidState();
}

// Ends the open bid and packs it back (CloseBid) while a hold by another program refuses the
// packing and the user, asked the road's question, tries again; the bid is connected again
// before each new try (its failure in `failure`, the proof database's in `proofFailure`).
// `stopped`: the user declined before, so a hold ends the road without a question.
HeldPacking Tfrm_XQB_Bid_Main::PackOpenBid(PackRoad road, bool stopped, BidCloseResult* closed, QString* failure,
                                           QString* proofFailure) {
    const QString proof = bid_->ProofFilePath;
    return PackWhileHeld(
        [&] {
            *closed = CloseBid();
            return PackTry{closed->packed, closed->held};
        },
        [&] { return !stopped && tv::shell::AskYesNo(PackHeldQuestionText(road), this); },
        [&] { return bid_->Reconnect(proof, failure, proofFailure); });
}

// Whether another program holds the bid database (OpenBid::WritesHeld); a failure of another
// kind is left to the steps that meet it.
bool Tfrm_XQB_Bid_Main::WritesHeld() {
    try {
        return bid_->WritesHeld();
    } catch (const std::exception&) {
        return false;
    }
}

// Ends the open bid with the packing's progress window (OpenBid::CloseAndPack); a proof
// database that did not close is reported here, the rest by the caller.
BidCloseResult Tfrm_XQB_Bid_Main::CloseBid() {
    const QString proof = bid_->ProofFilePath;
    BidCloseResult result;
    {
        WindowArchiveProgress progress(this, true);
        result = bid_->CloseAndPack(ArchiveHooks{&progress, {}});
    }
    lastPackError_ = result.packFailure;
    if (!result.proofFailure.isEmpty()) tv::shell::ShowError(ProofNotClosedText(proof, result.proofFailure), this);
    return result;
}

void Tfrm_XQB_Bid_Main::ReportSaveFailure(const QString& workFilePath, const QString& cause) {
    // Why the database would not close, else why the packing failed.
    Show(MsgKind::Plain, SaveFailedText(cause.isEmpty() ? lastPackError_ : cause), this);
    if (QFileInfo::exists(workFilePath)) tv::shell::ShowInfo(WorkCopyKeptText(workFilePath), this);
}

// ---- work left behind ------------------------------------------------------------------------

void Tfrm_XQB_Bid_Main::OfferRecovery() {
    const QScopedValueRollback busy(busy_, true);  // a hand-over waits until the copies have been dealt with
    for (const LeftWorkCopy& copy : FindLeftWorkCopies(WorkDir)) {
        if (BidConnected() && QFileInfo(copy.workFilePath) == QFileInfo(WorkFilePath())) continue;
        if (copy.bidFilePath.isEmpty()) {
            tv::shell::ShowInfo(WorkCopyWithoutBidText(copy.workFilePath), this);
            continue;
        }
        if (!tv::shell::AskYesNo(RecoveryQuestionText(copy), this)) {
            tv::shell::ShowInfo(WorkCopyKeptText(copy.workFilePath), this);
            continue;
        }
        WindowArchiveProgress progress(this, true);
        const HeldPacking end = PackWhileHeld(
            [&] {
                PackTry tried;
                lastPackError_.clear();
                tried.packed = RecoverWorkCopy(copy, ArchiveHooks{&progress, {}}, &lastPackError_, &tried.held);
                return tried;
            },
            [&] { return tv::shell::AskYesNo(PackHeldQuestionText(PackRoad::Recovery), this); });
        if (end == HeldPacking::Packed)
            tv::shell::ShowInfo(RecoveredText(copy), this);
        else if (end == HeldPacking::Stopped)
            tv::shell::ShowInfo(WorkCopyKeptText(copy.workFilePath), this);
        else
            ReportSaveFailure(copy.workFilePath);
    }
}
