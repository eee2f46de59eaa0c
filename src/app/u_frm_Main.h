#pragma once
// The program's main window: a maximised MDI frame with the menus, the tool buttons, the notice
// strip, the status line and the hidden calculation panel. The menus, the tool buttons and the
// window commands are built from one table of commands; a window command opens the window
// that its family has for the open bid's kind and format version (WindowDispatch.h).
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

#include "data/WindowDispatch.h"
#include "dialogs/WindowRegistry.h"
#include "platform/shell/PendingClose.h"

class QAction;
class QFileDialog;
class QFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTextBrowser;
class QTimer;
class OpenBid;
struct BidCloseResult;
enum class HeldPacking;
enum class PackRoad;
class QToolButton;
class TBid_Info;
class ProgressGuard;
class Tfrm_ChildFrame;
struct MainCommand;
namespace tv::shell {
class BlockedCloseWatch;
}

inline constexpr int kProgramMajorVersion = 6;
inline constexpr int kProgramMinorVersion = 17;
// "6.17": the major number, ".", the minor number with two digits.
QString ProgramVersionText();

// The open bid's values on which the menus depend.
struct BidMenuState {
    BidSelector bid;               // kind, format version, cost-account type
    bool isAlterBid = false;       // an alternative bid is offered
    bool isIncidentalBid = false;  // an incidental bid is offered
};

// What the menus and tool buttons offer. Items not listed here are always enabled within
// their menu; "Bid Data 병합" is enabled by the open road at its end.
struct MenuState {
    bool bidMenu = false;   // "입찰내역작성" usable
    bool showMenu = false;  // "보기" usable
    // items, enabled
    bool aCode = true;
    bool excel = true;
    bool silCheck = true;
    bool jaJae = true;
    // items, visible
    bool alterBidItem = true;
    bool makeIncidentalItem = true;
    // tool buttons, visible (open and close are always shown)
    bool makeBidButton = false;
    bool makeIncidentalButton = false;
    bool alterBidButton = false;
    bool costAccountButton = false;
    bool bidTotalButton = false;
    bool bidInfoButton = false;
    int closeButtonLeft = 68;

    bool operator==(const MenuState&) const = default;
};

// The values of a loaded TBid_Info (a FileVer that is no number counts as 0).
BidMenuState BidMenuStateOf(const TBid_Info& info);

// Before any bid is open: only "File" usable, only the open and close buttons, side by side.
MenuState NoBidMenuState();
// The state for an open bid, computed from scratch: what one bid disabled or hid does not
// carry over to the next.
MenuState ComputeMenuState(const BidMenuState& bid);

class Tfrm_XQB_Bid_Main : public QMainWindow {
    Q_OBJECT
public:
    explicit Tfrm_XQB_Bid_Main(QWidget* parent = nullptr);
    ~Tfrm_XQB_Bid_Main() override;

    // ---- state read by other units ----
    OpenBid* Bid() const { return bid_.get(); }  // the open bid, nullptr when none
    QString BidFilePath() const;                 // the open bid file, empty when none
    QString WorkFilePath() const;                // its unpacked database, empty when none
    QString WorkDir;                             // <per-user folder>/BIDTEMP
    QString UpdateNotes;

    // ---- document windows ----
    // Brings the open window of that class to the front, or creates it on the open bid from its
    // registered factory and shows it maximised in the MDI area. Nothing (nullptr) when the
    // class is not registered or no bid is open.
    Tfrm_ChildFrame* ShowChildForm(const QString& className);
    // Creates the registered modal window on the open bid with this window as owner, runs it
    // and frees it. The dialog's result, or -1 when the class is not registered or no bid is open.
    int ShowModalForm(const QString& className);
    // Closes the document windows one after another (their close handlers run); each frees
    // itself. False when one refused to close (it and the ones before it stay open).
    bool CloseAllChildren();
    QList<Tfrm_ChildFrame*> ChildForms() const;  // open document windows, oldest first
    Tfrm_ChildFrame* FindChildForm(const QString& className) const;
    QMdiArea* MdiArea() const { return mdi_; }

    // ---- the open bid ----
    // Menu state for an open bid (steps 1 to 5); remembers the bid for the commands.
    void ApplyBidMenuState(const BidMenuState& bid);
    // Back to the state before any bid: only "File" usable, no bid or work file path, the
    // status line of no bid.
    void ApplyNoBidState();
    void ApplyMenuState(const MenuState& state);
    MenuState CurrentMenuState() const;  // read back from the menus and buttons
    const BidSelector& Selector() const { return selector_; }

    // ---- opening and closing a bid ----
    // The open road: with an empty path the user chooses the file in odlg_Main. Every outcome
    // is reported to the user. A bid of the same file name is refused; the open bid is packed
    // back first (when that fails it stays open and the new file is not opened).
    void OpenBidFile(const QString& path);
    QFileDialog* OpenDialog();  // odlg_Main, made on the first call
    // True when every table the bid's format version must hold can be read.
    bool CheckTables();
    // Warns when the bid's major format version is newer than the program; always true.
    bool CheckFileVersion();
    // Fills the open bid's values from its database; errors pass to the caller.
    void LoadBidInfo();
    // True while a bid database is connected.
    bool BidConnected() const;
    // Makes `bid` the open bid without the open road (its database connected by the caller, or
    // not at all); a bid open before is dropped without packing. For tests.
    void AdoptBid(std::unique_ptr<OpenBid> bid);
    // Offers to pack each work copy left by a crash or a failed packing back into its bid file;
    // a declined one stays where it is. Runs at the first activation.
    void OfferRecovery();

    // Steps of the road served by later units; each does nothing until its unit is in place.
    bool CheckEmptyBidVersion();                   // the empty bill's revision against the server's
    void LoadNoticeStrip();                        // the bid's notice page into WebBrowser1
    void ShowNotice();                             // the notice window
    void CheckPerfPriceExcess(bool withMessages);  // the performance-price check list

    // ---- bid archive and work folder (data/BidArchive.h) ----
    bool PrepareWorkDir(const QString& folder);
    // 0, or 2, 3, 4 (data/BidArchive.h); on 0 `workFilePath` names the unpacked database.
    int UnpackBidFile(const QString& archivePath, QString* workFilePath, QString* cause = nullptr);
    bool ClearDir(const QString& mask);
    bool DeletePlainFiles(const QString& mask);
    // Why the last packing of the open bid failed (not shown; the user is told that it failed).
    QString LastPackError() const { return lastPackError_; }

    void SetStatusText(const QString& text);
    QString StatusText() const;
    void SetCalcPanelVisible(bool visible);

    // ---- components ----
    QMenu* File1 = nullptr;
    QMenu* mmi_Bid = nullptr;
    QMenu* mmi_Show = nullptr;
    QAction* mmi_OpenBid = nullptr;
    QAction* mmi_MergeBid = nullptr;
    QAction* N5 = nullptr;
    QAction* mmi_Close = nullptr;
    QAction* mmi_MakeBid = nullptr;
    QAction* mmi_MakeIncidental = nullptr;
    QAction* mmi_AlterBid = nullptr;
    QAction* mmi_BidInfo = nullptr;
    QAction* mmi_ACode = nullptr;
    QAction* mmi_Excel = nullptr;
    QAction* mmi_CostAccount = nullptr;
    QAction* mmi_BidTotal = nullptr;
    QAction* N111 = nullptr;
    QAction* mmi_SilCheck = nullptr;
    QAction* mmi_JaJae = nullptr;

    QFrame* Bevel3 = nullptr;  // the tool bar
    QToolButton* sbtn_DataOpen = nullptr;
    QToolButton* sbtn_MakeBid = nullptr;
    QToolButton* sbtn_MakeIncidental = nullptr;
    QToolButton* sbtn_AlterBid = nullptr;
    QToolButton* sbtn_CostAccount = nullptr;
    QToolButton* sbtn_BidTotal = nullptr;
    QToolButton* spbtn_BidInfo = nullptr;
    QToolButton* sbtn_Close = nullptr;
    QTextBrowser* WebBrowser1 = nullptr;  // notice strip; shows HTML, runs no scripts
    QLabel* pnl_Calc = nullptr;
    // "Bid Data (*.bid)": made when first asked for (OpenDialog), then kept with its folder.
    QFileDialog* odlg_Main = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* TimerBroadcast = nullptr;

public slots:
    // Message 1034 of the single-instance channel: one path off the hand-over queue.
    void HandleOpenRequest();

    void mmi_OpenBidClick();
    void mmi_MergeBidClick();
    void N5Click();
    void mmi_CloseClick();
    void mmi_MakeBidClick();
    void mmi_MakeIncidentalClick();
    void mmi_AlterBidClick();
    void mmi_BidInfoClick();
    void mmi_CostAccountClick();
    void mmi_BidTotalClick();
    void N111Click();
    void mmi_SilCheckClick();
    void mmi_JaJaeClick();
    void Timer1Timer();
    void TimerBroadcastTimer();
    // Progress of the packing and the unpacking: the gauge takes a percentage other than 0,
    // and the event loop runs.
    void Zip1Progress(int percent);
    void UnZip1Progress(int percent);

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormResize();
    void FormActivate();
    void BuildMenus();
    void BuildToolBar();
    QToolButton* MakeToolButton(const QString& name, const QString& hint, const QString& picture, int left,
                                QAction* command);
    void LoadButtonPictures();
    void OnSubWindowActivated(QMdiSubWindow* window);
    template <class F>
    void RunCommand(F&& command);
    void RunWindowCommand(const MainCommand& command);
    void ReportError(const QString& text);

    // Steps of the roads.
    void OpenBidFileSteps(const QString& path);
    bool PackPreviousBid();
    void AbandonOpen(bool worked);
    bool RecalcOnOpen();
    void CloseRoad();
    BidCloseResult CloseBid();
    HeldPacking PackOpenBid(PackRoad road, bool stopped, BidCloseResult* closed, QString* failure,
                            QString* proofFailure);
    bool EndModalWindows();
    bool BusyForClose() const;
    bool WritesHeld();
    // "파일저장에 실패했습니다." (with why the database did not close, when it did not), then where
    // the work copy stays.
    void ReportSaveFailure(const QString& workFilePath, const QString& cause = {});
    class WindowArchiveProgress;
    friend class WindowArchiveProgress;

    QMdiArea* mdi_ = nullptr;
    QLabel* statusPanel_ = nullptr;
    QString NoticeAddress() const;  // the open bid's notice page
    std::unique_ptr<OpenBid> bid_;
    BidSelector selector_;
    bool firstActivation_ = true;
    bool closingAll_ = false;
    bool busy_ = false;  // inside the open or close road, or a recalculation
    std::unique_ptr<tv::shell::BlockedCloseWatch> closeWatch_;
    // A close request that waits for the work or the modal windows to end.
    tv::shell::PendingClose pendingClose_{this, [this] { return BusyForClose(); },
                                          [this] { return EndModalWindows(); }};
    QString lastPackError_;
    std::unique_ptr<ProgressGuard> progress_;
    QPointer<Tfrm_ChildFrame> lastActivated_;
    QList<QPair<QToolButton*, QString>> pictures_;
};
