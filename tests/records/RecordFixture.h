#pragma once
// The fixtures the record tests share: the clock stands at 2024/03/07
// 09:05:03 through each test, the ledger tests run their records' statements
// on a real SQLite HQ database, and the document tests key their rows alike.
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

// Prepares a document row (header, line, payment or sub-row) with the key the
// document tests share: company 01, branch 002, a POSCSH sale 123 on CASH.
template <class R>
void DocKey(R& rec) {
  rec.Prepare();
  rec.CO = "01";
  rec.Branch = "002";
  rec.TxTp = "POSCSH";
  rec.DocNo = "123";
  rec.Account = "CASH";
}

}  // namespace rectest
