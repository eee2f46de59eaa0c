// Another program holds the open bid's database while the program closes, or while another bid
// is opened: the user is asked, in the program's words, to try again or to keep the work in the
// work copy (or the bid open); nothing is lost on either answer. A dialog whose entry could not be
// stored is not closed with it unless the user gives the entry up.
#include "test_openroad_support.h"

#include <sqlite3.h>
#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "altinci/u_frm_IncidentalBid.h"
#include "app/ProgramWindows.h"
#include "data/ErrorText.h"
#include "dialogs/u_frm_BidInfo.h"
#include "dialogs/u_frm_ChildFrame.h"
#include "platform/grid/GridView.h"
#include "platform/shell/ModalDialog.h"
#include "support/HeldDatabase.h"
#include "support/IncidentalBid.h"

using namespace roadtest;
using tv::shell::MsgAnswer;

namespace {

const QString kMemoSql = QStringLiteral("SELECT BI_Memo FROM Bid_Info");

// Another program reading the database in a transaction: writes go through, but the log cannot be
// folded back into the file, so the packing is refused.
class ReadingDatabase {
public:
    explicit ReadingDatabase(const QString& path) {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_exec(db_, "BEGIN; SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
    }
    ~ReadingDatabase() { sqlite3_close(db_); }

private:
    sqlite3* db_ = nullptr;
};

// Another program's hold on the work copy, taken and let go.
class OtherProgram {
public:
    OtherProgram(const QString& path, bool writing) {
        if (writing)
            writer_.emplace(path);
        else
            reader_.emplace(path);
    }
    bool Held() const { return reader_ || (writer_ && writer_->Held()); }
    // Ends the hold and closes the other program's connection (the file is left alone).
    void LetGo() {
        writer_.reset();
        reader_.reset();
    }

private:
    std::optional<tv::test::HeldDatabase> writer_;
    std::optional<ReadingDatabase> reader_;
};

// Until the end of its scope, the yes-or-no questions are answered from `answers` (the capture's
// queue answers the rest); the hold is let go before a Yes, so that the try that follows goes
// through.
class Answering {
public:
    Answering(OtherProgram& hold, std::deque<MsgAnswer> answers) : answers_(std::move(answers)) {
        auto below = std::make_shared<tv::shell::MessageHandler>();
        *below = tv::shell::SetMessageHandler([this, &hold, below](const tv::shell::MessageRequest& r) {
            const MsgAnswer given = (*below)(r);
            if (r.buttons != tv::shell::MsgButtons::YesNo || answers_.empty()) return given;
            const MsgAnswer a = answers_.front();
            answers_.pop_front();
            if (a == MsgAnswer::Yes) hold.LetGo();
            return a;
        });
        below_ = below;
    }
    ~Answering() { tv::shell::SetMessageHandler(std::move(*below_)); }

private:
    std::deque<MsgAnswer> answers_;
    std::shared_ptr<tv::shell::MessageHandler> below_;
};

struct HeldCloseCase {
    const char* name;
    bool writing;      // the other program writes (met before the close's steps), or reads (met at the packing)
    MsgAnswer answer;  // to "다시 시도하시겠습니까?"
};

class HeldCloseTest : public RoadTest, public ::testing::WithParamInterface<HeldCloseCase> {};
class HeldTest : public RoadTest {};

}  // namespace

TEST_P(HeldCloseTest, TheCloseAsksAndLosesNothing) {
    const HeldCloseCase& c = GetParam();
    const QString bid = MakeBid(QStringLiteral("held.bid"));
    Tfrm_XQB_Bid_Main& main = Start();
    main.OpenBidFile(bid);
    ASSERT_TRUE(main.BidConnected());
    const QString before = ValueInBid(bid, kMemoSql).toString();
    ExecOnOpenBid(QStringLiteral("UPDATE Bid_Info SET BI_Memo = 'typed before the close'"));
    const QString work = main.WorkFilePath();
    messages.shown.clear();

    OtherProgram other(work, c.writing);
    ASSERT_TRUE(other.Held());
    {
        const Answering answering(other, {c.answer});
        main.close();
    }
    EXPECT_FALSE(main.isVisible());
    EXPECT_FALSE(main.BidConnected());
    const QString question = AsShown(PackHeldQuestionText(PackRoad::Close));
    if (c.answer == MsgAnswer::Yes) {
        EXPECT_EQ(Shown(), QStringList{question});
        EXPECT_EQ(ValueInBid(bid, kMemoSql).toString(), QStringLiteral("typed before the close"));
        EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
        return;
    }
    EXPECT_EQ(Shown(), (QStringList{question, AsShown(WorkCopyKeptText(work))}));
    other.LetGo();
    EXPECT_EQ(ValueInBid(bid, kMemoSql).toString(), before);
    EXPECT_EQ(ValueInDatabase(work, kMemoSql).toString(), QStringLiteral("typed before the close"));

    // The next start offers the copy; kept again, the open of its bid sets it aside and says where.
    messages.shown.clear();
    messages.answers = {MsgAnswer::No};
    Tfrm_XQB_Bid_Main& next = Start();
    ASSERT_EQ(FindLeftWorkCopies(home.WorkDir()).size(), 1u);
    messages.shown.clear();
    next.OpenBidFile(bid);
    ASSERT_TRUE(next.BidConnected());
    std::vector<LeftWorkCopy> aside;
    for (const LeftWorkCopy& copy : FindLeftWorkCopies(home.WorkDir()))
        if (copy.workFilePath != next.WorkFilePath()) aside.push_back(copy);
    ASSERT_EQ(aside.size(), 1u);
    const QString folder = QFileInfo(aside[0].workFilePath).absolutePath();
    EXPECT_EQ(QFileInfo(folder).absolutePath(), RecoveryDirOf(home.WorkDir()));
    ASSERT_FALSE(Shown().isEmpty());
    EXPECT_EQ(Shown().front(), AsShown(WorkCopiesSetAsideText(folder)));
    EXPECT_EQ(ValueInDatabase(aside[0].workFilePath, kMemoSql).toString(), QStringLiteral("typed before the close"));
}

INSTANTIATE_TEST_SUITE_P(HeldAndLetGo, HeldCloseTest,
                         ::testing::Values(HeldCloseCase{"WriterTriedAgain", true, MsgAnswer::Yes},
                                           HeldCloseCase{"WriterKeptInTheWorkCopy", true, MsgAnswer::No},
                                           HeldCloseCase{"ReaderTriedAgain", false, MsgAnswer::Yes},
                                           HeldCloseCase{"ReaderKeptInTheWorkCopy", false, MsgAnswer::No}),
                         [](const ::testing::TestParamInfo<HeldCloseCase>& info) {
                             return std::string(info.param.name);
                         });

// A work copy kept by a close under a hold, offered at the next start while the other program
// still holds it: 예 meets the hold and asks to try again as the close does. Kept, the copy stays
// and is offered again; tried again once the hold is gone, it is packed into its bid file.
TEST_F(HeldTest, TheRecoveryOfAWorkCopyStillHeldAsksToTryAgain) {
    const QString bid = MakeBid(QStringLiteral("kept.bid"));
    Tfrm_XQB_Bid_Main& main = Start();
    main.OpenBidFile(bid);
    ASSERT_TRUE(main.BidConnected());
    const QString before = ValueInBid(bid, kMemoSql).toString();
    ExecOnOpenBid(QStringLiteral("UPDATE Bid_Info SET BI_Memo = 'kept by the close'"));
    const QString work = main.WorkFilePath();
    OtherProgram other(work, true);
    ASSERT_TRUE(other.Held());
    {
        const Answering answering(other, {MsgAnswer::No});
        main.close();
    }
    ASSERT_EQ(FindLeftWorkCopies(home.WorkDir()).size(), 1u);

    const QString question = AsShown(PackHeldQuestionText(PackRoad::Recovery));
    const tv::shell::MessageHandler below = tv::shell::SetMessageHandler({});
    for (const MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(answer == MsgAnswer::Yes ? "tried again" : "kept");
        tv::shell::SetMessageHandler([&](const tv::shell::MessageRequest& r) {
            below(r);
            if (r.text != question) return r.buttons == tv::shell::MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
            if (answer == MsgAnswer::Yes) other.LetGo();
            return answer;
        });
        messages.shown.clear();
        Start();
        const QStringList shown = Shown();
        ASSERT_EQ(shown.size(), 3) << shown.join("\n---\n").toStdString();
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("저장되지 않은 작업 내용이 작업 폴더에 남아 있습니다.")));
        EXPECT_EQ(shown[1], question);
        if (answer == MsgAnswer::No) {
            EXPECT_EQ(shown[2], AsShown(WorkCopyKeptText(work)));
            EXPECT_EQ(ValueInBid(bid, kMemoSql).toString(), before);
            ASSERT_EQ(FindLeftWorkCopies(home.WorkDir()).size(), 1u);
        } else {
            EXPECT_TRUE(shown[2].startsWith(QStringLiteral("작업 내용을 입찰 파일에 저장했습니다.")))
                << shown[2].toStdString();
            EXPECT_EQ(ValueInBid(bid, kMemoSql).toString(), QStringLiteral("kept by the close"));
            EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
        }
    }
    tv::shell::SetMessageHandler(below);
}

// Another bid opened while the packing of the open one is refused: tried again it opens; kept,
// the open bid stays open.
TEST_F(HeldTest, OpeningAnotherBidAsksToTryAgainOrKeepsTheOpenBid) {
    const QString a = MakeBid(QStringLiteral("a.bid"));
    const QString b = MakeBid(QStringLiteral("b.bid"));
    Tfrm_XQB_Bid_Main& main = Start();
    main.OpenBidFile(a);
    ASSERT_TRUE(main.BidConnected());
    ExecOnOpenBid(QStringLiteral("UPDATE Bid_Info SET BI_Memo = 'work on a'"));
    messages.shown.clear();
    OtherProgram other(main.WorkFilePath(), false);
    {
        const Answering answering(other, {MsgAnswer::No});
        main.OpenBidFile(b);
    }
    EXPECT_EQ(Shown(), AsShown({PackHeldQuestionText(PackRoad::OpenAnother), PreviousBidKeptOpenText(a)}));
    EXPECT_EQ(main.BidFilePath(), a);
    ASSERT_TRUE(main.BidConnected());
    EXPECT_EQ(ValueOnOpenBid(kMemoSql).toString(), QStringLiteral("work on a"));
    other.LetGo();

    messages.shown.clear();
    OtherProgram again(main.WorkFilePath(), false);
    {
        const Answering answering(again, {MsgAnswer::Yes});
        main.OpenBidFile(b);
    }
    EXPECT_EQ(Shown(), QStringList{AsShown(PackHeldQuestionText(PackRoad::OpenAnother))});
    EXPECT_EQ(main.BidFilePath(), b);
    EXPECT_EQ(ValueInBid(a, kMemoSql).toString(), QStringLiteral("work on a"));
}

// 공사기초정보 with a changed address, the database held, the program's close box: the dialog's
// own question (try again?) answered No, then the close asks whether to give the entry up. Kept,
// the program stays with the entry in the dialog, which stores it once the hold is gone; given
// up, the dialog closes and the program packs the bid without it.
TEST_F(HeldTest, ABasicInformationEntryThatCannotBeStoredIsGivenUpOnlyWhenTheUserSaysSo) {
    RegisterProgramWindows();
    for (const MsgAnswer giveUp : {MsgAnswer::No, MsgAnswer::Yes}) {
        SCOPED_TRACE(giveUp == MsgAnswer::Yes ? "given up" : "kept");
        const QString bid =
            MakeBid(giveUp == MsgAnswer::Yes ? QStringLiteral("given.bid") : QStringLiteral("kept.bid"), [] {
                tv::test::BidSpec spec = tv::test::MiniBid();
                spec.FillCompany();
                return spec;
            }());
        Tfrm_XQB_Bid_Main& main = Start();
        main.OpenBidFile(bid);
        ASSERT_TRUE(main.BidConnected());
        const QString addressBefore = ValueOnOpenBid(QStringLiteral("SELECT BI_COADDRESS FROM Bid_Info")).toString();
        const QString typed = QStringLiteral("대전시 유성구 새 주소 1");
        const QString work = main.WorkFilePath();
        std::optional<OtherProgram> other;
        std::optional<Answering> answering;
        QPointer<QDialog> dialog;
        bool closeRefused = false;  // the program stood after the close was asked
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* modal = qobject_cast<Tfrm_BidInfo*>(QApplication::activeModalWidget());
            if (!modal || !modal->isVisible()) return;
            if (!dialog) {
                dialog = modal;
                modal->advcg_CoInfo->grid().setCell(1, 2, typed);
                other.emplace(work, true);
                answering.emplace(*other, std::deque<MsgAnswer>{MsgAnswer::No, giveUp});
                EXPECT_FALSE(main.close());
                return;
            }
            if (giveUp == MsgAnswer::No && !closeRefused &&
                messages.Texts().contains(AsShown(tv::shell::EntryGiveUpQuestion(modal->windowTitle())))) {
                // The close is off: the program and the dialog stand with the entry.
                closeRefused = true;
                EXPECT_TRUE(main.isVisible());
                EXPECT_EQ(modal->advcg_CoInfo->grid().cell(1, 2), typed);
                other->LetGo();
                modal->sbtn_CloseClick();
            }
        });
        watch.start();
        main.mmi_BidInfoClick();
        watch.stop();
        answering.reset();
        ASSERT_TRUE(dialog.isNull() || !dialog->isVisible());
        const QStringList shown = Shown();
        EXPECT_TRUE(shown.contains(AsShown(tv::data::HeldWriteQuestion())));
        if (giveUp == MsgAnswer::No) {
            EXPECT_TRUE(closeRefused);
            EXPECT_TRUE(main.isVisible());
            ASSERT_TRUE(main.BidConnected());
            EXPECT_EQ(ValueOnOpenBid(QStringLiteral("SELECT BI_COADDRESS FROM Bid_Info")).toString(), typed);
            main.close();
            EXPECT_EQ(ValueInBid(bid, QStringLiteral("SELECT BI_COADDRESS FROM Bid_Info")).toString(), typed);
        } else {
            ASSERT_TRUE(tv::test::WaitFor([&] { return !main.isVisible(); }));
            EXPECT_EQ(ValueInBid(bid, QStringLiteral("SELECT BI_COADDRESS FROM Bid_Info")).toString(), addressBefore);
        }
        EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
        messages.shown.clear();
    }
}

// ---- a document window's dialog that stores when it closes -----------------------------------

namespace {

enum class Road { CloseButton, MainWindow };

struct SubcontractCase {
    const char* name;
    Road road;
    MsgAnswer giveUp;  // to the close's question whether to give the entry up
};

class HeldSubcontractTest : public RoadTest, public ::testing::WithParamInterface<SubcontractCase> {};

}  // namespace

// The subcontract dialog of 부대입찰내역 작성 stores (here: drops the empty subcontract) when it
// closes; with the database held, the dialog's own question answered No, a close of its window or
// of the program asks whether to give the entry up. Kept, the window and the dialog stand; given
// up, the dialog and the window close.
TEST_P(HeldSubcontractTest, TheCloseStopsOrTheEntryIsGivenUp) {
    const SubcontractCase& c = GetParam();
    RegisterProgramWindows();
    tv::test::BidSpec spec = tv::test::IncidentalBidSpec();
    spec.FillCompany();
    Tfrm_XQB_Bid_Main& main = Start();
    main.OpenBidFile(MakeBid(QStringLiteral("inci.bid"), spec));
    ASSERT_TRUE(main.BidConnected());
    main.mmi_MakeIncidentalClick();
    ASSERT_FALSE(main.ChildForms().isEmpty());
    QPointer<Tfrm_ChildFrame> document = main.ChildForms().constLast();
    const QString work = main.WorkFilePath();

    std::optional<tv::test::HeldDatabase> held;
    QString giveUpQuestion;
    const tv::shell::MessageHandler below = tv::shell::SetMessageHandler({});
    tv::shell::SetMessageHandler([&](const tv::shell::MessageRequest& r) {
        below(r);
        if (r.text == AsShown(tv::data::HeldWriteQuestion())) return MsgAnswer::No;
        if (r.text != giveUpQuestion) return r.buttons == tv::shell::MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
        if (c.giveUp == MsgAnswer::Yes) held.reset();
        return c.giveUp;
    });
    bool closeOff = false;
    QTimer watch;
    watch.setInterval(10);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->inherits("Tfrm_MakeIncidentalBid") || !dialog->isVisible()) return;
        if (!held) {
            if (!giveUpQuestion.isEmpty()) return;
            giveUpQuestion = AsShown(tv::shell::EntryGiveUpQuestion(dialog->windowTitle()));
            held.emplace(work);
            if (c.road == Road::CloseButton)
                document->sbtn_CloseClick();
            else
                EXPECT_FALSE(main.close());
            return;
        }
        if (c.giveUp == MsgAnswer::No && messages.Texts().contains(giveUpQuestion)) {
            // The close is off: the window and the dialog stand.
            closeOff = true;
            EXPECT_TRUE(main.isVisible());
            EXPECT_TRUE(document && !document->IsClosed());
            held.reset();
            dialog->reject();  // stored now
        }
    });
    watch.start();
    static_cast<Tfrm_IncidentalBid*>(document.data())->sbtn_MakeInciBidClick();
    watch.stop();
    tv::shell::SetMessageHandler(below);
    held.reset();
    EXPECT_TRUE(messages.Texts().contains(giveUpQuestion));

    if (c.giveUp == MsgAnswer::No) {
        EXPECT_TRUE(closeOff);
        EXPECT_TRUE(main.isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(document && !document->IsClosed());
        return;
    }
    if (c.road == Road::MainWindow) {
        ASSERT_TRUE(tv::test::WaitFor([&] { return !main.isVisible(); }));
        EXPECT_TRUE(FindLeftWorkCopies(home.WorkDir()).empty());
    } else {
        ASSERT_TRUE(tv::test::WaitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !document;
        }));
        EXPECT_TRUE(main.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(EachRoadBothAnswers, HeldSubcontractTest,
                         ::testing::Values(SubcontractCase{"CloseButtonKept", Road::CloseButton, MsgAnswer::No},
                                           SubcontractCase{"CloseButtonGivenUp", Road::CloseButton, MsgAnswer::Yes},
                                           SubcontractCase{"MainWindowKept", Road::MainWindow, MsgAnswer::No},
                                           SubcontractCase{"MainWindowGivenUp", Road::MainWindow, MsgAnswer::Yes}),
                         [](const ::testing::TestParamInfo<SubcontractCase>& info) {
                             return std::string(info.param.name);
                         });
