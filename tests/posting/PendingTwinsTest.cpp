// The look-up made before every follow-up trigger is queued: HQ's outbound
// queue only grows, so an index must answer it rather than a read of every
// trigger the company ever queued.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "db/LiteralLift.h"
#include "db/TsqlCompat.h"
#include "posting/SysWriteSvrTrig.h"
#include "support/ServerFixture.h"

namespace {

TEST(PendingTwins, TheLookUpIsAnsweredByItsIndex) {
  qtest::ServerFixture f;
  auto& hq = f.ctx.vData.Quenlor;
  qrec::TSvrTrig t(hq);
  t.Prepare();
  t.CO = "01";
  t.Branch = "002";
  t.TxTp = "POSASL";
  t.DocNo = "100017";
  t.Account = "D7";
  const std::string sql = qdb::tsql::Translate(qpost::swst_PendingTwinsSQL(t)).sql;
  // As written, and as the embedded driver runs it: its values bound.
  const auto lifted = qdb::LiftLiterals(sql);
  ASSERT_TRUE(lifted.lifted);
  for (const std::string& text : {sql, lifted.text}) {
    std::string plan;
    for (auto rs = hq.Query("EXPLAIN QUERY PLAN " + text); !rs.Eof(); rs.Next()) plan += rs["detail"].AsString() + "\n";
    EXPECT_THAT(plan, ::testing::HasSubstr("SEARCH SvrTrig USING INDEX SvrTrig_Twins (Status=? AND CO=? AND TxTp=? "
                                           "AND DocNo=? AND Account=? AND StockCode=?)"))
        << text;
    EXPECT_THAT(plan, ::testing::Not(::testing::HasSubstr("SCAN"))) << text;
  }
}

}  // namespace
