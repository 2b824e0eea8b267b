#pragma once
// A second served branch beside a ServerFixture's: its own database and HQ
// control rows, its triggers, and a cycle run as that branch's server would.
//
//   qtest::ServerFixture f;            // serves 01/001
//   qtest::SecondBranch b(f, "002");   // branch002.db
//   auto id = b.AddTrigger("STKIBO", {{"DocNo", "61"}});
//   b.RunCycle();
//   EXPECT_EQ(b.Status(id), "9");
#include <cstdint>
#include <map>
#include <string>

#include "support/ServerFixture.h"

namespace qtest {

class SecondBranch {
 public:
  explicit SecondBranch(ServerFixture& f, const std::string& branch = "002");

  // Inserts a pending trigger at this branch ("0", CO 01 and this branch unless given).
  int64_t AddTrigger(const std::string& txTp, const std::map<std::string, std::string>& fields = {});
  // One pass over this branch's triggers; the fixture serves its own branch again afterwards.
  void RunCycle();
  std::string Status(int64_t recId) const;
  std::string Message(int64_t recId) const;
  void Exec(const std::string& sql) const;
  std::string Scalar(const std::string& sql) const;

  ServerFixture& f;
  std::string branch, path;
};

}  // namespace qtest
