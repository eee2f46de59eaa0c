#pragma once
// Shared helper routines and shared values of the program. No routine keeps state, shows a
// message or throws: failures come back as a fixed result.
#include <QString>
#include <QStringList>

// ---- shared values -------------------------------------------------------------------------
extern QString AppFolder;  // the program folder, without trailing separator

// ---- numbers -------------------------------------------------------------------------------
extern const QString kErrorText;  // "Error~!!"

// Text to number: every "," removed, then [blanks][sign]digits[.digits][(E|e)[sign]digits]
// [blanks] in the C locale (".5" and "5." are numbers). Anything else, or a value out of range,
// gives 0. ParseAmount is the same routine.
long double ToFloat(const QString& text);
long double ParseAmount(const QString& text);
// The comma-free text shown with the integer mask when it has no ".", else the decimal mask;
// empty when it is no number.
QString FormatNumberText(const QString& text);

// A number as a float mask shows it: "##0" (or "###,###,###,###,##0" when `group`), then
// "." and minDecimals "0" and "#" up to maxDecimals places ("##0.0######" is 1, 7; "##0.####" is
// 0, 4). The value is taken to 18 significant digits and that digit string is rounded half away
// from zero at the last kept place; trailing zeros are dropped down to minDecimals, and with
// none left the point goes too. Never "-0". Negative counts read as 0, minDecimals is at most
// maxDecimals. Empty for an infinite or NaN value.
QString FormatFloatMask(long double value, int minDecimals, int maxDecimals, bool group = true);

// Amounts shown with "###,###,###,###,###,##0", or "###,###,###,###,###,##0.######" when the
// value rounded to four decimals (halves to even) has a fraction. They differ in zero and in a
// value outside the four-decimal fixed-point range (|value| >= 922,337,203,685,477.5808):
//   FormatAmount        "0",         failure "Error~!!"
//   FormatAmountBlank   "" for exactly 0 (a value shown as "0" stays "0"), failure ""
//   FormatAmountQuiet   "0",         failure ""
//   FormatAmountZeroAs  zeroText for 0 and for a value shown as "0", failure "Error~!!"
QString FormatAmount(long double value);
QString FormatAmountBlank(long double value);
QString FormatAmountQuiet(long double value);
QString FormatAmountZeroAs(const QString& zeroText, long double value);
// FormatAmountZeroAs written into `text`, whose memory it reuses (grid fills of many rows).
void PutAmountZeroAs(QString& text, const QString& zeroText, long double value);

// Truncates toward zero to a whole number, except that a fraction close enough to 1 (0.999999
// for a positive value, fewer nines for a negative or long one) moves one away from zero.
long double TruncWon(long double value);
// The same rule at `decimals` places, applied to |value| and given the sign back.
long double TruncDecimals(int decimals, long double value);
// A currency amount as the whole-won mask "###,###,###,###,###" shows it: rounded to the won,
// halves away from zero.
long double RoundWon(long double value);

// Every number that enters a bid (amount, unit price, quantity) and every product and sum formed
// from them lies strictly between -kAmountLimit and kAmountLimit: 15 digits, inside the range of
// the four-decimal amounts that FormatAmount shows (922,337,203,685,477).
inline constexpr long double kAmountLimit = 900000000000000.0L;
// Whether `value` is finite and |value| < kAmountLimit.
bool InAmountRange(long double value);
// The refusal of a number outside the range: "숫자의 크기는 900,000,000,000,000 미만이어야 합니다."
QString AmountRangeText();
// A text of a file or an entry as a message quotes it: at most 40 characters, then "…".
QString QuotedText(const QString& text);
// What a text read as an amount holds.
enum class AmountRead { Number, NoNumber, OutOfRange };
// Reads `text` as ToFloat does: Number, with the value, for a number in the range; OutOfRange
// for a number outside it, one too large for any type too (5,000 digits, "1e5000"); NoNumber for
// any other text, a blank one, "inf" and "nan" included. The value is 0 unless Number.
AmountRead ReadAmountText(const QString& text, long double* value);
// Reads `text` as ToFloat does (0 for a text that is no number) and answers whether the value
// lies in the range (ReadAmountText is not OutOfRange).
bool ReadAmount(const QString& text, long double* value);

// ---- texts ---------------------------------------------------------------------------------
// Cuts in CP949 bytes without splitting a double-byte character: the longest prefix of at most
// `count` bytes, padded with one blank when a double-byte character had to be left out.
// count <= 0 gives ""; a text that fits comes back whole.
QString CutAnsi(const QString& text, int count);
// The byte length at which to cut `text` near `count`: -1 when the text is shorter than count
// bytes, count - 1 when cutting at count would split a double-byte character, else count.
// count <= 0 comes back unchanged.
int SafeCutLength(const QString& text, int count);
QString TextOrDefault(const QString& text, const QString& defaultText);

// ---- folders -------------------------------------------------------------------------------
// Deletes the files (not sub-folders) of `folder`, in name order, then the folder. Appends to
// `errors` (never cleared): "SL-01" empty path; "SL-02" a file was not deleted (nothing after it
// is touched); "SL-03" the folder was not removed. It neither changes the current directory
// nor touches AppFolder: a folder that is the current directory is removed all the same.
void RemoveFolder(const QString& folder, QStringList& errors);
// The per-user folder: $TENVORA_HOME or ~/.local/share/tenvora, created when missing, without
// trailing separator; "" when it cannot be made.
QString GetWindowsDir();

// ---- reason-paper titles -------------------------------------------------------------------
extern const QStringList kReasonTitles7;
extern const QStringList kReasonTitles6;
// 1-based position of `title` (compared exactly, untrimmed) in the list, 0 when absent.
int ReasonTitleIndex7(const QString& title);
int ReasonTitleIndex6(const QString& title);
