#pragma once
// A table of validation cases: each starts from a row the class accepts,
// changes a few fields and expects a result ("0" or "code - message").
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rectest {

template <class R>
struct Case {
  std::string name;
  std::function<void(R&)> change;
  std::string result;
};

template <class R>
void RunCases(const std::function<R()>& valid, const std::vector<Case<R>>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    R rec = valid();
    c.change(rec);
    EXPECT_EQ(rec.GenerateSQL(), c.result);
  }
}

}  // namespace rectest
