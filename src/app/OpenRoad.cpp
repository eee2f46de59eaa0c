/*
 * Builds the texts that the road of opening and closing a bid shows, and runs the steps beside
 * them that need no window: reading the major number of a format version, comparing file names,
 * and packing a left work copy back into its bid file. The message texts are lines joined into
 * constants that are built once, at namespace scope. The functions that take a cause, fault or
 * path put it after an empty line. PackWhileHeld is the retry loop that the roads wrap around a
 * packing that a hold by another program may refuse. RecoverWorkCopy folds the copy's log before
 * any packing, so such a hold is reported through `held`.
 */
#include "app/OpenRoad.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include "data/BidInfo.h"
#include "data/u_SysLib.h"

namespace {

// Joins with a bare carriage return, so an empty QString in the list yields "\r\r", the blank line
// the messages put between a text and its cause.
QString Lines(const QStringList& lines) { return lines.join(QLatin1Char('\r')); }

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// A date and its time, joined by a no-break space so that a message box never parts them.
QString Stamp(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd")) + QChar(0x00A0) + when.toString(QStringLiteral("HH:mm:ss"));
}

}  // namespace

const QString kAgencyName = QStringLiteral("조달청");
const QString kPortalName = QStringLiteral("나라장터");

const QString kMsgSameFile = QStringLiteral("현재 작업중인 파일입니다.");
const QString kMsgSaveFailed = QStringLiteral("파일저장에 실패했습니다.");
const QString kMsgNotBidFile = QStringLiteral("선택하신 파일은 BID 파일이 아닙니다. ");
// Built once when the program starts; the empty QString becomes a blank line between the two
// halves of the message.
const QString kMsgLoadNoMemory = Lines({
    QStringLiteral("시스템 메모리의 부족으로 인하여 파일을 로딩하는데 실패 하였습니다. "),
    QStringLiteral("시스템 재부팅 후 다시 오픈하십시오. "),
    QString(),
    QStringLiteral("동일한 에러가 지속적으로 발생하면 파일이 손상되었을 수 있습니다. "),
    QStringLiteral("파일을 첨부하여 문의하시기 바랍니다. "),
});
const QString kMsgLoadUnknownError = Lines({
    QStringLiteral("파일 로딩 중 알 수 없는 에러가 발생하였습니다. "),
    QStringLiteral("동일한 에러가 지속적으로 발생하면 파일을 첨부하여 문의하시기 바랍니다. "),
});
// Uses kPortalName, which is defined above in this file. Constants in one file are built in the
// order they are defined, so moving this one above it would read kPortalName before it is built.
const QString kMsgConnectFailed = Lines({
    QStringLiteral(
        "2010년 개정된 최저가 대상 공사는 입찰공고서에있는 입찰내역작성프로그램을 다운받아 사용하시기 바랍니다. "),
    QStringLiteral("또는 ") + kPortalName +
        QStringLiteral(" 일반자료실 80번 게시물에 등록된 입찰내역작성프로그램을 다운받아 사용하시기 바랍니다. "),
});
const QString kMsgDamagedTables = Lines({
    QStringLiteral("선택한 파일 일부분이 손상되었습니다."),
    QStringLiteral("손상되지 않은 파일로 작업하여 주십시요!"),
    QStringLiteral("이미 작업하신 내용은 File>>Bid_Data 병합 메뉴를 사용하여 "),
    QStringLiteral("손상되지 않은 파일로 백업을 받으십시요!"),
    QStringLiteral("기타 궁금한 사항은 문의하여주십시요!"),
});
// Relies on kAgencyName being defined earlier in this file, for the same reason as
// kMsgConnectFailed.
const QString kMsgRecalcFailed = Lines({
    QStringLiteral("전체 계산수행중 에러가 발생하였습니다."),
    QStringLiteral("전체 계산을 수행하지 않은 상태에서 입찰내역작성 작업을 하시는 중간에는"),
    QStringLiteral("집계금액 및 원가계산금액이 내역 금액과 맞지 않을 수 있습니다."),
    QStringLiteral("이경우 전체 입찰내역을 완성시키시면 이런 문제점은 해결될수 있습니다만"),
    kAgencyName + QStringLiteral(" 토목환경팀으로 연락 주시기 바랍니다."),
});
const QString kCalcCaptionSuffix = QStringLiteral("  입찰내역 전체 계산을 수행 중입니다....");

// The damaged-file text, a blank line, then the cause. Unlike UnpackFailureText, the blank line is
// added even when the cause is empty.
QString DamagedRowsText(const QString& cause) { return kMsgDamagedTables + QStringLiteral("\r\r") + cause; }

QString RecalcRefusedText(const QString& fault) {
    // The refusal, an empty line, then the fault text as given.
    return Lines({QStringLiteral("입찰내역 전체 계산에서 범위를 벗어나는 금액이 나와 계산한 값을 저장하지 않았으며, "
                                 "입찰 파일을 열지 않았습니다."),
                  QString(), fault});
}

QString MissingTablesText(const QStringList& tables) {
    // Table names are matched without regard to case, but the text keeps the name as it was
    // passed. For example, "bid_detail" becomes the words of Bid_Detail followed by
    // "(bid_detail)", and a name not in this table is shown bare.
    static const struct {
        const char* table;
        const char* words;
    } kWords[] = {
        {"Bid_Info", "입찰정보"},
        {"Bid_Part", "부분"},
        {"Bid_Detail", "입찰내역"},
        {"Bid_EstimateInfo", "공종별조사금액"},
        {"ACODE", "실적공사비"},
        {"Bid_ReasonPaper", "사유서"},
        {"Bid_DanGa", "단가산출서"},
        {"Alternative_Master", "대안공종"},
        {"Alternative_Detail", "대안입찰내역"},
        {"Incidental_Master", "하도급"},
        {"Incidental_Detail", "부대입찰내역"},
        {"QZ_Loop", "일련번호"},
    };
    QStringList named;
    for (const QString& table : tables) {
        QString text = table;
        for (const auto& w : kWords)
            if (table.compare(QLatin1String(w.table), Qt::CaseInsensitive) == 0)
                text = QString::fromUtf8(w.words) + QLatin1Char('(') + table + QLatin1Char(')');
        // The order of `tables` is kept, and a name passed twice is listed twice.
        named << text;
    }
    return QStringLiteral("입찰 자료에 ") + named.join(QStringLiteral(", ")) + QStringLiteral(" 표가 없습니다.");
}

QString UnpackFailureText(int result, const QString& cause) {
    QString text;
    // Each known result picks one constant. Any other result, 0 included, returns an empty text at
    // once, so a cause given with it is dropped.
    switch (result) {
        case kUnpackNotOneFile:
            text = kMsgNotBidFile;
            break;
        case kUnpackEmpty:
            text = kMsgLoadNoMemory;
            break;
        case kUnpackError:
            text = kMsgLoadUnknownError;
            break;
        case kUnpackNotDatabase:
            text = kMsgConnectFailed;
            break;
        default:
            return {};
    }
    // Without a cause the message stands alone. With result kUnpackError and cause "x", it reads
    // the unknown-error text, a blank line, then "x".
    return cause.isEmpty() ? text : Lines({text, QString(), cause});
}

QString VersionWarningText(int majorVersion) {
    return Lines({QStringLiteral("현 프로그램의 버전이 낮아서 제대로 작동하지 않을 수 있습니다. "), QString(),
                  QString::number(majorVersion) + QStringLiteral(" 버전 프로그램으로 작업하시기를 권장합니다. ")});
}

int MajorFileVersion(const QString& fileVer) {
    const qsizetype dot = fileVer.indexOf(QLatin1Char('.'));
    bool ok = false;
    // Only the text before the first dot is read, after trimming: "6.1" gives 6 and " 7 " gives 7.
    // Both ".5" (empty text) and "v6" fail toInt and fall back to 1.
    const int major = (dot < 0 ? fileVer : fileVer.left(dot)).trimmed().toInt(&ok);
    return ok ? major : 1;
}

bool SameBidFileName(const QString& path, const QString& otherPath) {
    // Only the last path component is compared, with case: "/a/x.bid" and "/b/x.bid" match. An
    // empty name, as for a path ending in a separator, never matches.
    const QString name = QFileInfo(path).fileName();
    return !name.isEmpty() && name == QFileInfo(otherPath).fileName();
}

QString BidStatusText(const TBid_Info& info) {
    return QStringLiteral("[입찰공고 번호] : ") + info.BidNotiCd + QStringLiteral("    [입찰공고명] : ") +
           info.BidName + QStringLiteral("    [입찰마감일] : ") +
           info.BidCloseDate.toString(QStringLiteral("yyyy-MM-dd"));
}

bool NeedsCompanyInfo(const TBid_Info& info) {
    return info.CoName.isEmpty() || info.CoChiefName.isEmpty() || info.CoAddress.isEmpty();
}

// ---- work copies left behind -----------------------------------------------------------------

QString RecoveryQuestionText(const LeftWorkCopy& copy) {
    const QFileInfo bid(copy.bidFilePath);
    QStringList lines{QStringLiteral("저장되지 않은 작업 내용이 작업 폴더에 남아 있습니다."), QString(),
                      QStringLiteral("작업 사본 : ") + Native(copy.workFilePath) + QStringLiteral(" (") +
                          Stamp(copy.lastChange) + QLatin1Char(')'),
                      QStringLiteral("입찰 파일 : ") + Native(copy.bidFilePath)};
    // There are three cases. When there is no bid file, the question says a new one is made. When
    // the bid file was saved after the copy's last change, it warns that its content will be
    // replaced. Otherwise only the question is asked. An equal time counts as not newer.
    if (!bid.exists()) {
        lines << QString() << QStringLiteral("입찰 파일이 없으므로 작업 내용으로 새로 만듭니다.");
    } else if (bid.lastModified() > copy.lastChange) {
        lines << QString()
              << QStringLiteral("입찰 파일이 작업 사본보다 나중에 저장되었습니다 (") + Stamp(bid.lastModified()) +
                     QStringLiteral(").")
              << QStringLiteral("저장하면 입찰 파일의 내용이 작업 사본의 내용으로 바뀝니다.");
    }
    lines << QString() << QStringLiteral("작업 내용을 입찰 파일에 저장하시겠습니까?");
    return Lines(lines);
}

QString WorkCopyKeptText(const QString& workFilePath) {
    return Lines({QStringLiteral("작업 내용은 지우지 않고 작업 사본에 그대로 두었습니다."), QString(),
                  QStringLiteral("작업 사본 : ") + Native(workFilePath), QString(),
                  QStringLiteral("다음에 프로그램을 시작할 때 입찰 파일에 다시 저장할 수 있습니다.")});
}

QString WorkCopiesSetAsideText(const QString& folder) {
    return Lines({QStringLiteral("작업 폴더에 남아 있던, 입찰 파일에 저장하지 못한 작업 사본을 다음 폴더로 옮겨 "
                                 "두었습니다."),
                  QString(), QStringLiteral("폴더 : ") + Native(folder), QString(),
                  QStringLiteral("다음에 프로그램을 시작할 때 입찰 파일에 다시 저장할 수 있습니다.")});
}

QString WorkCopyWithoutBidText(const QString& workFilePath) {
    return Lines({QStringLiteral("저장되지 않은 작업 사본이 작업 폴더에 남아 있으나 원래 입찰 파일을 알 수 없습니다."),
                  QString(), QStringLiteral("작업 사본 : ") + Native(workFilePath), QString(),
                  QStringLiteral("작업 사본은 지우지 않고 그대로 두었습니다.")});
}

QString RecoveredText(const LeftWorkCopy& copy) {
    return Lines({QStringLiteral("작업 내용을 입찰 파일에 저장했습니다."), QString(),
                  QStringLiteral("입찰 파일 : ") + Native(copy.bidFilePath)});
}

QString PreviousBidKeptOpenText(const QString& bidFilePath) {
    return Lines({QStringLiteral("작업 중인 입찰 파일을 저장하지 못하여 새 파일을 열지 않았습니다."),
                  QStringLiteral("작업 중인 입찰 파일은 그대로 열려 있습니다."), QString(),
                  QStringLiteral("입찰 파일 : ") + Native(bidFilePath)});
}

QString SaveFailedText(const QString& cause) {
    if (cause.isEmpty()) return kMsgSaveFailed;
    return Lines({kMsgSaveFailed, QString(), cause});
}

QString PackHeldQuestionText(PackRoad road) {
    QString no;
    // Only the closing line depends on the road; the header and the question are shared.
    switch (road) {
        case PackRoad::Close:
            no = QStringLiteral("[아니오]를 누르면 작업 내용을 작업 사본에 그대로 두고 닫습니다.");
            break;
        case PackRoad::OpenAnother:
            no = QStringLiteral("[아니오]를 누르면 작업 중인 입찰 파일을 그대로 열어 두고 새 파일은 열지 않습니다.");
            break;
        case PackRoad::Recovery:
            no = QStringLiteral("[아니오]를 누르면 작업 내용을 작업 사본에 그대로 둡니다.");
            break;
    }
    return Lines({QStringLiteral("입찰 자료를 다른 프로그램이나 작업이 사용하고 있어 입찰 파일에 저장하지 못했습니다."),
                  QString(), QStringLiteral("다시 시도하시겠습니까?"), no});
}

QString ReopenFailedText(const QString& cause) {
    return Lines({QStringLiteral("저장하지 못한 입찰 파일의 작업 사본을 다시 열지 못했습니다."), QString(),
                  QLatin1Char('(') + cause + QLatin1Char(')')});
}

QString ProofNotClosedText(const QString& proofFilePath, const QString& cause) {
    return Lines({QStringLiteral("사유서 증빙 파일을 닫지 못했습니다."),
                  QStringLiteral("작업 내용은 지우지 않았으며 증빙 파일을 다음에 열 때 반영됩니다."), QString(),
                  QStringLiteral("증빙 파일 : ") + Native(proofFilePath), QString(),
                  QLatin1Char('(') + cause + QLatin1Char(')')});
}

QString ProofNotReopenedText(const QString& proofFilePath, const QString& databaseText) {
    return Lines({QStringLiteral("사유서 증빙 파일을 다시 열지 못했습니다."),
                  QStringLiteral("입찰 파일은 그대로 열려 있으며, 증빙 파일은 사유서 작업을 시작할 때 다시 엽니다."),
                  QString(), QStringLiteral("증빙 파일 : ") + Native(proofFilePath), QString(),
                  QLatin1Char('(') + databaseText + QLatin1Char(')')});
}

HeldPacking PackWhileHeld(const std::function<PackTry()>& pack, const std::function<bool()>& again,
                          const std::function<bool()>& ready) {
    // Trace: a first try that is held, with `again` and `ready` both true, loops, and a second try
    // that packs gives Packed. A held try with `again` false gives Stopped without calling
    // `ready`. A try that neither packs nor is held gives Failed at once. An empty `ready` is
    // skipped, and the loop has no bound other than `again`.
    for (;;) {
        const PackTry tried = pack();
        if (tried.packed) return HeldPacking::Packed;
        if (!tried.held) return HeldPacking::Failed;
        if (!again()) return HeldPacking::Stopped;
        if (ready && !ready()) return HeldPacking::NotReady;
    }
}

bool RecoverWorkCopy(const LeftWorkCopy& copy, const ArchiveHooks& hooks, QString* error, bool* held) {
    // Cleared first, so every early return that is not a hold leaves false.
    if (held) *held = false;
    // Without a recorded bid file nothing is touched and the copy stays where it is.
    if (copy.bidFilePath.isEmpty()) {
        if (error)
            *error = QStringLiteral("작업 사본의 입찰 파일이 기록되어 있지 않습니다: ") + Native(copy.workFilePath);
        return false;
    }
    // First, so that a hold by another program is told apart.
    QString why;
    if (!FoldWal(copy.workFilePath, &why, held)) {
        // FoldWal's reason is passed on unchanged, and `held` keeps whatever FoldWal set.
        if (error) *error = why;
        return false;
    }
    const QFileInfo bid(copy.bidFilePath);
    // Taken only when the bid file is gone but its folder still exists. An existing bid file, or
    // one whose folder is gone too, goes straight to SaveBidFile.
    if (!bid.exists() && QFileInfo(bid.absolutePath()).isDir()) {
        // The archive is written first; SaveBidFile then replaces it and removes the copy.
        try {
            // Only EBidArchiveError is turned into a false return; any other exception thrown here
            // leaves this function.
            TBid_File file(hooks.progress);
            file.PackBidFile(copy.bidFilePath, copy.workFilePath);
        } catch (const EBidArchiveError& e) {
            if (error) *error = QString::fromUtf8(e.what());
            return false;
        }
    }
    // SaveBidFile's result and its `error` become this function's own.
    return SaveBidFile(copy.workFilePath, copy.bidFilePath, hooks, error);
}
