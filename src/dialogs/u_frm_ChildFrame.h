#pragma once
// Base of every document window: an MDI sub-window with a tool strip along the top (the
// window's own buttons from the left, the close button "닫기" kept at the right edge), a client
// area and a status bar. A closed document window frees itself. A close asked while a modal run
// is open (a key that reaches the window under a dialog, a command) waits: the runs are ended, and
// the window closes once every run has returned to the code that waits for it.
//
// Derived windows put their content into ClientArea(), their buttons with AddToolButton() and
// their status panels with AddStatusPanel(), and override the Form* hooks below instead of the
// Qt event handlers.
#include <QMdiSubWindow>
#include <QString>

#include "platform/shell/PendingClose.h"

class QFrame;
class QLabel;
class QStatusBar;
class QToolButton;
class QWidget;

class Tfrm_ChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit Tfrm_ChildFrame(QWidget* parent = nullptr);
    ~Tfrm_ChildFrame() override;

    // The name under which the window is registered and looked up by the main window; the
    // C++ class name until set.
    QString FormClassName() const;
    void SetFormClassName(const QString& name);

    QWidget* ClientArea() const { return client_; }
    // Puts a command button on the tool strip, after those added before and left of sbtn_Close.
    void AddToolButton(QWidget* button);
    // Adds a status panel (a label); width 0 lets it stretch.
    QLabel* AddStatusPanel(int width = 0);

    // True once a close has been accepted: the window is on its way to being freed.
    bool IsClosed() const { return closed_; }

    // Runs FormActivate; never inside itself and never after the window closed. The main
    // window calls it when this window becomes the active sub-window of its MDI area.
    void ActivateForm();

    // Components.
    QFrame* clb_Main = nullptr;         // tool strip (band of at least 29 pixels)
    QWidget* pnl_CoolMenu = nullptr;    // holds the window's buttons and sbtn_Close
    QToolButton* sbtn_Close = nullptr;  // "닫기"
    QStatusBar* stb_Main = nullptr;     // 20 pixels, no panels in the base

public slots:
    void sbtn_CloseClick();

protected:
    // Hooks for derived windows.
    virtual void FormActivate() {}
    virtual bool FormCloseQuery() { return true; }  // false keeps the window open
    virtual void FormClose() {}                     // the window is closing and will be freed

    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Keeps sbtn_Close 2 pixels inside the right edge of pnl_CoolMenu.
    void pnl_CoolMenuResize();

private:
    QWidget* client_ = nullptr;
    QString formClassName_;
    tv::shell::PendingClose pendingClose_;
    bool closed_ = false;
    bool activating_ = false;
};
