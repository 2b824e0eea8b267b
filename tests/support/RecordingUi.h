#pragma once
// A UI that records what the server showed, for assertions.
#include <string>
#include <vector>

#include "shell/UiSink.h"

namespace qtest {

struct ShownError {
  std::string errorNo, message, prgName, routine;
};

class RecordingUi : public qshell::UiSink {
 public:
  void AppendLog(const std::string& line) override { log.push_back(line); }
  void ShowSystemError(const std::string& errorNo, const std::string& message, const std::string& prgName,
                       const std::string& routine) override {
    errors.push_back({errorNo, message, prgName, routine});
  }
  void ShowSqlError(const std::string& message) override { sqlErrors.push_back(message); }
  void ShowDefaultError(const std::string& message) override { defaultErrors.push_back(message); }

  // True when some log line contains the text.
  bool Logged(const std::string& text) const;
  int CountLogged(const std::string& text) const;

  std::vector<std::string> log;
  std::vector<ShownError> errors;
  std::vector<std::string> sqlErrors;
  std::vector<std::string> defaultErrors;
};

}  // namespace qtest
