// A laybye's expiry end to end: HQ's header "E", one "LAYBYE EXPIRY" ledger
// row, the goods released and, under company parameter 53 "I", moved back to
// their default warehouse.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "debtors/LaybyeScenario.h"

using laybyetest::LaybyeFixture;

namespace {

// The branch lines lie in warehouse 02. HQ starts with A1 at 02 (on hand 3, laybye 3) and A1 at 01
// (on hand 10). Parameter 53 "I" moves released goods out, and branch parameter 1 "03" is the
// warehouse used when an item has no default.
struct ExpiryFixture : LaybyeFixture {
  ExpiryFixture() {
    Items();
    LaybyeAccount();
    Header();
    HqHeader();
    StockLine(1, "A1", 3, "02");  // default warehouse "01"
    StockLine(2, "D1", 1.5, "02");  // no default warehouse: branch parameter 1
    StockLine(3, "KIT", 1, "02");   // components stay in the line's warehouse
    ctx.ParamTables.par_CO[53] = "I";
    ctx.ParamTables.par_Branch[1] = "03";
    Hq("INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand, Laybye) VALUES ('01','001','A1','02',3,3),"
       "('01','001','A1','01',10,0)");
  }
  int64_t Trigger() {
    return AddTrigger("POSLEX", {{"Account", "DLB1"}, {"DocNo", "X1"}, {"Text1", "LB100"}, {"Text2", "5001"}});
  }
  std::string Balances() const {
    return HqScalar("SELECT GROUP_CONCAT(StockCode || ':' || WH || ':' || Laybye || ':' || Onhand, ' ') FROM "
                    "(SELECT * FROM STKBalance ORDER BY StockCode, WH)");
  }
};

}  // namespace

TEST(LaybyeExpiry, ExpiresTheHeaderAndMovesTheGoodsToTheirDefaultWarehouse) {
  ExpiryFixture f;
  auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  qtest::ExpectRedeliveryChangesNothing(f, id);
  EXPECT_EQ(f.HqScalar("SELECT Status || '|' || DTODate || '|' || DTOTime || '|' || DTOUser || '|' || DTOMacID FROM "
                       "POSLBHead"),
            "E|2024/03/07|09:05:03|HQSVR|1A2B3C4D");
  EXPECT_EQ(f.HqScalar("SELECT TXTP || '|' || DETAILS || '|' || DRCR || '|' || AMOUNT || '|' || AP FROM POSLBTXAN"),
            "POSLEX|LAYBYE EXPIRY|D|0.0|100");
  // A1's 3 leaves 02 for its default 01, so 01 goes from 10 to 13. D1 has no default, so its 1.5
  // leaves 02 (dropping to -1.5) for 03. C1's row changes only its laybye quantity.
  EXPECT_EQ(f.Balances(),
            "A1:01:0.0:13.0 A1:02:0.0:0.0 C1:02:-9.0:0.0 D1:02:-1.5:-1.5 D1:03:0.0:1.5");

  const std::string before = f.HqRows() + f.Balances();
  id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  // The second trigger is recognised as a repeat, and the combined snapshot shows nothing moved.
  EXPECT_EQ(f.Message(id), "Laybye Already Expired");
  EXPECT_EQ(f.HqRows() + f.Balances(), before);
}

TEST(LaybyeExpiry, OtherwiseOnlyTheLaybyeQuantityIsReleased) {
  ExpiryFixture f;
  // A lowercase "i" does not match the "I" setting, so stock is only released and nothing moves
  // between warehouses.
  f.ctx.ParamTables.par_CO[53] = "i";
  const auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  // A1 stays at 10 and 3 on hand, and no D1:03 row appears.
  EXPECT_EQ(f.Balances(), "A1:01:0.0:10.0 A1:02:0.0:3.0 C1:02:-9.0:0.0 D1:02:-1.5:0.0");
}

TEST(LaybyeExpiry, WithoutAnHqHeaderTheLedgerRowAndReleaseAreStillWrittenOnce) {
  ExpiryFixture f;
  // With no HQ header, the ledger row written by the first run is what marks the laybye as
  // expired.
  f.Hq("DELETE FROM POSLBHead");
  auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  qtest::ExpectRedeliveryChangesNothing(f, id);
  EXPECT_EQ(f.HqCount("POSLBTXAN", "TXTP = 'POSLEX'"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Laybye FROM STKBalance WHERE StockCode = 'C1'"), "-9");
  EXPECT_EQ(f.HqCount("POSLBHead"), 0);
  // Sent again: HQ's own expiry row tells that it was done.
  id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Laybye Already Expired");
  EXPECT_EQ(f.HqCount("POSLBTXAN"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Laybye FROM STKBalance WHERE StockCode = 'C1'"), "-9");
}

// "X" at HQ may be the branch's own, copied in with its header: without an
// expiry of HQ's own the goods are still released, and the header stays
// refunded.
TEST(LaybyeExpiry, AHeaderMarkedRefundedIsExpiredOnceAndStaysRefunded) {
  // The header's DTOUser stays TILL1, so the expiry left the refunded header untouched.
  ExpiryFixture f;
  f.Hq("UPDATE POSLBHead SET Status = 'X'");
  auto id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  EXPECT_EQ(f.HqCount("POSLBTXAN"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Laybye FROM STKBalance WHERE StockCode = 'C1'"), "-9");
  EXPECT_EQ(f.HqScalar("SELECT Status || '|' || DTOUser FROM POSLBHead"), "X|TILL1");
  id = f.Trigger();
  f.RunCycle();
  EXPECT_EQ(f.Message(id), "Laybye Already Expired");
  EXPECT_EQ(f.HqCount("POSLBTXAN"), 1);
  EXPECT_EQ(f.HqScalar("SELECT Laybye FROM STKBalance WHERE StockCode = 'C1'"), "-9");
}

TEST(LaybyeExpiry, FailuresWriteNothing) {
  struct Case {
    const char* name;
    std::function<void(ExpiryFixture&)> arrange;
    const char* message;  // the start of it
  };
  const std::vector<Case> cases = {
      {"item missing at HQ", [](ExpiryFixture& f) { f.StockLine(4, "Z9", 1); },
       "Error Reading STKMaster Stock Item : Z9, X1"},
      {"no default warehouse and a blank branch parameter 1",
       [](ExpiryFixture& f) { f.ctx.ParamTables.par_Branch[1] = ""; },
       "Error Releasing Laybye Stock : 5001 - Error Updating STKBALANCE :\r4 - "},
      {"laybye account missing", [](ExpiryFixture& f) { f.ctx.ParamTables.par_CO[42] = "NOSUCH"; },
       "DEFAULT LAYBYE ACCOUNT NOT FOUND"},
      {"branch header missing", [](ExpiryFixture& f) { f.Branch("DELETE FROM POSLBHead"); },
       "System Error : Laybye Header not found for : 5001"},
      {"no lines at the branch", [](ExpiryFixture& f) { f.Branch("DELETE FROM POSLBDetail"); },
       "Error Releasing Laybye Stock : 5001 - System Error : Laybye Details not found for : 5001"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpiryFixture f;
    c.arrange(f);
    // Status is included in the snapshot so the test can show that a failure does not set the
    // header to "E".
    const std::string before = f.HqRows() + f.Balances() + f.HqScalar("SELECT Status FROM POSLBHead");
    const auto id = f.Trigger();
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    // Only the start of each message is fixed, because the rest of it varies.
    EXPECT_EQ(f.Message(id).substr(0, std::string(c.message).size()), c.message) << f.Message(id);
    EXPECT_EQ(f.HqRows() + f.Balances() + f.HqScalar("SELECT Status FROM POSLBHead"), before);
  }
}
