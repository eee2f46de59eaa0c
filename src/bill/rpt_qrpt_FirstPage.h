#pragma once
// The cover sheet ("갑지") of a bid or contract amount: one framed band on an A4 landscape
// page with the title, the construction number, the bid name over up to two lines, the amount
// in Korean words and in figures, the company and its representative.
//
// A cover handler computes the total and the title and needs one call:
//   Tqrpt_FirstPage::Preview(Tqrpt_FirstPage::CoverTitle(BidInfo->BidKind, QStringLiteral("총 괄")),
//                            total, *BidInfo, this);
#include "platform/report/Report.h"

#include <QString>

class QWidget;
class TBid_Info;

class Tqrpt_FirstPage {
public:
    Tqrpt_FirstPage();
    Tqrpt_FirstPage(const Tqrpt_FirstPage&) = delete;
    Tqrpt_FirstPage& operator=(const Tqrpt_FirstPage&) = delete;

    // The value labels by name: qrl_Title, QRLabel8 (construction number), qrl_BidName1,
    // qrl_BidName2 (enabled only when used), QRLabel10 (words), QRLabel13 (figures), QRLabel11
    // (company), QRLabel12 (representative). Throws std::out_of_range for another name.
    tv::report::Element& Label(const QString& name);

    // Fills every value label: the title as given; the total rounded to the won, halves away from
    // zero (WholeWon), in figures, "(￦ " + "#," + ")", and the same figure in words + "원정";
    // ConstCd; BidName over two lines; CoName and CoChiefName.
    void Fill(const QString& title, long double total, const TBid_Info& bid);

    tv::report::Report& Report() { return report_; }
    tv::report::Document Layout() { return report_.Layout(); }
    // Shows the page in the shared preview window; returns when it is closed.
    void PreviewModal(QWidget* parent = nullptr);
    // A cover filled by Fill, previewed.
    static void Preview(const QString& title, long double total, const TBid_Info& bid, QWidget* parent = nullptr);

    // "입 찰 금 액  산 출 내 역 서", or for a contract statement (BidKind beginning with "A")
    // "도 급 계 약 금 액  산 출 내 역 서" (the assessed windows' cover); with a scope (the total
    // or part covers), followed by " ( " + scope + " )", also when the scope is empty.
    static QString CoverTitle(const QString& bidKind);
    static QString CoverTitle(const QString& bidKind, const QString& scope);

    // The amount in Korean words, without "원": groups of four digits from the right with 만,
    // 억, 조, 경 and 해, at most six groups (24 digits). "" and "0" give "". A text that is not
    // plain digits is read as a number (blanks, sign, commas, decimals), cut to whole won and
    // written with a leading "-" when negative; a text that is no number gives "".
    static QString AmountToKoreanWords(const QString& digits);
    // One group of one to four digits in words; "" for a group whose value is 0.
    static QString FourDigitsToKorean(const QString& group);
    // A whole amount with thousands separators ("#,"): "" for 0.
    static QString AmountInFigures(long double won);

    // BidName on the cover: one line up to 50 bytes; else CutAnsi at 50 bytes and the rest from
    // byte 51, or from byte 50 when the cut at 50 bytes would have split a double-byte character
    // (no character is lost or printed twice).
    struct BidNameLines {
        QString first, second;
        bool twoLines = false;
    };
    static BidNameLines SplitBidName(const QString& bidName);

private:
    tv::report::Report report_;
};
