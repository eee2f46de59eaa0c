/*
 * Two fixed generation records, each built once as a function-local static, so the references
 * handed out stay valid for the whole run and can be held as const ReasonGeneration& members.
 * Headings are computed from a title's 1-based place: titleIndex maps the title text to its place,
 * and the headings function turns that place into six headings. Both generations share one heading
 * table in CommonHeadings and differ only in the list length and in whether title 5 has sections
 * of its own. HeadingsOf chains the two function pointers.
 */
#include "data/reason/ReasonGeneration.h"

#include "data/u_SysLib.h"

namespace tv::reason {

namespace {

// Headings of title n of a list of `count` titles: sections 1 to 3 for every title, 4 to 6 for
// titles 1 to 4 (alike in both lists) and for title 5 when `title5Own` (the six-title list);
// any other title uses sections 1 to 3 only.
SectionHeadings CommonHeadings(int n, int count, bool title5Own) {
    SectionHeadings h;
    // A place outside 1..count, including the 0 that titleIndex answers for unknown text, leaves
    // all six headings empty, so every section counts as unused; HeadingsFirst(8) and
    // HeadingsVer5(0) both come back empty.
    if (n < 1 || n > count) return h;
    h[0] = QStringLiteral("절감(초과)사유");
    h[1] = QStringLiteral("설계내용");
    h[2] = QStringLiteral("변경내용");
    // Titles 3 and 4 fill only h[3] and h[4], so section 6 stays empty for them; titles 1, 2 and
    // an own title 5 use all six sections.
    switch (n) {
        case 1:
            h[3] = QStringLiteral("조합장비 선정사유");
            h[4] = QStringLiteral("변경내용의 현장작업 여건과의 부합성");
            h[5] = QStringLiteral("변경장비 반입에 따른 현장여건 현황");
            break;
        case 2:
            h[3] = QStringLiteral("효율성 높은 장비 선정사유");
            h[4] = QStringLiteral("효율성 높은 장비의 현장작업 여건과의 부합성");
            h[5] = QStringLiteral("효율성 높은 장비의 반입에 따른 현장여건 현황");
            break;
        case 3:
            h[3] = QStringLiteral("대체 가설재선정사유");
            h[4] = QStringLiteral("대체 가설재의 현장작업 여건과의 부합성");
            break;
        case 4:
            h[3] = QStringLiteral("저가구매 현황");
            h[4] = QStringLiteral("저가 구매 자재의 구매내용 및 설계내용과 부합성");
            break;
        case 5:
            // Without title5Own, title 5 falls through with only sections 1 to 3 filled, the same
            // as titles 6 and 7 of the seven-title list.
            if (!title5Own) break;
            h[3] = QStringLiteral("투입장비 선정사유");
            h[4] = QStringLiteral("투입장비의 현장작업 여건과의 부합성");
            h[5] = QStringLiteral("투입장비의 반입에 따른 현장여건 현황");
            break;
        default:
            break;
    }
    return h;
}

// Seven titles, and title 5 is not special: HeadingsFirst(5), (6) and (7) each give three
// headings, and HeadingsFirst(3) gives five.
SectionHeadings HeadingsFirst(int n) { return CommonHeadings(n, 7, false); }
// Six titles, with title 5 owning sections 4 to 6: HeadingsVer5(5) gives six headings and
// HeadingsVer5(6) gives three.
SectionHeadings HeadingsVer5(int n) { return CommonHeadings(n, 6, true); }

}  // namespace

const ReasonGeneration& ReasonGenerationFirst() {
    // Designated initializers must follow the member order of ReasonGeneration; initialization of
    // the static happens once, on the first call.
    static const ReasonGeneration g{.editorForm = "Tfrm_ReasonPaper",
                                    .proofSchema = tv::data::ProofGeneration::Ver3,
                                    .proofSaveForm = "Tfrm_ProofSave",
                                    .proofSelectForm = "Tfrm_ProofSelect",
                                    .paperReport = "Tfrm_rep_ReasonPaper",
                                    .dangaReport = "Tfrm_rep_Danga",
                                    .imageReport = "Tfrm_Rep_Image",
                                    .titles = kReasonTitles7,
                                    .titleIndex = &ReasonTitleIndex7,
                                    .headings = &HeadingsFirst,
                                    .pooledProofs = false,
                                    .proofTabCaption = QStringLiteral("증빙서류관리(이미지파일)"),
                                    .proofNameHeader = QStringLiteral("증빙서류명"),
                                    .printerSetDialog = false,
                                    .checkedProofsOnly = false};
    return g;
}

const ReasonGeneration& ReasonGenerationVer5() {
    static const ReasonGeneration g{.editorForm = "Tfrm_ReasonPaper_Ver5",
                                    .proofSchema = tv::data::ProofGeneration::Ver5,
                                    .proofSaveForm = "Tfrm_ProofSave_Ver5",
                                    .proofSelectForm = "Tfrm_ProofSelect_Ver5",
                                    .paperReport = "Tfrm_rep_ReasonPaper_Ver5",
                                    .dangaReport = "Tfrm_rep_Danga_Ver5",
                                    .imageReport = "Tfrm_Rep_Image_Ver5",
                                    .titles = kReasonTitles6,
                                    .titleIndex = &ReasonTitleIndex6,
                                    .headings = &HeadingsVer5,
                                    .pooledProofs = true,
                                    .proofTabCaption = QStringLiteral("증빙자료관리(이미지파일)"),
                                    .proofNameHeader = QStringLiteral("증빙자료명"),
                                    .printerSetDialog = true,
                                    .checkedProofsOnly = true};
    return g;
}

// The place comes from this generation's own title list, so the same text can get different
// headings under the two generations; text that is not in the list gives empty headings.
SectionHeadings HeadingsOf(const ReasonGeneration& generation, const QString& title) {
    return generation.headings(generation.titleIndex(title));
}

}  // namespace tv::reason
