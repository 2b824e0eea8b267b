#pragma once
// The server's log and dialogs on the main window. Headless, log lines also go
// to standard output, and dialogs and boxes go to the log and standard error
// without waiting for anyone; a headless program has no window at all.
#include "shell/UiSink.h"

class TfrmQHO000;

class QtUi : public qshell::UiSink {
 public:
  // window may be null only headless.
  QtUi(TfrmQHO000* window, bool headless) : window_(window), headless_(headless) {}
  QtUi(TfrmQHO000& window, bool headless) : QtUi(&window, headless) {}
  void AppendLog(const std::string& line) override;
  void ShowSystemError(const std::string& errorNo, const std::string& message, const std::string& prgName,
                       const std::string& routine) override;
  void ShowSqlError(const std::string& message) override;
  void ShowDefaultError(const std::string& message) override;

 private:
  // Headless form of a dialog: one stamped line in the memo and on stderr.
  void Report(const std::string& text);
  TfrmQHO000* window_;
  bool headless_;
};

// The application's title, used by the message boxes.
inline constexpr const char* kApplicationTitle = "QUENLOR Head Office Server";
