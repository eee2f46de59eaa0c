#pragma once
// The rows of one subcontract exchanged with a workbook: a data sheet of twelve columns and a
// legend sheet. An import writes the values of each sheet row back into the subcontract's row
// at the same position, which keeps every row's key and parent on its bill row; a workbook whose
// rows are not the subcontract's rows is refused, naming the row, and nothing changes.
#include "data/altinci/IncidentalStore.h"

#include <QString>
#include <functional>

class Tdm_Main;

namespace tv::altinci {

inline const QString kWorkbookPrefix = QStringLiteral("부대입찰내역_");

// Whether the file name (without its folder) begins with the prefix.
bool IsIncidentalWorkbookName(const QString& path);
// The two-line refusal of a file name without the prefix.
QString WorkbookNameRefusedText();

// Writes the rows of subcontract `imCd` (in code order) to the .xlsx file `path`. `step` runs
// after each row. Answers false with a message on failure; an older file stays as it was.
bool ExportIncidental(Tdm_Main& dm, const QString& bidName, const QString& imCd, const QString& path,
                      QString* error = nullptr, const std::function<void()>& step = {});

// An import that would leave the subcontract unlisted (IsListed): every item row other than the
// sundry ones imported with quantity 0. Nothing is changed; the subcontract may go instead.
class SubcontractEmptiedError : public IncidentalError {
public:
    SubcontractEmptiedError();
};

// Replaces the values of the rows of subcontract `imCd` of part `bpCd` with the first sheet of
// the workbook at `path` (.xlsx or .xls), in one transaction; the group rows then carry the sums
// of the item amounts below them. Quantities are checked as typed ones are: an item row of
// quantity 0 goes with the groups it leaves empty; item amounts are cut to whole won. Throws
// IncidentalError with the message (tv::db::DbError on a database failure), and nothing changes,
// for a sheet of more rows than the subcontract (refused while it is read), a row that is not the
// subcontract's, a level that is no whole number from 1 to 7 (or the row's own), a negative
// quantity or one above what the bill leaves, or a number or sum outside the range of amounts;
// SubcontractEmptiedError for a sheet that leaves the subcontract unlisted.
void ImportIncidental(Tdm_Main& dm, const QString& bpCd, const QString& imCd, const QString& path);

}  // namespace tv::altinci
