#pragma once
// The one door from the server logic to the window. The Qt window implements it;
// tests pass a recording fake; headless runs write to the console.
#include <string>

namespace qshell {

class UiSink {
 public:
  virtual ~UiSink() = default;
  // Appends one finished log line to the memo and lets the window process
  // pending events (repaint, Stop pressed during a tick).
  virtual void AppendLog(const std::string& line) = 0;
  // The modal "System Error" dialog.
  virtual void ShowSystemError(const std::string& errorNo, const std::string& message, const std::string& prgName,
                               const std::string& routine) = 0;
  // The modal "SQL Error" message box of the HQ batch executor.
  virtual void ShowSqlError(const std::string& message) = 0;
  // The platform's default box for an error raised out of start-up or a tick.
  virtual void ShowDefaultError(const std::string& message) = 0;
};

// Writes to standard output and error; never waits.
class ConsoleUi : public UiSink {
 public:
  void AppendLog(const std::string& line) override;
  void ShowSystemError(const std::string& errorNo, const std::string& message, const std::string& prgName,
                       const std::string& routine) override;
  void ShowSqlError(const std::string& message) override;
  void ShowDefaultError(const std::string& message) override;
};

}  // namespace qshell
