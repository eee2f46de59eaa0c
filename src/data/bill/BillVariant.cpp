/*
 * Builds the five bill-window variants and the column lists of their grids. Col, Num and Price
 * turn a name, a heading and a width into a ColumnSpec. Each variant function fills one
 * BillVariant with designated initializers and calls the column builders for its grids.
 * BillVariants makes the five once, in a fixed order that decides which variant serves a bid
 * first. The grids every variant shares, the two colours and ToneColour reuse the same helpers.
 */
#include "data/bill/BillVariant.h"

#include "platform/grid/RowColours.h"

namespace tv::bill {

using tv::grid::ColumnSpec;

namespace {

// Horizontal alignment flags only; the column tables use these three and nothing else.
constexpr Qt::Alignment kLeft = Qt::AlignLeft;
constexpr Qt::Alignment kRight = Qt::AlignRight;
constexpr Qt::Alignment kCentre = Qt::AlignHCenter;

// With the defaults a column is left-aligned, has an invalid QColor, is read-only and is not
// fixed. The lists below give width 0 to columns kept in the grid but not shown.
ColumnSpec Col(const char* name, const QString& header, int width, Qt::Alignment align = kLeft, QColor color = {},
               bool editable = false, bool fixed = false) {
    // The name goes through QLatin1String, so column names must be plain ASCII; the Korean
    // headings arrive already as QString through QStringLiteral.
    return ColumnSpec(QLatin1String(name), header, width, align, color, editable, fixed);
}

// A column of figures, right-aligned.
ColumnSpec Num(const char* name, const QString& header, int width, QColor color = {}, bool editable = false) {
    // Col has no parameter for the kind, so Num builds a right-aligned column first and then marks
    // it Number; such a column is never fixed.
    ColumnSpec c = Col(name, header, width, kRight, color, editable);
    c.kind = tv::grid::ColumnKind::Number;
    return c;
}

// Price columns are the only ones made editable here, so in any grid built from these lists only
// the four unit prices take input. They also carry the cream price colour.
ColumnSpec Price(const char* name, const QString& header, int width) {
    return Num(name, header, width, PriceColumnColor(), true);
}

// advcg_BidDetail of the assessed windows: 32 columns (30 in Tfrm_Bid_Est_Ver2, which has no
// BD_Acode and BD_OriCode and shows qz_EstimateGJ).
std::vector<ColumnSpec> AssessedDetailColumns(bool ver2) {
    // A single width serves all eight money columns: 100 in Tfrm_Bid_Est_Ver2, 110 in the other
    // assessed windows.
    const int wide = ver2 ? 100 : 110;
    // The six columns before BD_Level are keys and kinds at width 0. The variants that use this
    // list set detailFixedColumns to 6, a count that matches these six.
    std::vector<ColumnSpec> c{
        Col("BD_DetailCd", QStringLiteral("상세코드"), 0),  Col("BP_Cd", QStringLiteral("부분코드"), 0),
        Col("BD_PCd", QStringLiteral("부모코드"), 0),       Col("BD_Class", QStringLiteral("공종/내역구분"), 0),
        Col("BD_Kind", QStringLiteral("종류"), 0),          Col("BD_SundryPos", QStringLiteral("잡비위치"), 0),
        Col("BD_Level", QStringLiteral("lv"), 20, kCentre),
    };
    // Only the Ver2 list leaves out BD_Acode, so every later column sits one place further left
    // there.
    if (!ver2) c.push_back(Col("BD_Acode", QStringLiteral("실적공사비코드"), 90));
    c.push_back(Col("BD_Name", QStringLiteral("명칭"), ver2 ? 205 : 235));
    c.push_back(Col("BD_Size", QStringLiteral("규격"), 135));
    c.push_back(Col("qz_Unit", QStringLiteral("단위"), ver2 ? 39 : 41));
    c.push_back(Num("qz_Qty", QStringLiteral("수량"), ver2 ? 75 : 50));
    c.push_back(Price("qz_MPrice", QStringLiteral("재료비단가"), wide));
    c.push_back(Price("qz_LPrice", QStringLiteral("노무비단가"), wide));
    c.push_back(Price("qz_EPrice", QStringLiteral("경비단가"), wide));
    c.push_back(Price("qz_TPrice", QStringLiteral("합계단가"), wide));
    c.push_back(Num("qz_MCost", QStringLiteral("재료비"), wide));
    c.push_back(Num("qz_LCost", QStringLiteral("노무비"), wide));
    c.push_back(Num("qz_ECost", QStringLiteral("경비"), wide));
    c.push_back(Num("qz_TCost", QStringLiteral("합계"), wide));
    c.push_back(Col("BD_Memo", QStringLiteral("메모"), 100));
    // qz_EstimateGJ is in both lists but is shown only in Ver2, at width 60; the other windows
    // keep it at width 0.
    c.push_back(Col("qz_EstimateGJ", QStringLiteral("평가공종"), ver2 ? 60 : 0));
    // These are the stored quantity, the four unit prices and the four amounts, at width 0. Unlike
    // the plain bill's hidden columns they are not marked fixed.
    for (const char* n :
         {"BD_Qty", "BD_MPrice", "BD_LPrice", "BD_EPrice", "BD_TPrice", "BD_MCost", "BD_LCost", "BD_ECost", "BD_TCost"})
        c.push_back(Col(n, QString(), 0));
    // BD_OriCode is the last column and exists only outside Ver2. That gives 32 columns against
    // Ver2's 30, as the comment above the function says.
    if (!ver2) c.push_back(Col("BD_OriCode", QString(), 0));
    return c;
}

// advcg_BidDetail of Tfrm_Bid: 30 columns, the shown ones first, the hidden ones marked fixed.
std::vector<ColumnSpec> PlainDetailColumns() {
    // The 14 shown columns come first here, so index 0 is BD_Level. The assessed list instead
    // starts with its key columns.
    std::vector<ColumnSpec> c{
        Col("BD_Level", QStringLiteral("lv"), 20, kCentre),
        Col("BD_Name", QStringLiteral("명칭"), 205),
        Col("BD_Size", QStringLiteral("규격"), 135),
        Col("qz_Unit", QStringLiteral("단위"), 39),
        Num("qz_Qty", QStringLiteral("수량"), 75),
        Price("qz_MPrice", QStringLiteral("재료비단가"), 100),
        Price("qz_LPrice", QStringLiteral("노무비단가"), 100),
        Price("qz_EPrice", QStringLiteral("경비단가"), 100),
        Price("qz_TPrice", QStringLiteral("합계단가"), 100),
        Num("qz_MCost", QStringLiteral("재료비"), 100),
        Num("qz_LCost", QStringLiteral("노무비"), 100),
        Num("qz_ECost", QStringLiteral("경비"), 100),
        Num("qz_TCost", QStringLiteral("합계금액"), 100),
        Col("BD_Memo", QStringLiteral("비고"), 100),
    };
    // Only the key and kind columns keep a heading. The stored values and BD_Unit, which Tfrm_Bid
    // uses as its unit column on the status line and in Excel, have none.
    const std::pair<const char*, QString> hidden[] = {
        {"BD_DetailCd", QStringLiteral("상세코드")},
        {"BP_Cd", QStringLiteral("부분코드")},
        {"BD_PCd", QStringLiteral("부모코드")},
        {"BD_Class", QStringLiteral("공종/내역구분")},
        {"BD_Kind", QStringLiteral("종류")},
        {"BD_SundryPos", QStringLiteral("잡비위치")},
        {"BD_Qty", {}},
        {"BD_MPrice", {}},
        {"BD_LPrice", {}},
        {"BD_EPrice", {}},
        {"BD_TPrice", {}},
        {"BD_MCost", {}},
        {"BD_LCost", {}},
        {"BD_ECost", {}},
        {"BD_TCost", {}},
        {"BD_Unit", {}},
    };
    // Each hidden column is added at width 0, left-aligned, uncoloured, read-only and marked
    // fixed.
    for (const auto& [name, header] : hidden) c.push_back(Col(name, header, 0, kLeft, {}, false, true));
    return c;
}

// With `full` the list has eight columns (amount, ratio, survey amount and its share, the two
// status columns, then the code). Without it there are four, and the amount and ratio columns get
// slightly different widths.
std::vector<ColumnSpec> SummaryColumns(bool full) {
    // The two derived survey columns get a light grey background; the reason-status column gets
    // its own pale yellow.
    const QColor grey(238, 238, 238);
    std::vector<ColumnSpec> c{
        Col("qz_EstimateGJ", QStringLiteral("심사공종"), 55, kCentre),
        Num("qz_SumTCost", QStringLiteral("금액"), full ? 90 : 80),
        Num("qz_EstimateRatio", QStringLiteral("비율"), full ? 60 : 65),
    };
    if (full) {
        c.push_back(Num("qz_SumTSCost", QStringLiteral("조사금액"), 90));
        c.push_back(Num("qz_SumRatio", QStringLiteral("조사금액대비"), 80, grey));
        c.push_back(Col("qz_YN", QStringLiteral("사유서필요유무"), 93, kCentre, grey));
        c.push_back(Col("qz_Reason", QStringLiteral("사유서등록유무"), 98, kCentre, QColor(255, 255, 230)));
    }
    // The work type's code as stored: the rows of a work type are read by it, not by its label.
    c.push_back(Col("BD_EstimateGJ", QString(), 0, kLeft, {}, false, true));
    return c;
}

// The unit prices and costs of the rows of a work type, in their order, with their headings.
const std::pair<const char*, const char*> kWorkTypeRowMoney[] = {
    {"BD_MPrice", "재료비단가"}, {"BD_LPrice", "노무비단가"}, {"BD_EPrice", "경비단가"}, {"BD_TPrice", "합계단가"},
    {"BD_MCost", "재료비"},      {"BD_LCost", "노무비"},      {"BD_ECost", "경비"},      {"BD_TCost", "합계"},
};

// Builds 20 columns: 10 for identity and quantity, the 8 money columns at width 110, then reason
// and memo. These read the stored BD_ values directly rather than the qz_ display columns, and all
// money columns are read-only Num columns. `acodeWidth` is 90 in Tfrm_Bid_Est and 0 in Ver5 and
// Ver6, where BD_Acode is kept but not shown.
std::vector<ColumnSpec> EstDetailColumns(int acodeWidth) {
    std::vector<ColumnSpec> c{
        Col("BD_DetailCd", QString(), 0),
        Col("BP_Cd", QString(), 0),
        Col("qz_EstimateGJ", QStringLiteral("평가공종"), 65, kCentre),
        Col("qz_PartName", QStringLiteral("대공종"), 50),
        Col("BD_Kind", QStringLiteral("종류"), 0),
        Col("BD_Acode", QStringLiteral("실적공사비코드"), acodeWidth),
        Col("BD_Name", QStringLiteral("명칭"), 200),
        Col("BD_Size", QStringLiteral("규격"), 135),
        Col("qz_Unit", QStringLiteral("단위"), 40),
        Num("BD_Qty", QStringLiteral("수량"), 55),
    };
    for (const auto& [name, header] : kWorkTypeRowMoney) c.push_back(Num(name, QString::fromUtf8(header), 110));
    c.push_back(Col("BD_Reason", QStringLiteral("사유서,단가산출"), 100, kCentre));
    // The memo is carried at width 0 in this grid, while the Ver2 grid shows it at width 64.
    c.push_back(Col("BD_Memo", QStringLiteral("메모"), 0, kCentre));
    return c;
}

// The Ver2 grid has no BD_DetailCd, BP_Cd or BD_Acode column at all, only 16 columns. BD_Kind is
// shown here at width 31 instead of being hidden.
std::vector<ColumnSpec> EstDetailColumnsVer2() {
    std::vector<ColumnSpec> c{
        Col("qz_EstimateGJ", QStringLiteral("평가공종"), 55, kCentre),
        Col("qz_PartName", QStringLiteral("대공종"), 45),
        Col("BD_Kind", QStringLiteral("종류"), 31),
        Col("BD_Name", QStringLiteral("명칭"), 150),
        Col("BD_Size", QStringLiteral("규격"), 120),
        Col("qz_Unit", QStringLiteral("단위"), 45),
        Num("BD_Qty", QStringLiteral("수량"), 79),
    };
    for (const auto& [name, header] : kWorkTypeRowMoney) c.push_back(Num(name, QString::fromUtf8(header), 100));
    c.push_back(Col("BD_Memo", QStringLiteral("메모"), 64, kCentre));
    return c;
}

// Three captions make hasAssessmentPage true for every variant using this list; Tfrm_Bid lists
// only two.
const QStringList kAssessedPages{QStringLiteral("공사구분"), QStringLiteral("공종트리"), QStringLiteral("심사공종")};

// Each variant states its values in full: flags left out are off, texts and lists left out
// are empty. The order is the order of the bill family's window table.

BillVariant Bid() {
    // The only variant that is not assessed. It leaves out the summary and estimate grids, the
    // assessment rules and the proof template. Its fixed-column count is 0, even though its hidden
    // columns carry the fixed flag. It is also the only variant with snap-back of hidden columns,
    // focus after part load, all three stored split prices and refusal of hidden columns.
    return {
        .className = BillVariant::kBid,
        .unitName = QStringLiteral("u_frm_Bid"),
        .assessed = false,
        .serves = {.kind = BidKindRule::Plain},
        .layout = {.caption = QStringLiteral("입찰내역 작성"),
                   .leftPaneWidth = 158,
                   .pageCaptions = {QStringLiteral("공사부분"), QStringLiteral("공종트리")},
                   .splitCoverButtons = true},
        .grids = {.detail = PlainDetailColumns(), .detailFixedColumns = 0, .hiddenColumnsSnapBack = true},
        .loading = {.priceMaxDecimals = 7,
                    .partPageRemark = RemarkRule::PlainBid,
                    .kind5Label = QStringLiteral("제비율 적용 제외공종"),
                    .groupUnit = GroupUnitRule::LumpSum,
                    .partLoadMessage = QStringLiteral("입찰내역 데이타를 읽어들는 중입니다."),
                    .focusDetailAfterPartLoad = true,
                    .directConstCost = false,
                    .contractDisablesImport = true,
                    .estDetailCurrentColumn = -1,
                    .statusUnitColumn = QStringLiteral("BD_Unit")},
        .entry = {.contractLocksAll = true, .storesAllThreeSplit = true, .refuseHiddenColumn = true},
        .rollUp = {.treeAncestors = AncestorBinding::Float},
        .excel = {.columnCount = 15,
                  .unitColumn = QStringLiteral("BD_Unit"),
                  .priceRows = ExportedPriceRows::ItemRows,
                  .exportFailureMedium = QStringLiteral("Excel"),
                  .importProgressCaption = QStringLiteral("입찰내역 데이타 엑셀 읽어오기.")},
        .reports = {.splitPriceReport = QStringLiteral("Tqrpt_BidDetailLME")},
    };
}

// Serves assessed bids below format 3 and has no proof template. It alone keeps the print buttons
// on every page, shows summary row 1's work type on page 2, puts the cover on every page and
// reports export failures as "Text" with 16 Excel columns.
BillVariant EstVer2() {
    return {
        .className = BillVariant::kEstVer2,
        .unitName = QStringLiteral("u_frm_Bid_Est_Ver2"),
        .assessed = true,
        .serves = {.kind = BidKindRule::Assessed, .belowVer = 3},
        .layout = {.caption = QStringLiteral("입찰내역 작성"), .leftPaneWidth = 184, .pageCaptions = kAssessedPages},
        .grids = {.detail = AssessedDetailColumns(true),
                  .detailFixedColumns = 6,
                  .summary = SummaryColumns(false),
                  .estDetail = EstDetailColumnsVer2()},
        .loading = {.priceMaxDecimals = 7,
                    .partPageRemark = RemarkRule::WorkType,
                    .kind5Label = QStringLiteral("제요율 적용 제외공종"),
                    .groupUnit = GroupUnitRule::QuantityAboveOne,
                    .partLoadMessage = QStringLiteral("입찰내역 데이타를 읽어들이는 중입니다."),
                    .directConstCost = true,
                    .contractDisablesImport = true,
                    .printButtonsOnEveryPage = true,
                    .estDetailsOfFirstRow = true,
                    .estDetailCurrentColumn = -1,
                    .statusUnitColumn = QStringLiteral("qz_Unit")},
        .entry = {.contractLocksAll = true, .psUnitLocks = true},
        .rollUp = {.treeAncestors = AncestorBinding::Float},
        .assessment = {.codes = SummaryCodes::NumericAndBCD,
                       .surveyTest = false,
                       .focusDetailsOnSummaryMove = false,
                       .sameOriginMemo = SameOriginMemo::KindLabelAndMemo,
                       .sameOriginPriceMaxDecimals = 7},
        .excel = {.columnCount = 16,
                  .unitColumn = QStringLiteral("qz_Unit"),
                  .priceRows = ExportedPriceRows::LockedKindRows,
                  .exportFailureMedium = QStringLiteral("Text"),
                  .importProgressCaption = QStringLiteral("입찰내역 데이타 엑셀 읽어오기.")},
        .reports = {.splitPriceReport = QStringLiteral("Tqrpt_BidDetailLME"), .coverOnEveryPage = true},
    };
}

// Serves assessed bids from format 3 and below format 5. Unlike Ver2, a contract statement neither
// locks entry nor blocks import here; only a "PS" unit locks a row. Its estimate grid shows
// BD_Acode at width 90, and its same-origin heading is the 15-pixel one without the notes.
BillVariant Est() {
    return {
        .className = BillVariant::kEst,
        .unitName = QStringLiteral("u_frm_Bid_Est"),
        .assessed = true,
        .serves = {.kind = BidKindRule::Assessed, .fromVer = 3, .belowVer = 5},
        .layout = {.caption = QStringLiteral("입찰내역 작성"),
                   .leftPaneWidth = 326,
                   .pageCaptions = kAssessedPages,
                   .reasonButton = true,
                   .estDetailPanel = true,
                   .reasonList = true,
                   .sameOriginList = true,
                   .sameOriginHeadingHeight = 15,
                   .assessmentNotePanel = true},
        .grids = {.detail = AssessedDetailColumns(false),
                  .detailFixedColumns = 6,
                  .summary = SummaryColumns(true),
                  .estDetail = EstDetailColumns(90)},
        .loading = {.priceMaxDecimals = 7,
                    .partPageRemark = RemarkRule::WorkType,
                    .kind5Label = QStringLiteral("제요율 적용 제외공종"),
                    .groupUnit = GroupUnitRule::QuantityAboveOne,
                    .partLoadMessage = QStringLiteral("입찰내역 데이타를 읽어들이는 중입니다."),
                    .directConstCost = true,
                    .estDetailCurrentColumn = 2,
                    .statusUnitColumn = QStringLiteral("qz_Unit")},
        .entry = {.psUnitLocks = true},
        .rollUp = {.treeAncestors = AncestorBinding::Float},
        .assessment = {.codes = SummaryCodes::NumericAndBCD,
                       .surveyTest = true,
                       .focusDetailsOnSummaryMove = true,
                       .sameOriginMemo = SameOriginMemo::KindLabelAndMemo,
                       .sameOriginPriceMaxDecimals = 7},
        .excel = {.columnCount = 17,
                  .unitColumn = QStringLiteral("qz_Unit"),
                  .priceRows = ExportedPriceRows::LockedKindRows,
                  .exportFailureMedium = QStringLiteral("Excel"),
                  .importProgressCaption = QStringLiteral("입찰내역 데이타 엑셀 읽어오기.")},
        .reports = {.splitPriceReport = QStringLiteral("Tqrpt_BidDetailLME2")},
        .proof = {.templateName = QStringLiteral("Template"), .reason = &tv::reason::ReasonGenerationFirst()},
    };
}

// Serves format 5 exactly. A row with a BD_Acode is locked, drawn in red and passed over by
// NextEditableRow. The values above the tree node are bound as currency. The summary lists numeric
// codes only, and the Excel export has 18 columns with an acode note.
BillVariant EstVer5() {
    return {
        .className = BillVariant::kEstVer5,
        .unitName = QStringLiteral("u_frm_Bid_Est_Ver5"),
        .assessed = true,
        .skinnedControls = true,
        .serves = {.kind = BidKindRule::Assessed, .exactVer = 5},
        .layout = {.caption = QStringLiteral("입찰내역 작성"),
                   .leftPaneWidth = 315,
                   .pageCaptions = kAssessedPages,
                   .reasonButton = true,
                   .estDetailPanel = true,
                   .reasonList = true,
                   .sameOriginList = true,
                   .sameOriginHeadingHeight = 49,
                   .sameOriginNotes = true,
                   .assessmentNotePanel = true},
        .grids = {.detail = AssessedDetailColumns(false),
                  .detailFixedColumns = 6,
                  .summary = SummaryColumns(true),
                  .estDetail = EstDetailColumns(0)},
        .loading = {.priceMaxDecimals = 7,
                    .partPageRemark = RemarkRule::WorkType,
                    .kind5Label = QStringLiteral("제요율 적용 제외공종"),
                    .groupUnit = GroupUnitRule::QuantityAboveOne,
                    .partLoadMessage = QStringLiteral("입찰내역 데이타를 읽어들이는 중입니다."),
                    .directConstCost = true,
                    .estDetailCurrentColumn = 2,
                    .statusUnitColumn = QStringLiteral("qz_Unit")},
        .entry = {.psUnitLocks = true,
                  .acodeLocks = true,
                  .acodeFontColor = QColor(255, 0, 0),
                  .enterNeedsEmptyAcode = true},
        .rollUp = {.treeAncestors = AncestorBinding::Currency},
        .assessment = {.codes = SummaryCodes::Numeric,
                       .surveyTest = true,
                       .focusDetailsOnSummaryMove = true,
                       .sameOriginMemo = SameOriginMemo::KindLabelAndMemo,
                       .sameOriginPriceMaxDecimals = 7},
        .excel = {.columnCount = 18,
                  .unitColumn = QStringLiteral("qz_Unit"),
                  .priceRows = ExportedPriceRows::ItemRows,
                  .acodeNote = QStringLiteral("실적단가(입력불가) - "),
                  .exportFailureMedium = QStringLiteral("Text"),
                  .importProgressCaption = QStringLiteral("입찰내역 데이타 엑셀 읽어오기.")},
        .reports = {.splitPriceReport = QStringLiteral("Tqrpt_BidDetailLME2")},
        .proof = {.templateName = QStringLiteral("Template_Ver5"), .reason = &tv::reason::ReasonGenerationVer5()},
    };
}

// Has no format bounds, so it must come after the bounded variants in BillVariants, where the
// first variant that serves a bid wins. It alone works to one decimal: prices show one decimal,
// split entries are cut to one decimal, and both negative entries and imported prices are
// normalised. An acode row is only coloured green, never locked.
BillVariant EstVer6() {
    return {
        .className = BillVariant::kEstVer6,
        .unitName = QStringLiteral("u_frm_Bid_Est_Ver6"),
        .assessed = true,
        .skinnedControls = true,
        // Every assessed bid the variants above leave: the formats above 5.
        .serves = {.kind = BidKindRule::Assessed},
        .layout = {.caption = QStringLiteral("입찰내역 작성"),
                   .leftPaneWidth = 315,
                   .pageCaptions = kAssessedPages,
                   .reasonButton = true,
                   .estDetailPanel = true,
                   .reasonList = true,
                   .sameOriginList = true,
                   .sameOriginHeadingHeight = 49,
                   .sameOriginNotes = true,
                   .assessmentNotePanel = true},
        .grids = {.detail = AssessedDetailColumns(false),
                  .detailFixedColumns = 6,
                  .summary = SummaryColumns(true),
                  .estDetail = EstDetailColumns(0)},
        .loading = {.priceMaxDecimals = 1,
                    .partPageRemark = RemarkRule::PartPage,
                    .kind5Label = QStringLiteral("제요율 적용 제외공종"),
                    .groupUnit = GroupUnitRule::QuantityAboveOne,
                    .partLoadMessage = QStringLiteral("입찰내역 데이타를 읽어들이는 중입니다."),
                    .directConstCost = true,
                    .estDetailCurrentColumn = 2,
                    .statusUnitColumn = QStringLiteral("qz_Unit")},
        .entry = {.acodeFontColor = QColor(0, 128, 0), .negativeToZero = true, .splitOneDecimal = true},
        .rollUp = {.treeAncestors = AncestorBinding::Currency},
        .assessment = {.codes = SummaryCodes::Numeric,
                       .surveyTest = true,
                       .focusDetailsOnSummaryMove = true,
                       .sameOriginMemo = SameOriginMemo::KindLabelOrMaterial,
                       .sameOriginPriceMaxDecimals = 1},
        .excel = {.columnCount = 18,
                  .unitColumn = QStringLiteral("qz_Unit"),
                  .priceRows = ExportedPriceRows::ItemRows,
                  .acodeNote = QStringLiteral("실적단가(수정가능) - "),
                  .exportFailureMedium = QStringLiteral("Excel"),
                  .importProgressCaption = QStringLiteral("입찰내역 데이타 읽어오기."),
                  .importNormalisesPrices = true,
                  .checkPerfPriceAfterImport = true,
                  .openDialogDefaultExt = QStringLiteral("xls")},
        .reports = {.splitPriceReport = QStringLiteral("Tqrpt_BidDetailLME2")},
        .proof = {.templateName = QStringLiteral("Template_Ver5"), .reason = &tv::reason::ReasonGenerationVer5()},
    };
}

}  // namespace

// Built on the first call and kept for the life of the program, so callers may hold the reference.
// The order Bid, Ver2, Est, Ver5, Ver6 is the order the first-serving rule walks.
const std::vector<BillVariant>& BillVariants() {
    static const std::vector<BillVariant> variants{Bid(), EstVer2(), Est(), EstVer5(), EstVer6()};
    return variants;
}

// Eight columns; BP_Cd and BP_Level are kept at width 0 and marked fixed.
std::vector<ColumnSpec> PartGridColumns() {
    return {
        Col("BP_Cd", QStringLiteral("부분코드"), 0, kLeft, {}, false, true),
        Col("qz_PartName", QStringLiteral("부문"), 30),
        Col("BP_Name", QStringLiteral("부분명칭"), 86),
        Col("BP_AlterYN", QStringLiteral("대안가능"), 60, kCentre),
        Col("BP_ChgrName", QStringLiteral("담당자 이름"), 72),
        Col("BP_ChgrTel", QStringLiteral("담당자 연락처"), 85),
        Col("BP_Level", QStringLiteral("레벨"), 0, kLeft, {}, false, true),
        Col("BP_Memo", QStringLiteral("메모"), 64),
    };
}

// Has the 32 columns of the assessed bill grid outside Ver2, but its prices are built with Num, so
// they are read-only and uncoloured. BD_Level and qz_EstimateGJ are at width 0, and no column is
// marked fixed in this list.
std::vector<ColumnSpec> SameOriginColumns() {
    std::vector<ColumnSpec> c{
        Col("BD_DetailCd", QStringLiteral("상세코드"), 0),
        Col("BP_Cd", QStringLiteral("부분코드"), 0),
        Col("BD_PCd", QStringLiteral("부모코드"), 0),
        Col("BD_Class", QStringLiteral("공종/내역구분"), 0),
        Col("BD_Kind", QStringLiteral("종류"), 0),
        Col("BD_SundryPos", QStringLiteral("잡비위치"), 0),
        Col("BD_Level", QStringLiteral("lv"), 0),
        Col("BD_Acode", QStringLiteral("실적공사비코드"), 90),
        Col("BD_Name", QStringLiteral("명칭"), 235),
        Col("BD_Size", QStringLiteral("규격"), 135),
        Col("qz_Unit", QStringLiteral("단위"), 41),
        Num("qz_Qty", QStringLiteral("수량"), 50),
        Num("qz_MPrice", QStringLiteral("재료비단가"), 110),
        Num("qz_LPrice", QStringLiteral("노무비단가"), 110),
        Num("qz_EPrice", QStringLiteral("경비단가"), 110),
        Num("qz_TPrice", QStringLiteral("합계단가"), 110),
        Num("qz_MCost", QStringLiteral("재료비"), 110),
        Num("qz_LCost", QStringLiteral("노무비"), 110),
        Num("qz_ECost", QStringLiteral("경비"), 110),
        Num("qz_TCost", QStringLiteral("합계"), 110),
        Col("BD_Memo", QStringLiteral("메모"), 100),
        Col("qz_EstimateGJ", QStringLiteral("평가공종"), 0),
    };
    // The stored values and BD_OriCode follow at width 0, in the same order as
    // AssessedDetailColumns(false).
    for (const char* n : {"BD_Qty", "BD_MPrice", "BD_LPrice", "BD_EPrice", "BD_TPrice", "BD_MCost", "BD_LCost",
                          "BD_ECost", "BD_TCost", "BD_OriCode"})
        c.push_back(Col(n, QString(), 0));
    return c;
}

// The first column has an empty name and no heading and is 15 wide. BR_No is kept at width 0 and
// BR_Title is the one visible text column.
std::vector<ColumnSpec> ReasonListColumns() {
    return {
        Col("", QString(), 15),
        Col("BR_No", QStringLiteral("일련번호"), 0),
        Col("BR_Title", QStringLiteral("사유서명"), 348),
    };
}

// Both colours come from the grid platform, so the bill windows and other grids share them.
QColor PriceColumnColor() { return tv::grid::CreamColour(); }
QColor HighlightColor() { return tv::grid::HighlightColour(); }

// LockedKind is always red in every variant. Acode takes the variant's acodeFontColor, which is an
// invalid QColor in Bid, Ver2 and Est because they leave it out. For those variants it falls back
// to the grid's text colour just as Plain does.
QColor ToneColour(const BillVariant& variant, RowTone tone) {
    switch (tone) {
        case RowTone::Plain:
            break;
        case RowTone::LockedKind:
            return QColor(255, 0, 0);
        case RowTone::Acode:
            return variant.entry.acodeFontColor;
    }
    // Reached for Plain and for any value outside the enum; an invalid QColor tells the window to
    // keep the grid's text colour.
    return {};
}

}  // namespace tv::bill
