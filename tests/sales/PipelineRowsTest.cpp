// The benchmark's POS sale workload, run end to end: the HQ and branch
// databases must hold the same rows as the listing below, which the pipeline
// produced before its database layer was made faster. Any change to what the
// pipeline writes shows here as the rows that differ.
//
// After a change that is meant to alter the rows, write the listing again with
//   build/pipeline_bench --rows tests/sales/PosWorkloadRows.txt
// and check the difference before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "PosWorkload.h"
#include "platform/Clock.h"
#include "support/TempDir.h"

namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// Lines of `a` missing from `b`, both sorted per database section; at most `max`.
std::string Missing(const std::vector<std::string>& a, const std::vector<std::string>& b, size_t max = 15) {
  std::vector<std::string> sa(a), sb(b), diff;
  std::sort(sa.begin(), sa.end());
  std::sort(sb.begin(), sb.end());
  std::set_difference(sa.begin(), sa.end(), sb.begin(), sb.end(), std::back_inserter(diff));
  std::string out;
  for (size_t i = 0; i < diff.size() && i < max; ++i) out += "  " + diff[i].substr(0, 400) + "\n";
  if (diff.size() > max) out += "  ... " + std::to_string(diff.size() - max) + " more\n";
  return out;
}

TEST(PipelineRows, WorkloadLeavesTheRowsItLeftBefore) {
  qplat::Clock::Instance().SetFixed(qbench::kSaleDate, "10:00:00");
  const auto w = qbench::ListingSize();
  qtest::TempDir dir;
  qbench::BuildWorkload(dir.Path().string(), w);
  qbench::RunToEnd(dir.Path().string(), w);
  const auto rows = qbench::WorkloadListing(dir.Path().string(), w);
  qplat::Clock::Instance().Release();

  const auto expected = Lines(qtest::ReadFile(std::string(QUENLOR_TESTS_DIR) + "/sales/PosWorkloadRows.txt"));
  ASSERT_GT(expected.size(), 1000u);
  EXPECT_TRUE(rows == expected) << "rows expected but not found:\n"
                                << Missing(expected, rows) << "rows found but not expected:\n"
                                << Missing(rows, expected);
  EXPECT_EQ(qbench::CountTriggers(dir.Path().string(), w, "Status = '0'"), 0);
}

}  // namespace
