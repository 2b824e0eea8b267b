#pragma once
// Fixed value formats of every statement the server writes. The locale is never
// consulted: dates "yyyy/mm/dd", times "HH:mm:ss", "." as decimal separator.
#include <cstdint>
#include <string>
#include <string_view>

namespace qplat {

// The general floating-point format: at most 15 significant digits, no trailing
// zeros, exponent form ("1E-6", "1.5E20") below 0.00001 or above 15 integer digits.
std::string FloatToStr(double value);
std::string IntToStr(int64_t value);

// The single quoting helper: wraps in single quotes, doubling each quote inside.
std::string QuotedStr(std::string_view text);

// First n characters (code points) of a UTF-8 text; never splits a sequence.
std::string CutText(std::string_view text, int n);

// Quoted forms used throughout statement building.
inline std::string Q(std::string_view text) { return QuotedStr(text); }
inline std::string QCut(std::string_view text, int n) { return QuotedStr(CutText(text, n)); }
inline std::string QF(double v) { return QuotedStr(FloatToStr(v)); }
inline std::string QI(int64_t v) { return QuotedStr(IntToStr(v)); }

std::string Trim(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);

// Strict conversions: the whole trimmed text must be a number.
bool TryStrToInt(std::string_view s, int64_t& out);
bool TryStrToFloat(std::string_view s, double& out);
// Raise std::invalid_argument naming the text when it is not a number.
int64_t StrToInt(std::string_view s);
double StrToFloat(std::string_view s);
int64_t StrToIntDef(std::string_view s, int64_t def);
double StrToFloatDef(std::string_view s, double def);

// Half to even, at |decimals| places (at most 20).
double RoundHalfEven(int decimals, double value);

}  // namespace qplat
