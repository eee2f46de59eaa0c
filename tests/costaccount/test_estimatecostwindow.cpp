// The survey-amount windows' wiring: the grid when shown, the export through the save dialog,
// the overwrite question and its answers, the opening of the written file, a file without the
// survey table. The lines and the sheet are tested on the rules (tests/data/costaccount).
#include "costaccount/RegisterSummaryWindows.h"
#include "costaccount/u_frm_EstimateCost.h"
#include "dialogs/ListExport.h"
#include "dialogs/WindowRegistry.h"
#include "platform/grid/GridView.h"
#include "support/DialogCapture.h"
#include "support/MessageCapture.h"
#include "support/OpenedBid.h"

#include <gtest/gtest.h>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QUrl>
#include <memory>

using tv::shell::MsgAnswer;
using tv::test::OpenedBid;

namespace {

// The tests build this bid with file version "3", "4" or "5". With "3" the window reports that
// there is no survey table. With "4" and "5" it fills differently shaped grids. In each estimate
// row the last number is the sum of the three before it, for example 100 + 200 + 30 = 330.
tv::test::BidSpec SurveyBid(const QString& fileVer) {
    tv::test::BidSpec spec;
    spec.FileVer(fileVer).Kind(QStringLiteral("1"));
    spec.Part(1, QStringLiteral("A"), QStringLiteral("건축공사")).Rows(QStringLiteral("S0 가 | | 식 | 1 | 100 0 0"));
    spec.estimates = std::vector<tv::test::EstimateRow>{{QStringLiteral("0"), 1, 1, 1, 3},
                                                        {QStringLiteral("1"), 100, 200, 30, 330},
                                                        {QStringLiteral("B"), 0, 40, 0, 40}};
    return spec;
}

// The window the registry creates for the class, shown (not modally).
std::unique_ptr<EstimateCostWindow> Show(const QString& className, OpenedBid& bid) {
    // Registration runs before every lookup, so a test run on its own still finds the class.
    RegisterSummaryWindows();
    const ModalFormFactory factory = ModalFormFactoryOf(className);
    if (!factory) {
        ADD_FAILURE() << "not registered: " << className.toStdString();
        return nullptr;
    }
    // The window is built without a parent and owned here. A factory that makes some other form
    // gives nullptr from the dynamic_cast, and the callers' ASSERT_NE catches that.
    std::unique_ptr<EstimateCostWindow> w(dynamic_cast<EstimateCostWindow*>(factory(nullptr, *bid)));
    if (w) w->show();
    return w;
}

// Answers the save dialog with `path` and records, in place of the desktop's handler, the
// files the export opens, for one test.
class ExportHooks : public QObject, public tv::test::DialogCapture {
    Q_OBJECT
public:
    // While this object lives, every save dialog returns `path`. Urls with the file scheme go to
    // the `open` slot, looked up by name, so opening the written workbook is recorded instead of
    // starting an application.
    explicit ExportHooks(const QString& path) {
        AlwaysAnswer(path);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
    }
    // Removing the handler here means no later test calls into a destroyed object.
    ~ExportHooks() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    // This is the file name the last recorded dialog proposed, or empty if no dialog was asked.
    QString Proposed() const { return asked.empty() ? QString() : asked.back().fileName; }
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toLocalFile(); }
};

// An unreadable or missing file gives empty bytes, so the startsWith checks fail instead of
// aborting.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(EstimateCostWindow, ShownFillsTheGridOfTheVariant) {
    struct Case {
        const char* fileVer;
        const char* window;
        QStringList workTypes;
    };
    const Case cases[] = {
        {"4", "Tfrm_EstimateCost", {QStringLiteral("제1공종"), QString(), QStringLiteral("간접노무비"), QString()}},
        {"5", "Tfrm_EstimateCost_Ver5", {QStringLiteral("제0공종"), QStringLiteral("제1공종"), QString()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        OpenedBid bid(SurveyBid(QString::fromLatin1(c.fileVer)));
        std::unique_ptr<EstimateCostWindow> w = Show(QString::fromLatin1(c.window), bid);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("공종별조사금액"));
        const tv::grid::GridModel& g = w->agrd_EstimateCost->grid();
        QStringList shown;
        // Row 0 is the header. The loop also reads the last row, the 합계 total, whose work-type
        // cell is empty; that is why each expected list ends with an empty string.
        for (int r = 1; r < g.rowCount(); ++r) shown << g.cell(QStringLiteral("BE_ESTIMATEGJ"), r);
        EXPECT_EQ(shown, c.workTypes);
        EXPECT_EQ(g.cell(QStringLiteral("SEQ"), g.rowCount() - 1), QStringLiteral("합계"));
    }
}

TEST(EstimateCostWindow, ExportWritesTheWorkbookAndOpensIt) {
    OpenedBid bid(SurveyBid(QStringLiteral("4")));
    std::unique_ptr<EstimateCostWindow> w = Show(QStringLiteral("Tfrm_EstimateCost"), bid);
    // No extension is typed here, so the export must add ".xlsx" itself. The test checks for that
    // file's path.
    const QString path = bid.dir.filePath(QStringLiteral("조사금액"));  // no extension typed
    // The hooks come after Show, so they answer only the export's dialog.
    ExportHooks hooks(path);
    tv::test::MessageCapture boxes;
    w->sbtn_ExportToText->click();
    EXPECT_EQ(hooks.Proposed(), QStringLiteral("공종별 발주기관 작성금액.xlsx"));
    EXPECT_EQ(hooks.opened, QStringList{path + QStringLiteral(".xlsx")});
    // An xlsx workbook is a zip package, and zip data begins with "PK".
    EXPECT_TRUE(Read(path + QStringLiteral(".xlsx")).startsWith("PK"));
    // A new path must not raise the overwrite question or any other box.
    EXPECT_TRUE(boxes.shown.empty());
}

TEST(EstimateCostWindow, AnExistingFileIsReplacedOnlyAfterYes) {
    OpenedBid bid(SurveyBid(QStringLiteral("4")));
    std::unique_ptr<EstimateCostWindow> w = Show(QStringLiteral("Tfrm_EstimateCost"), bid);
    const QString path = bid.dir.filePath(QStringLiteral("old.xlsx"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("older workbook");
    }
    ExportHooks hooks(path);
    {
        tv::test::MessageCapture boxes;
        boxes.answers = {MsgAnswer::No};
        w->sbtn_ExportToText->click();
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, QStringLiteral("같은 이름의 파일이 존재합니다.\n\n덮어쓰시겠습니까?"));
        EXPECT_EQ(boxes.shown[0].title, QStringLiteral("Excel 파일 덮어쓰기"));
        EXPECT_EQ(Read(path), QByteArray("older workbook"));
        EXPECT_TRUE(hooks.opened.empty());
    }
    tv::test::MessageCapture boxes;
    boxes.answers = {MsgAnswer::Yes};
    // The same path is exported again. This time the workbook is written over the old bytes, and
    // the file is opened under its own name because it already has the extension.
    w->sbtn_ExportToText->click();
    EXPECT_TRUE(Read(path).startsWith("PK"));
    EXPECT_EQ(hooks.opened, QStringList{path});
}

TEST(EstimateCostWindow, AFileThatCannotBeReplacedShowsTheWriteProtectionBox) {
    OpenedBid bid(SurveyBid(QStringLiteral("4")));
    std::unique_ptr<EstimateCostWindow> w = Show(QStringLiteral("Tfrm_EstimateCost"), bid);
    const QString path = bid.dir.filePath(QStringLiteral("taken.xlsx"));
    // A folder with the workbook's name counts as an existing file but cannot be written as one.
    // Two boxes follow, and the second must be the write-protection warning.
    ASSERT_TRUE(QDir(bid.dir.path()).mkdir(QStringLiteral("taken.xlsx")));  // a folder of that name
    ExportHooks hooks(path);
    tv::test::MessageCapture boxes;
    w->sbtn_ExportToText->click();
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[1].title, QStringLiteral("쓰기방지오류"));
    EXPECT_EQ(boxes.shown[1].kind, tv::shell::MsgKind::Warning);
    EXPECT_TRUE(hooks.opened.empty());
}

TEST(EstimateCostWindow, AFileWithoutTheSurveyTableSaysSo) {
    OpenedBid bid(SurveyBid(QStringLiteral("3")));
    // The capture is created before Show because the window reports the missing table while it is
    // being shown.
    tv::test::MessageCapture boxes;
    std::unique_ptr<EstimateCostWindow> w = Show(QStringLiteral("Tfrm_EstimateCost"), bid);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("이 입찰파일에는 공종별조사금액이 없습니다."));
    // The window still exists, but row 1 stays empty.
    EXPECT_EQ(w->agrd_EstimateCost->grid().cell(QStringLiteral("SEQ"), 1), QString());
}

#include "test_estimatecostwindow.moc"
