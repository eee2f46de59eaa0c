#pragma once
// Alternative items (Alternative_Master) and their bills (Alternative_Detail): the item list,
// the item's rows, the roll-up of a bill into its group rows and the cover total.
//
// Rules take the bid connection; every change that must stand together runs in one
// tv::db::Transaction (a savepoint inside a caller's transaction). Database failures throw
// tv::db::DbError; nothing here shows a message.
#include "data/RuleError.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tv::db {
class Connection;
}

namespace tv::altinci {

// A failure of an alternative-bid rule other than a database error; the message is for the user.
class AlterError : public tv::data::RuleError {
public:
    using RuleError::RuleError;
};

// Work fields: "A" 건축, "B" 토목, "C" 설비, "D" 전기, "E" 통신, "F" 조경.
const QStringList& AlterWorkFieldNames();
// The name of a work-field code ("" for any other text).
QString AlterWorkFieldName(const QString& partCd);
// The list index of a code (its first letter minus "A"); 0 when it is no work field.
int AlterWorkFieldIndex(const QString& partCd);
// The code of a list index ("A" plus the index).
QString AlterWorkFieldCode(int index);

struct AlterItem {
    qint64 amCd = 0;
    QString partCd, name, memo;
    QString partName;  // qz_PartName
};

// One Alternative_Detail row.
struct AlterDetailRow {
    qint64 detailCd = 0, amCd = 0;
    QString cls, kind, sundryPos;
    int level = 1;
    QString name, size, unit;
    double sumPQty = 0, qty = 0;
    double mPrice = 0, lPrice = 0, ePrice = 0, tPrice = 0;
    double mCost = 0, lCost = 0, eCost = 0, tCost = 0;
    QString memo;
};

// A plain decimal number: [sign]digits[.digits][(E|e)[sign]digits] (".5" and "5." too), with
// nothing around it. False (and *value untouched) for anything else or a value out of range.
bool ParsePlainNumber(QStringView text, double* value);

// ---- items -------------------------------------------------------------------------------------
// Every item in ascending AM_Cd.
std::vector<AlterItem> LoadAlterItems(tv::db::Connection& db);
// One item; false when there is none of that code.
bool LoadAlterItem(tv::db::Connection& db, qint64 amCd, AlterItem* item);
// Adds an item under the next code (100 for the first, else the largest plus 100); answers it.
qint64 InsertAlterMaster(tv::db::Connection& db, const QString& partCd, const QString& name, const QString& memo);
void UpdateAlterMaster(tv::db::Connection& db, qint64 amCd, const QString& partCd, const QString& name,
                       const QString& memo);
// Deletes the item with all its rows, in one transaction.
void DeleteAlterItem(tv::db::Connection& db, qint64 amCd);

// ---- rows --------------------------------------------------------------------------------------
// The item's rows of `kind` in AD_DetailCd order.
std::vector<AlterDetailRow> LoadAlterRows(tv::db::Connection& db, qint64 amCd, const QString& kind);
// Inserts one row with all twenty columns.
void InsertAlterRow(tv::db::Connection& db, const AlterDetailRow& row);
// The same for many rows, with one prepared statement.
void InsertAlterRows(tv::db::Connection& db, const std::vector<AlterDetailRow>& rows);

// The roll-up of a bill in row order: walking from the last row to the first, an item row ("S")
// adds its four unit prices (as currency) and four amounts to the sums of its level; a group row
// ("G") takes the sums of the level below it as its unit prices and TruncWon(qty x sum) as its
// amounts, adds them to its own level and clears the level below. A group with nothing below it
// gets zeros. Rows of another class or of a level below 1 are left alone.
void RollUpAlterDetail(std::vector<AlterDetailRow>& rows);

// The cover total: the exact sum of AD_TCost x AD_SumPQty (an empty multiplier counts 1) over the
// item rows of kinds other than "2", "3", "6", plus the exact sum of AD_TCost over the rows of kind "6".
long double AlterCoverTotal(tv::db::Connection& db, qint64 amCd);
// "대 안 입 찰 금 액  산 출 내 역 서 ( " + work-field name + " )".
QString AlterCoverTitle(const QString& partName);
// "대안공종 - " + item name.
QString AlterBillTitle(const QString& itemName);

}  // namespace tv::altinci
