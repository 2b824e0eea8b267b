/*
 * Produces the locale-independent texts that statements embed, meaning number formats, quoting,
 * UTF-8-safe cutting and trimming, and parses numbers strictly. FloatToStr first prints 15
 * significant digits with "%.14e" and then rebuilds plain or exponent notation from that mantissa
 * and exponent.
 */
#include "platform/Formats.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cfenv>
#include <stdexcept>

namespace qplat {

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  if (value == 0) return "0";  // also -0.0
  // Round to 15 significant digits first, so 0.1 + 0.2 prints as 0.3.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.14e", value);
  std::string s(buf);
  const auto epos = s.find('e');
  std::string mant = s.substr(0, epos);
  // Tracing 0.1 + 0.2: the buffer holds "3.00000000000000e-01", the digits trim to "3", and exp10
  // is -1, giving "0." followed by "3".
  const int exp10 = std::atoi(s.c_str() + epos + 1);
  bool neg = false;
  if (mant[0] == '-') {
    neg = true;
    mant.erase(0, 1);
  }
  std::string digits;
  for (char c : mant)
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  // An exponent below -5 or from 15 upward uses E form, so 1e-6 prints as "1E-6" and 1.5e20 as
  // "1.5E20".
  if (exp10 < -5 || exp10 >= 15) {
    out = digits.substr(0, 1);
    if (digits.size() > 1) out += "." + digits.substr(1);
    out += "E" + std::to_string(exp10);
  } else if (exp10 < 0) {
    out = "0." + std::string(static_cast<size_t>(-exp10 - 1), '0') + digits;
  } else {
    const size_t intLen = static_cast<size_t>(exp10) + 1;
    // When there are no more digits than integer places, zeros are padded on: 1500 gives digits
    // "15" with intLen 4, producing "1500".
    if (digits.size() <= intLen) {
      out = digits + std::string(intLen - digits.size(), '0');
    } else {
      out = digits.substr(0, intLen) + "." + digits.substr(intLen);
    }
  }
  return neg ? "-" + out : out;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

std::string QuotedStr(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out.push_back('\'');
  for (char c : text) {
    // Each quote is doubled, so O'Neil becomes 'O''Neil'.
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  out.push_back('\'');
  return out;
}

std::string CutText(std::string_view text, int n) {
  if (n < 0) n = 0;
  size_t i = 0;
  int count = 0;
  while (i < text.size() && count < n) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t len = 1;
    // Only lead bytes set the length. A stray continuation byte counts as one character, and a
    // sequence cut off at the end of the text is shortened rather than read past.
    if (c >= 0xF0) len = 4;
    else if (c >= 0xE0) len = 3;
    else if (c >= 0xC0) len = 2;
    if (i + len > text.size()) len = text.size() - i;
    i += len;
    ++count;
  }
  return std::string(text.substr(0, i));
}

std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(0, e));
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

bool TryStrToInt(std::string_view s, int64_t& out) {
  const std::string t = Trim(s);
  if (t.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(t.c_str(), &end, 10);
  // strtoll sets ERANGE for values outside 64 bits, and any text left after the number also fails.
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool TryStrToFloat(std::string_view s, double& out) {
  const std::string t = Trim(s);
  if (t.empty()) return false;
  // The character list rejects forms strtod would otherwise accept, such as "inf", "nan" and
  // hexadecimal.
  for (char c : t)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
      return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // Out-of-range results report ERANGE and are refused.
  if (errno == ERANGE || *end != '\0') return false;
  out = v;
  return true;
}

int64_t StrToInt(std::string_view s) {
  int64_t v = 0;
  if (!TryStrToInt(s, v)) throw std::invalid_argument("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

double StrToFloat(std::string_view s) {
  double v = 0;
  if (!TryStrToFloat(s, v)) throw std::invalid_argument("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

int64_t StrToIntDef(std::string_view s, int64_t def) {
  int64_t v = 0;
  return TryStrToInt(s, v) ? v : def;
}

double StrToFloatDef(std::string_view s, double def) {
  double v = 0;
  return TryStrToFloat(s, v) ? v : def;
}

}  // namespace qplat

namespace qplat {

double RoundHalfEven(int decimals, double value) {
  // Negative decimals round at the same places as positive ones, and more than 20 places is
  // capped.
  int d = decimals < 0 ? -decimals : decimals;
  if (d > 20) d = 20;
  const double scale = std::pow(10.0, d);
  const int old = std::fegetround();
  // nearbyint follows the current rounding mode; to-nearest rounds ties to even, so 2.5 at 0
  // places gives 2 and 3.5 gives 4. The previous mode is restored afterwards.
  std::fesetround(FE_TONEAREST);
  const double r = std::nearbyint(value * scale) / scale;
  std::fesetround(old);
  return r;
}

}  // namespace qplat
