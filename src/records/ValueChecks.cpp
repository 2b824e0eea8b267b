/*
 * Implements the value checks: a fixed list of date column names, and refusal texts that are empty
 * when a date or number may be stored.
 */
#include "records/ValueChecks.h"

#include <array>
#include <cmath>

#include "platform/CalendarDay.h"
#include "platform/Formats.h"

namespace qrec {

bool IsDateColumn(std::string_view column) {
  static constexpr std::array<std::string_view, 7> kDates = {"TranDate", "TxanDate", "PostingDate", "PostDate",
                                                            "DocDate",  "GRVDate",  "DTODate"};
  for (std::string_view name : kDates)
    if (qplat::SameText(name, column)) return true;
  return false;
}

// A blank or whitespace-only value passes before the calendar test; a refused value is quoted
// untrimmed.
std::string DateRefusal(std::string_view value) {
  if (qplat::Trim(value).empty() || qplat::IsCalendarDay(value)) return {};
  return "'" + std::string(value) + "' is not a valid date (yyyy/mm/dd)";
}

std::string FiniteRefusal(double value) {
  if (std::isfinite(value)) return {};
  return "'" + qplat::FloatToStr(value) + "' is not a finite number";
}

// The finite test comes first so that NaN gets the finite message rather than the range one. The
// bound is strict, so exactly 1e15 is refused.
std::string AmountRefusal(double value) {
  if (!std::isfinite(value)) return FiniteRefusal(value);
  if (std::fabs(value) < kAmountBound) return {};
  return "'" + qplat::FloatToStr(value) + "' is out of range (magnitude must be below " +
         qplat::FloatToStr(kAmountBound) + ")";
}

std::string FieldRefusal(std::string_view column, const std::string& refusal) {
  return "Field " + std::string(column) + ": " + refusal;
}

}  // namespace qrec
