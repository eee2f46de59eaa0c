/*
 * Builds the column lists of four grids and maps each row tone to a font colour. Each list
 * function returns a fresh vector of ColumnSpec in display order, built from two local helpers.
 * Hidden makes a column of width zero: it is out of view, but its name can still be filled and
 * read. Num makes a right-aligned Number column that can also take a background colour and be
 * editable. The columns made editable here are the cream ones: the subcontract unit price of the
 * detail grid, and the quantity and shown price of the split grid.
 */
#include "data/altinci/IncidentalView.h"

namespace tv::altinci {

using tv::grid::ColumnSpec;

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight;

// Column names are plain ASCII, so a Latin-1 conversion keeps them as they are; headings are
// passed separately as QStringLiteral because they hold non-Latin text.
QString S(const char* latin) { return QString::fromLatin1(latin); }

// Width 0 keeps the column out of view but still addressable by name. The heading defaults to
// empty, as for the key columns of the list and split grids.
ColumnSpec Hidden(const char* name, const QString& header = {}) { return ColumnSpec(S(name), header, 0); }

// A column of figures: right-aligned, widened to its widest figure whenever one grows.
ColumnSpec Num(const char* name, const QString& header, int width, QColor color = {}, bool editable = false) {
    return ColumnSpec(S(name), header, width, kRight, color, editable, false, tv::grid::ColumnKind::Number);
}

}  // namespace

// Each non-plain tone has a fixed RGB font colour. Plain returns a default-constructed QColor,
// which is invalid, so the grid keeps its own font colour for that row.
QColor ToneColour(RowTone tone) {
    switch (tone) {
        case RowTone::Plain:
            return {};
        case RowTone::LockedKind:
            return {255, 0, 0};
        case RowTone::Sundry:
            return {0, 0, 255};
        case RowTone::Provided:
            return {160, 160, 164};
    }
    // Reached only for a value outside the listed enumerators, such as one cast from an integer;
    // it falls back to the same invalid colour as Plain.
    return {};
}

// In the part list, the part code, level and memo are hidden, and qz_TCost is the one figure
// column.
std::vector<ColumnSpec> PartGridColumns() {
    return {
        Hidden("BP_Cd", QStringLiteral("부분코드")),
        ColumnSpec(S("qz_PartName"), QStringLiteral("부문"), 50),
        ColumnSpec(S("BP_Name"), QStringLiteral("부분명칭"), 120),
        ColumnSpec(S("BP_AlterYN"), QStringLiteral("대안존재"), 60),
        Num("qz_TCost", QStringLiteral("입찰금액"), 110),
        ColumnSpec(S("BP_ChgrName"), QStringLiteral("담당자이름"), 80),
        ColumnSpec(S("BP_ChgrTel"), QStringLiteral("담당자연락처"), 100),
        Hidden("BP_Level", QStringLiteral("집계레벨")),
        Hidden("BP_Memo", QStringLiteral("메모")),
    };
}

// Both codes are hidden. IM_Cd also appears, hidden, among the detail grid's columns, so the two
// grids carry the same key by name.
std::vector<ColumnSpec> ListGridColumns() {
    return {
        Hidden("BP_Cd"),
        Hidden("IM_Cd"),
        ColumnSpec(S("IM_CoName"), QStringLiteral("하수급예정업체"), 110),
        ColumnSpec(S("IM_ReprName"), QStringLiteral("대표"), 60),
        ColumnSpec(S("IM_LicKind"), QStringLiteral("면허종류"), 80),
        Num("qz_ParValue", QStringLiteral("시공능력 평가액"), 100),
        ColumnSpec(S("IM_SelectMethod"), QStringLiteral("선정방법"), 70),
        ColumnSpec(S("IM_GongJong"), QStringLiteral("공사종류"), 70),
        ColumnSpec(S("IM_Unit"), QStringLiteral("단위(물량)"), 70),
        Num("qz_ContactMoney", QStringLiteral("입찰금액"), 100),
        Num("qz_EarnestMoney", QStringLiteral("계약금액"), 100),
        Num("qz_ProvMoney", QStringLiteral("지금자재금액"), 100),
        ColumnSpec(S("IM_Remark"), QStringLiteral("비고"), 80),
        ColumnSpec(S("IM_Memo"), QStringLiteral("메모"), 80),
    };
}

// The hidden ID_Qty, ID_TPrice and ID_TCost carry the same headings as the visible qz_Qty,
// qz_TPrice and qz_TCost, so these columns must be told apart by name, not by heading. Of them,
// only qz_TPrice is editable, in cream.
std::vector<ColumnSpec> DetailGridColumns() {
    return {
        Hidden("BD_DetailCd", QStringLiteral("입찰 상세내역 코드")),
        Hidden("IM_Cd", QStringLiteral("부대입찰 목록 코드")),
        Hidden("BD_PCd", QStringLiteral("부모코드")),
        Hidden("ID_Class", QStringLiteral("공종/내역 구분")),
        Hidden("ID_Kind", QStringLiteral("종류")),
        Hidden("ID_SundryPos", QStringLiteral("잡비 위치")),
        ColumnSpec(S("ID_Level"), QStringLiteral("lv"), 24),
        ColumnSpec(S("ID_Name"), QStringLiteral("명칭"), 200),
        ColumnSpec(S("ID_Size"), QStringLiteral("규격"), 120),
        ColumnSpec(S("ID_Unit"), QStringLiteral("단위"), 40),
        Num("qz_Qty", QStringLiteral("수량"), 70),
        Num("qz_TPrice", QStringLiteral("하도급 단가"), 90, kCream, true),
        Num("qz_TCost", QStringLiteral("하도급_합계"), 100),
        Num("BD_TPrice", QStringLiteral("하도급할 단가"), 90),
        Num("qz_OriSumTCost1", QStringLiteral("하도급할_합계"), 100),
        Num("qz_SumTCost", QStringLiteral("하도급_누적합계"), 100),
        Num("qz_OriSumTCost2", QStringLiteral("원도급_합계"), 100),
        ColumnSpec(S("ID_Remark"), QStringLiteral("비고"), 60),
        ColumnSpec(S("ID_Memo"), QStringLiteral("메모"), 60),
        Hidden("qz_Ratio"),
        Hidden("ID_Qty", QStringLiteral("수량")),
        Hidden("ID_TPrice", QStringLiteral("하도급 단가")),
        Hidden("ID_TCost", QStringLiteral("하도급_합계")),
    };
}

// Six figure columns and ID_Memo are given an empty heading here. qz_Qty and qz_DspTPrice are the
// two editable cream cells.
std::vector<ColumnSpec> SplitGridColumns() {
    return {
        Hidden("BD_DetailCd"),
        Hidden("BP_Cd"),
        Hidden("BD_PCd"),
        Hidden("BD_Class"),
        Hidden("BD_Kind"),
        Hidden("BD_SundryPos"),
        Hidden("qz_Kind"),
        ColumnSpec(S("qz_Level"), QStringLiteral("lv"), 24),
        ColumnSpec(S("BD_Name"), QStringLiteral("명칭"), 180),
        ColumnSpec(S("BD_Size"), QStringLiteral("규격"), 100),
        ColumnSpec(S("BD_Unit"), QStringLiteral("단위"), 40),
        Num("BD_Qty", QStringLiteral("수량"), 60),
        Num("qz_SumQty", QString(), 70),
        Num("qz_AvailableQty", QString(), 70),
        Num("qz_Qty", QString(), 70, kCream, true),
        Num("BD_TPrice", QStringLiteral("단가"), 80),
        Num("qz_DspTPrice", QString(), 80, kCream, true),
        Num("BD_SumTCost", QStringLiteral("합계"), 100),
        Num("qz_SumTCost", QString(), 100),
        Num("qz_DspTCost", QString(), 100),
        ColumnSpec(S("BD_Memo"), QStringLiteral("메모"), 60),
        ColumnSpec(S("ID_Memo"), QString(), 60),
        ColumnSpec(S("ID_Remark"), QStringLiteral("비고"), 50),
        Hidden("qz_Ratio"),
        Hidden("ID_Qty"),
        Hidden("ID_TPrice"),
        Hidden("ID_SumTCost"),
    };
}

}  // namespace tv::altinci
