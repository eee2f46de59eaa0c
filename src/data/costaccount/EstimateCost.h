#pragma once
// The survey amounts per assessment work type (공종별조사금액) of BID_ESTIMATEINFO: the lines the
// windows show and the workbook they write.
//
// Tfrm_EstimateCost (format below 5): the numbered work types "1" to "99" in numeric order, a
// "소계" line, the indirect lines "B" 간접노무비, "C" 경비등합계, "D" 일반관리비 numbered on, and
// "합계" over all. Tfrm_EstimateCost_Ver5: the numbered work types "0" to "99" and "합계". The
// screen and the workbook show the same lines.
#include "data/WindowDispatch.h"

#include <QString>
#include <array>
#include <vector>

class TBid_Info;

namespace tv::db {
class Connection;
}
namespace tv::grid {
class GridModel;
}

namespace tv::costaccount {

struct EstimateCostVariant {
    QString className;
    BidRule serves;
    bool workTypeZero = false;   // the numbered work types start at "0", not "1"
    bool indirectLines = false;  // "소계" and the indirect lines before "합계"
};
const std::vector<EstimateCostVariant>& EstimateCostVariants();

struct SurveyLine {
    enum class Kind { WorkType, Subtotal, Indirect, Total };
    Kind kind = Kind::WorkType;
    QString seq;                          // the counter, "소계" or "합계"
    QString workType;                     // "제3공종", "간접노무비", ... ; empty on the sum lines
    std::array<long double, 4> amount{};  // BE_MSCOST, BE_LSCOST, BE_ESCOST, BE_TSCOST
};

// Whether the bid database holds BID_ESTIMATEINFO (files of format 3 may lack it).
bool HasSurveyTable(tv::db::Connection& c);

// The lines of the variant, the sums included. Throws tv::db::DbError.
std::vector<SurveyLine> LoadSurveyLines(tv::db::Connection& c, const EstimateCostVariant& v);

// The grid agrd_EstimateCost: columns, and one row per line (zero amounts empty).
void SetupSurveyGrid(tv::grid::GridModel& grid);
void FillSurveyGrid(tv::grid::GridModel& grid, const std::vector<SurveyLine>& lines);

inline const QString kSurveyWorkbookName = QStringLiteral("공종별 발주기관 작성금액.xlsx");
inline const QString kSurveyRemark1 =
    QStringLiteral("※ 심사공종은 발주기관이 배포한 물량내역서의 동일하거나 유사한 공종을");
inline const QString kSurveyRemark2 =
    QStringLiteral("조합하여 심사하며, 각 공종의 세부내용은 물량내역서를 참고하시기 바랍니다.");

// Writes the workbook of the lines to `path` through a temporary file, so an older file is
// replaced only by a complete workbook. False with a message in `error` on failure.
bool WriteSurveyWorkbook(const std::vector<SurveyLine>& lines, const TBid_Info& bid, const QString& path,
                         QString* error);

}  // namespace tv::costaccount
