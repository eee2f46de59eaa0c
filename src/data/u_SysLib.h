#pragma once
// Shared helper routines and shared values of the program.
#include <QString>
#include <QStringList>

// ---- shared values -------------------------------------------------------------------------
extern QString AppFolder;          // the program folder, without trailing separator
extern QString ProofFilePath;      // the proof database connected on the second connection
extern QString SelectedProofNo;    // the proof picker's choice
extern QString SelectedProofName;

// ---- numbers -------------------------------------------------------------------------------
extern const QString kErrorText;   // "Error~!!"

long double ToFloat(const QString& text);
long double ParseAmount(const QString& text);
QString FormatNumberText(const QString& text);

QString FormatAmount(long double value);
QString FormatAmountBlank(long double value);
QString FormatAmountQuiet(long double value);
QString FormatAmountZeroAs(const QString& zeroText, long double value);

long double TruncWon(long double value);
long double TruncDecimals(int decimals, long double value);

// ---- texts ---------------------------------------------------------------------------------
// Cuts in CP949 bytes without splitting a double-byte character.
QString CutAnsi(const QString& text, int count);
int SafeCutLength(const QString& text, int count);
QString TextOrDefault(const QString& text, const QString& defaultText);

// ---- folders -------------------------------------------------------------------------------
void RemoveFolder(const QString& folder, QStringList& errors);  // appends "SL-01".."SL-03"
QString GetWindowsDir();  // the per-user folder: $TENVORA_HOME or ~/.local/share/tenvora

// ---- reason-paper titles -------------------------------------------------------------------
extern const QStringList kReasonTitles7;
extern const QStringList kReasonTitles6;
int ReasonTitleIndex7(const QString& title);
int ReasonTitleIndex6(const QString& title);
