#pragma once
// What HQ will not store or post by, whichever processor writes the row: a
// date column whose text names no day, an amount that is not a finite number
// or too large for its sums. Every record class's statement (Record::Succeed)
// and every plain column copy (CopyValue, RecordInsert) asks here, so a value
// is refused before anything is written, with the column and the value named.
#include <string>
#include <string_view>

namespace qrec {

// Whether a column, by the name statements write (in any letter case), holds
// a date "yyyy/mm/dd" in every table that has it. Only the dates HQ posts
// and looks periods up by, each checked in schema/quenlor.sql to be such a
// text wherever it occurs: TranDate, TxanDate, PostingDate, PostDate,
// DocDate, GRVDate and the DTODate stamp. Columns named like dates that hold
// other texts (a card's "MM/YY" expiry, the shop's ISO date-times) are not.
bool IsDateColumn(std::string_view column);

// Every number HQ takes from a branch row is below this in magnitude.
// Generous for money (SQL Server's money type stops at about 9.2E14, and a
// double no longer holds cents beyond it), and far enough below the double's
// range that no sum, ageing or product of such amounts overflows.
inline constexpr double kAmountBound = 1e15;

// Empty when the value may be stored; otherwise why not, the value quoted:
// "'2026/02/30' is not a valid date (yyyy/mm/dd)". A blank date passes: it
// has its own meaning (today, or no date) where it is allowed.
std::string DateRefusal(std::string_view value);
// "'INF' is not a finite number".
std::string FiniteRefusal(double value);
// Non-finite, or "'1E308' is out of range (magnitude must be below 1E15)".
std::string AmountRefusal(double value);

// "Field <column>: <refusal>", the form of a value that is not of its
// column's kind.
std::string FieldRefusal(std::string_view column, const std::string& refusal);

}  // namespace qrec
