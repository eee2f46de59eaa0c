/*
 * Builds the pledge letter. The title band holds the bid code and name, the 18 letter lines, the
 * print date and the lead company's signature block. The detail band adds one signature block per
 * subcontractor row. The summary addresses the letter to the ordering body. The report's
 * beforePrint loads the rows and fills every title text. needData and the detail band's
 * beforePrint then step through rows_ with next_.
 */
#include "altinci/rpt_qrpt_PromiseDoc.h"

#include "data/OpenBid.h"
#include "data/altinci/IncidentalReportData.h"
#include "dialogs/u_frm_Preview.h"

using tv::report::Band;
using tv::report::Font;

// Returns 18 lines, one for each of the qrl_Line1 to qrl_Line18 labels in the title band. The list
// and the label loop must keep the same count. The close date is written as "yyyy. MM. dd. hh:mm".
QStringList Tqrpt_PromiseDoc::LetterLines(const QDateTime& closeDate) {
    return {
        closeDate.toString(QStringLiteral("yyyy. MM. dd. hh:mm")) +
            QStringLiteral("에 실시하는 상기 공사입찰과 관련하여 별첨내용의 하도급사항을"),
        QStringLiteral("제출함에 있어 아래 사항을 확약하며, 만일 사실과 다르거나 위반한 경우에는 어떠한 불이익을"),
        QStringLiteral("받더라도 이의를 제기하지 않겠습니다."),
        QStringLiteral("1. 우리회사가 선정한 하수급예정자에 대하여 다음과 같이 확인함."),
        QStringLiteral("   가. 부정당업자로 제재처분 또는 영업정지처분을 받고 동 처분기간이 종료되지 아니 하였거"),
        QStringLiteral("       나, 각 법령에서 정한 결격사유가 없는 자임."),
        QStringLiteral("   나. 부도발생 등으로 인하여 불성실한 시공의 우려 또는 최근1년이내에 부실시공으로 인한"),
        QStringLiteral("       건설산업기본법상의 과징금이상의 처벌을 받은 사실이 없는 자임."),
        QStringLiteral("2. 하수급예정자와 계약할 금액을 결정함에 있어 부당한 가격으로 낮추거나, 하도급과 관련한"),
        QStringLiteral("   경쟁입찰에서 차순위자와 계약하면서 최저입찰자 가격으로 낮추는 등의 부당한 행위를 한 "),
        QStringLiteral("   사실이 없음."),
        QStringLiteral("3. 본건 공사입찰에서 낙찰될 경우 다음사항을 준수하겠음."),
        QStringLiteral("가. 부대입찰의 집행기준(재정경제원고시) 제6조의 규정에 의하여 벌점 하도급사항대로 하수급"),
        QStringLiteral("    예정자와 계약체결한 후 철저한 감독과 협력하에 성실 시공이 이루어지도록 최선을 다할"),
        QStringLiteral("    것임."),
        QStringLiteral("나. 기성고를 지불받을 때에는 하수급인에게 하도급 부분에 대한 대금을 지체없이 현금으로 지"),
        QStringLiteral("    급함은 물론, 지급할 대금에서 일부를 공제하는 등의 부당한 요구를 하지 아니할 것임."),
        QStringLiteral("첨부 : 1. 하도급 사항 매"),
    };
}

Tqrpt_PromiseDoc::Tqrpt_PromiseDoc(OpenBid& bid) : bid_(bid) {
    // A4 portrait, with a 170 mm printable width (kWidth).
    report_.page.landscape = false;
    const Font text{QString::fromLatin1(tv::report::kFixedKoreanFont), 10};
    const Font bold{QString::fromLatin1(tv::report::kFixedKoreanFont), 12, true};
    const Font title{QString::fromLatin1(tv::report::kFixedKoreanFont), 22, true};
    constexpr double kWidth = 170, kLine = 6.5;

    Band& t = report_.title;
    t.addLabel(QStringLiteral("qrl_Title"), {0, 5, kWidth, 14}, QStringLiteral("부대입찰에 따른 확약서"), title,
               Qt::AlignCenter);
    t.addLabel(QStringLiteral("qrc_ConstCd"), {0, 28, 35, kLine}, QStringLiteral("공사관리번호 :"), text);
    t.addLabel(QStringLiteral("qrl_ConstCd"), {35, 28, 135, kLine}, {}, text);
    t.addLabel(QStringLiteral("qrc_BidName"), {0, 36, 35, kLine}, QStringLiteral("공   사   명 :"), text);
    t.addLabel(QStringLiteral("qrl_BidName"), {35, 36, 135, kLine}, {}, text);
    // The 18 letter lines run from y 48 to 48 + 18 × 6.5 = 165. After them, the print date sits at
    // 171, the company at 181 and the chief at 187.5. The band's height works out to 181 + 13 + 4
    // = 198 mm.
    double y = 48;
    for (int k = 0; k < 18; ++k, y += kLine)
        t.addLabel(QStringLiteral("qrl_Line%1").arg(k + 1), {0, y, kWidth, kLine}, {}, text);
    y += 6;
    t.addLabel(QStringLiteral("qrl_PrintDate"), {0, y, kWidth, kLine}, {}, text, Qt::AlignRight | Qt::AlignVCenter);
    y += 10;
    t.addLabel(QStringLiteral("qrc_CoName"), {70, y, 50, kLine}, QStringLiteral("구성원(대표자) 상  호 :"), text);
    t.addLabel(QStringLiteral("qrl_CoName"), {120, y, 50, kLine}, {}, text);
    t.addLabel(QStringLiteral("qrc_Chief"), {70, y + kLine, 50, kLine}, QStringLiteral("대표자 :"), text,
               Qt::AlignRight | Qt::AlignVCenter);
    t.addLabel(QStringLiteral("qrl_Chief"), {120, y + kLine, 50, kLine}, {}, text);
    // The height follows the last y, so moving labels above keeps the band just tall enough.
    t.height = y + 2 * kLine + 4;

    Band& d = report_.detail;
    // Two 6.5 mm lines plus 3 mm of space, which makes 16 mm per subcontractor.
    d.height = 2 * kLine + 3;
    // This reuses the title band's label name qrl_CoName. Lookups are made per band, so the two
    // names do not clash.
    d.addLabel(QStringLiteral("qrc_CoName"), {70, 0, 50, kLine}, QStringLiteral("구성원 상  호 :"), text,
               Qt::AlignRight | Qt::AlignVCenter);
    d.addLabel(QStringLiteral("qrl_CoName"), {120, 0, 50, kLine}, {}, text);
    d.addLabel(QStringLiteral("qrc_Repr"), {70, kLine, 50, kLine}, QStringLiteral("대표자 :"), text,
               Qt::AlignRight | Qt::AlignVCenter);
    d.addLabel(QStringLiteral("qrl_Repr"), {120, kLine, 50, kLine}, {}, text);

    Band& s = report_.summary;
    s.height = 20;
    s.addLabel(QStringLiteral("qrl_Addressee"), {0, 8, kWidth, 10}, {}, bold);

    report_.beforePrint = [this] {
        // rows_ is replaced on each run and next_ is reset, so a repeated Layout() starts from the
        // first row.
        rows_ = tv::altinci::PromiseRows(bid_.dm);
        next_ = 0;
        Band& t = report_.title;
        t[QStringLiteral("qrl_ConstCd")].text = bid_.info.ConstCd;
        t[QStringLiteral("qrl_BidName")].text = bid_.info.BidName;
        const QStringList lines = LetterLines(bid_.info.BidCloseDate);
        // Fills qrl_Line1 to qrl_LineN from the list, in order.
        for (int k = 0; k < lines.size(); ++k) t[QStringLiteral("qrl_Line%1").arg(k + 1)].text = lines[k];
        // PrintDate defaults to the day the report object was made; the caller may set it before
        // Layout().
        t[QStringLiteral("qrl_PrintDate")].text = PrintDate.toString(QStringLiteral("yyyy년 MM월 dd일"));
        t[QStringLiteral("qrl_CoName")].text = bid_.info.CoName;
        t[QStringLiteral("qrl_Chief")].text = bid_.info.CoChiefName;
        report_.summary[QStringLiteral("qrl_Addressee")].text = bid_.info.OrderOrg + QStringLiteral("장 귀하");
    };
    report_.needData = [this] { return next_ < rows_.size(); };
    d.beforePrint = [this](Band& b) {
        // needData has already confirmed that next_ is in range; the post-increment moves on to
        // the next row.
        const tv::altinci::MasterValues& m = rows_[next_++];
        b[QStringLiteral("qrl_CoName")].text = m.coName;
        b[QStringLiteral("qrl_Repr")].text = m.reprName;
    };
}

void Tqrpt_PromiseDoc::PreviewModal(QWidget* parent) { Tfrm_Preview::PreviewModal(report_, parent); }
