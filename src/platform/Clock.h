#pragma once
// The one clock of the process. The HQ date of the embedded engine's GETDATE and
// the local time both come from here, so tests can fix or move time.
#include <chrono>
#include <string>

namespace qplat {

struct DateTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  std::string DateText() const;  // yyyy/mm/dd
  std::string TimeText() const;  // HH:mm:ss
  std::string IsoText() const;   // yyyy-mm-dd HH:mm:ss (what GETDATE returns)
};

class Clock {
 public:
  // Local wall-clock time, or the fixed time a test set.
  DateTime Now() const;
  void SetFixed(const DateTime& t);
  void SetFixed(const std::string& date, const std::string& time);  // "yyyy/mm/dd", "HH:mm:ss"
  void Release();  // back to the real clock
  bool IsFixed() const { return fixed_; }

  static Clock& Instance();

 private:
  bool fixed_ = false;
  DateTime fixedTime_;
};

// Adds days to a yyyy/mm/dd date (proleptic Gregorian).
std::string AddDays(const std::string& date, int days);
bool ParseDate(const std::string& date, int& y, int& m, int& d);

}  // namespace qplat
