#pragma once
// Shared pieces of the open-road and fault tests: a private per-user folder for each test (so
// that the work folder and the settings of one test never meet another's), the data module,
// the real main window shown offscreen, captured message boxes, and reads of packed bid files.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "DialogCapture.h"
#include "MessageCapture.h"
#include "Waits.h"
#include "app/OpenRoad.h"
#include "app/u_frm_Main.h"
#include "data/BidArchive.h"
#include "data/OpenBid.h"
#include "dialogs/PerfPriceCheck.h"
#include "dialogs/u_frm_SijJuk.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/shell/Settings.h"
#include "support/SampleBid.h"

namespace roadtest {

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

inline QStringList Names(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// The first column of the first row of `sql` on a database file.
inline QVariant ValueInDatabase(const QString& dbFile, const QString& sql) {
    tv::db::Connection c;
    c.Open(dbFile);
    tv::db::Query q(c);
    q.SetSQL(sql);
    q.Open();
    const QVariant v = q.Eof() ? QVariant() : q.FieldByIndex(0).Value();
    q.Close();
    c.Close();
    return v;
}

// The same, read out of a packed .bid file (unpacked into a folder of its own).
inline QVariant ValueInBid(const QString& bidFile, const QString& sql) {
    QTemporaryDir dir;
    TBid_File file;
    file.Pause = [](int) {};
    if (file.UnpackBidFile2(bidFile, dir.path()) != kUnpackOk) return QStringLiteral("<cannot unpack>");
    return ValueInDatabase(file.FindBidFile(dir.path(), true), sql);
}

// Runs one statement on the open bid, as a window of the program would.
inline void ExecOnOpenBid(OpenBid* bid, const QString& sql) {
    ASSERT_NE(bid, nullptr);
    bid->dm.ADOQry_Aux1.SetSQL(sql);
    ASSERT_EQ(bid->dm.ADOQry_Aux1.ExecSQL(), 1) << sql.toStdString();
}

inline QVariant ValueOnOpenBid(OpenBid* bid, const QString& sql) {
    if (!bid) return QStringLiteral("<no bid>");
    tv::db::Query& q = bid->dm.ADOQry_Aux1;
    q.SetSQL(sql);
    q.Open();
    const QVariant v = q.Eof() ? QVariant() : q.FieldByIndex(0).Value();
    q.Close();
    return v;
}

// TENVORA_HOME set to a folder of its own for the life of the object.
class ScopedHome {
public:
    ScopedHome() : before_(qgetenv("TENVORA_HOME")) { qputenv("TENVORA_HOME", dir_.path().toUtf8()); }
    ~ScopedHome() { qputenv("TENVORA_HOME", before_); }
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

    QString Path() const { return dir_.path(); }
    QString WorkDir() const { return dir_.path() + QStringLiteral("/BIDTEMP"); }
    // Sets a value of the program's settings file (the archive password, say).
    void SetSetting(const QString& key, const QString& value) const {
        ASSERT_TRUE(tv::shell::Settings().SetValue(key, value));
    }

private:
    QTemporaryDir dir_;
    QByteArray before_;
};

// A started program: the main window, shown and activated once (its first
// activation, which offers left work copies, has run when Start returns).
class RoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(Bids()));
        dialogs.OnModal<Tfrm_SijJuk>([this](Tfrm_SijJuk&) -> std::optional<int> {
            if (realPerfLists) return std::nullopt;
            ++perfLists;
            return QDialog::Rejected;
        });
    }

    void TearDown() override { StopProgram(); }

    // On the bid open in the window.
    void ExecOnOpenBid(const QString& sql) { roadtest::ExecOnOpenBid(window ? window->Bid() : nullptr, sql); }
    QVariant ValueOnOpenBid(const QString& sql) {
        return roadtest::ValueOnOpenBid(window ? window->Bid() : nullptr, sql);
    }

    // The program starting: a new main window, shown and activated.
    Tfrm_XQB_Bid_Main& Start() {
        StopProgram();
        window = std::make_unique<Tfrm_XQB_Bid_Main>();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(tv::test::WaitForWindowActive(window.get()));
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        return *window;
    }

    // The window goes without its close road (as a crash would leave things).
    void StopProgram() {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString Bids() const { return home.Path() + QStringLiteral("/bids"); }

    QString MakeBid(const QString& name, const tv::test::BidSpec& spec = tv::test::MiniBid()) const {
        const QString path = QFileInfo(name).isAbsolute() ? name : Bids() + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        spec.WriteBid(path);
        return path;
    }

    QStringList Shown() const { return messages.Texts(); }

    // Texts as the message boxes receive them (line breaks "\n").
    static QString AsShown(QString text) { return text.replace(u'\r', u'\n'); }
    static QStringList AsShown(const QStringList& texts) {
        QStringList out;
        for (const QString& t : texts) out << AsShown(t);
        return out;
    }

    ScopedHome home;
    tv::test::MessageCapture messages;
    std::unique_ptr<Tfrm_XQB_Bid_Main> window;
    // The performance-price list (the close road shows it when rows fail) closes at once.
    int perfLists = 0;
    bool realPerfLists = false;  // the list runs as the user sees it
    tv::test::DialogCapture dialogs;
};

}  // namespace roadtest
