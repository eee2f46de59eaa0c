#pragma once
// The proof database schema (.pbd beside the bid file): the reason papers of one bid, their
// unit-price breakdowns and the proof images, as SQLite DDL. Two generations exist: the
// template "Template" (format versions 3 and 4) and "Template_Ver5" (5 and later), which adds
// the link table Bid_ProofCon between reason papers and a bid-wide pool of proofs.
//
// This unit needs only Qt Core: the template generator of libTenvoraImg.so compiles it too.
#include <QList>
#include <QString>
#include <QStringList>

namespace tv::data {

inline constexpr const char* kTblProofBasicInfo = "Bid_BasicInfo";
inline constexpr const char* kTblProofReasonPaper = "Bid_ReasonPaper";
inline constexpr const char* kTblProofDanGa = "Bid_DanGa";
inline constexpr const char* kTblProof = "Bid_Proof";
inline constexpr const char* kTblProofCon = "Bid_ProofCon";

enum class ProofGeneration {
    Ver3,  // "Template": Bid_BasicInfo, Bid_ReasonPaper, Bid_DanGa, Bid_Proof
    Ver5,  // "Template_Ver5": the same and Bid_ProofCon
};

enum class ProofColumnType {
    Text,     // TEXT COLLATE NOCASE
    Integer,  // keys, codes, the revision number
    Real,     // amounts and the breakdown order key
    Blob,     // image bytes
};

struct ProofColumn {
    const char* name;
    ProofColumnType type;
};

// The tables of a generation, in their stored order.
QStringList ProofTables(ProofGeneration generation);

// The columns of `table` (any letter case) in their stored order; empty for an unknown table.
QList<ProofColumn> ProofTableColumns(const QString& table);
QStringList ProofTableColumnNames(const QString& table);

// The CREATE TABLE and CREATE INDEX statements of a generation, as one script.
QString ProofSchemaScript(ProofGeneration generation);

}  // namespace tv::data
