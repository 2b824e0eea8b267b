/*
 * These are substring searches over the recorded log lines, and each matching line counts once,
 * however often the text appears in it.
 */
#include "support/RecordingUi.h"

namespace qtest {

bool RecordingUi::Logged(const std::string& text) const { return CountLogged(text) > 0; }

int RecordingUi::CountLogged(const std::string& text) const {
  int n = 0;
  for (const auto& l : log)
    if (l.find(text) != std::string::npos) ++n;
  return n;
}

}  // namespace qtest
