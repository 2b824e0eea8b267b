#pragma once
// The fixtures the record tests share: the clock stands at 2024/03/07
// 09:05:03 through each test, and the ledger tests run their records'
// statements on a real SQLite HQ database.
#include <gtest/gtest.h>

#include <string>

#include "db/ResultSet.h"
#include "platform/Clock.h"
#include "shell/SysGen.h"
#include "support/TestDb.h"

namespace rectest {

// Base is the GoogleTest fixture built on: ::testing::TestWithParam<P> for a
// parameterised suite.
template <class Base = ::testing::Test>
class FixedClock : public Base {
 protected:
  void SetUp() override { qplat::Clock::Instance().SetFixed("2024/03/07", "09:05:03"); }
  void TearDown() override { qplat::Clock::Instance().Release(); }
};

class RecordTest : public FixedClock<> {
 protected:
  // Runs one record's statement as a batch of its own; the record must pass.
  template <class R>
  void Run(R& rec) {
    ASSERT_EQ(rec.GenerateSQL(), "0");
    qshell::sg_AddSQL(t.ctx, rec.ReturnSQL(), "NEW");
    ASSERT_TRUE(qshell::sg_ExecSQL(t.ctx)) << (t.ui.sqlErrors.empty() ? "" : t.ui.sqlErrors.back());
  }
  qdb::ResultSet Rows(const std::string& sql) { return t.ctx.vData.Quenlor.Query(sql); }

  qtest::HqContext t;
};

}  // namespace rectest
