#pragma once
// The three pages of a reason paper, each one banded A4 portrait report in both generations:
//   Tfrm_rep_ReasonPaper   the paper: item box, six sections and the proof list ("사유서출력")
//   Tfrm_rep_Danga         the unit-price breakdown ("단가산출서 인쇄")
//   Tfrm_Rep_Image         one proof picture with its captions ("증빙자료인쇄")
// A report of one generation and its _Ver5 twin are one class; the generation (ReasonGeneration) says
// how they differ. Each report object serves one output.
#include "platform/report/Report.h"
#include "reason/rpt_qrpt_ReasonData.h"

#include <QImage>
#include <QString>
#include <QStringList>

namespace tv::reason {

// "\"" + title + "\"에 대한 입찰금액 사유서" and "\"" + title + "\"에 대한 단가산출서".
QString ReasonPaperTitle(const QString& title);
QString ReasonDangaTitle(const QString& title);
// "○ 부적정(또는 심사대상) 공종명 : 제 " + number + " 공종", on both pages of both commands.
QString ReasonEstimateLine(const QString& estimateGJ);

// The lines of a section text as the editor's hidden print memo Mm_Print breaks them: a
// word-wrapping memo 683 pixels wide in 굴림 (NanumGothic) at 15 pixels. Paragraph breaks stay;
// a line breaks after the last blank that fits, a word wider than the memo where it overflows.
QStringList MmPrintLines(const QString& text);

// What the three pages share: their generation and one A4 portrait report that serves one output.
class ReasonReport {
public:
    ReasonReport(const ReasonReport&) = delete;
    ReasonReport& operator=(const ReasonReport&) = delete;

    tv::report::Report& Report() { return report_; }
    tv::report::Document Layout() { return report_.Layout(); }

protected:
    explicit ReasonReport(const ReasonGeneration& generation);
    ~ReasonReport() = default;

    const ReasonGeneration& kind_;
    tv::report::Report report_;
};

}  // namespace tv::reason

// The paper page: title band, seven detail records (six sections and "증빙서류"), page footer.
class Tfrm_rep_ReasonPaper : public tv::reason::ReasonReport {
public:
    explicit Tfrm_rep_ReasonPaper(const tv::reason::ReasonGeneration& generation);

    static QString Caption() { return QStringLiteral("사유서출력"); }
    QString Name() const { return QString::fromLatin1(kind_.paperReport); }

    // Fills the title band from the item labels and the paper's title; the records print the
    // paper's sections and proofs.
    void Fill(const tv::reason::ReasonItemLabels& labels, const tv::reason::ReasonPaperPrint& paper);

    // Record n (1 to 7): its heading and text lines.
    QString RecordHeading(int n) const;
    QStringList RecordLines(int n) const;

    // A label of the title band by name (qrl_Title, qrl_EstimateGJ, qrl_Name, ...); throws
    // std::out_of_range for another.
    tv::report::Element& Label(const QString& name) { return report_.title[name]; }

private:
    tv::reason::ReasonPaperPrint paper_;
    int counter_ = 0;
};

// The breakdown page: title band, column headers, one line per breakdown row, page footer.
class Tfrm_rep_Danga : public tv::reason::ReasonReport {
public:
    explicit Tfrm_rep_Danga(const tv::reason::ReasonGeneration& generation);

    static QString Caption() { return QStringLiteral("단가산출서 인쇄"); }
    QString Name() const { return QString::fromLatin1(kind_.dangaReport); }

    void Fill(const tv::reason::ReasonItemLabels& labels, const tv::reason::ReasonPaperPrint& paper);

    tv::report::Element& Label(const QString& name) { return report_.title[name]; }

private:
    std::vector<tv::reason::ReasonDangaLine> lines_;
    int counter_ = 0;
};

// The values of a proof page.
struct ReasonProofPage {
    QString BidName;     // qrl_Des
    QString EstimateGJ;  // QRLabel2: "제 " + number + " 공종"
    QString ItemName, ItemSize, ItemUnit;
    QString ReasonTitle, ProofName;
    QImage picture;
};

// The proof page: four lines of captions and values, a rule and the picture, fitted into its
// frame of 169 x 237 mm with its proportions kept and centred.
class Tfrm_Rep_Image : public tv::reason::ReasonReport {
public:
    explicit Tfrm_Rep_Image(const tv::reason::ReasonGeneration& generation);

    static QString Caption() { return QStringLiteral("증빙자료인쇄"); }
    QString Name() const { return QString::fromLatin1(kind_.imageReport); }

    static constexpr double kFrameWidth = 169.0, kFrameHeight = 237.0;  // mm
    // The picture's rectangle inside a frame at the origin; a picture larger than 300 dpi at
    // that size is stored scaled down to it.
    static QRectF FittedRect(const QSize& picture);
    // The values of a proof's page from the editor: work type, name, size and unit from its item
    // labels, the paper's title, the proof's name and picture.
    static ReasonProofPage PageOf(const tv::reason::ReasonItemLabels& labels, const QString& bidName,
                                  const QString& reasonTitle, const QString& proofName, const QImage& picture);

    void Fill(const ReasonProofPage& page);

    tv::report::Element& Label(const QString& name) { return report_.detail[name]; }
};
