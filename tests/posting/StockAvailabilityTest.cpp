// Availability of items and kits from the HQ stock balances.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "db/DbError.h"
#include "posting/SysSTK.h"
#include "support/TestDb.h"

using namespace SysSTK;

namespace {

// Item A at branch 001 in two warehouses; the same item at branch 002 and in
// company 02; kit K of components A and B counted and C not.
struct Stock : qtest::HqContext {
  Stock() {
    ctx.CO = "01";
    ctx.SHSTK = "001";
    qtest::Exec(hqPath,
                "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand, PurOrder, SalesOrder, Dispatch, Laybye,"
                "  Consignment, InTransit) VALUES "
                " ('01','001','A','W1',10,7,3,2,1,6,4), ('01','001','A','W2',5,0,0,0,0,0,0),"
                " ('01','002','A','W1',100,0,0,0,0,0,0), ('02','001','A','W1',1000,0,0,0,0,0,0),"
                " ('01','001','B','W1',6,0,0,0,0,0,0), ('01','001','C','W1',50,0,0,0,0,0,0),"
                " ('01','001','N','W1',1,0,5,0,0,0,0);"
                "INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitFixedCost) VALUES "
                " ('01','001','K','A','N'), ('01','001','K','B','N'), ('01','001','K','C','Y'),"
                " ('01','001','K2','C','n');");
  }
};

}  // namespace

TEST(StockAvailability, OneItem) {
  Stock t;
  auto& dbl = t.ctx.LookupRegs.Dbl;
  // 15 on hand less 3 on order, 1 on laybye, 2 to dispatch and 4 in transit;
  // purchase orders and consignment stock do not count.
  EXPECT_EQ(stk_GetAvailableOnhand(t.ctx, "A", "", "", ""), 5);
  EXPECT_EQ(dbl, (std::array<double, 7>{15, 7, 3, 1, 2, 6, 4}));

  const struct {
    const char* name;
    const char *wh, *branch, *co;
    double available;
  } cases[] = {
      {"one warehouse", "W2", "", "", 5},
      {"warehouse of blanks: every warehouse", "  ", "", "", 5},
      {"branch of blanks: the stock-sharing branch", "", "   ", "", 5},
      {"another branch", "", "002", "", 100},
      {"every branch", "", "*ALL*", "", 105},
      {"the all-branches code in lower case is a branch code", "", "*all*", "", 0},
      {"company of blanks: the context's", "", "", "  ", 5},
      {"another company", "", "", "02", 1000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stk_GetAvailableOnhand(t.ctx, "A", c.wh, c.branch, c.co), c.available);
  }

  // No rows at all: zeros, all seven registers.
  dbl.fill(9);
  EXPECT_EQ(stk_GetAvailableOnhand(t.ctx, "NONE", "", "", ""), 0);
  EXPECT_EQ(dbl, (std::array<double, 7>{}));
  // Short stock is reported as it is.
  EXPECT_EQ(stk_GetAvailableOnhand(t.ctx, "N", "", "", ""), -4);
}

TEST(StockAvailability, Kit) {
  Stock t;
  qtest::Exec(t.hqPath, "UPDATE STKBalance SET Onhand = 4 WHERE CO = '01' AND Branch = '001' AND WH = 'W2'");
  // A gives 4, B 6; C is a fixed-cost component. No quantity per kit, no minimum.
  EXPECT_EQ(stk_GetKitOnhand(t.ctx, "", "K", "", "", ""), 10);
  // The registers hold the last component counted (B).
  EXPECT_EQ(t.ctx.LookupRegs.Dbl[0], 6);
  // Components counted at another branch of availability.
  EXPECT_EQ(stk_GetKitOnhand(t.ctx, "001", "K", "", "002", ""), 100);
  // "n" is not "N"; a kit without components has none.
  EXPECT_EQ(stk_GetKitOnhand(t.ctx, "", "K2", "", "", ""), 0);
  EXPECT_EQ(stk_GetKitOnhand(t.ctx, "", "NOKIT", "", "", ""), 0);
  // The kit's own branch and company are taken as given, blanks included.
  EXPECT_EQ(stk_GetKitOnhand(t.ctx, " ", "K", "", "", ""), 0);
}

TEST(StockAvailability, DatabaseErrorsAreRaisedNamingTheTable) {
  Stock t;
  qtest::Exec(t.hqPath, "DROP TABLE STKKitMaster");
  EXPECT_THROW(stk_GetKitOnhand(t.ctx, "", "K", "", "", ""), qdb::DbError);
  EXPECT_EQ(t.ctx.StkAvailError.rfind("[SysSTK: stk_GetKitOnhand] SQL Error on Table: STKKitMaster :-\r", 0), 0u)
      << t.ctx.StkAvailError;
  qtest::Exec(t.hqPath, "DROP TABLE STKBalance");
  EXPECT_THROW(stk_GetAvailableOnhand(t.ctx, "A", "", "", ""), qdb::DbError);
  EXPECT_EQ(t.ctx.StkAvailError.rfind("[SysSTK: stk_GetAvailableOnhand] SQL Error on Table: STKBalance :-\r", 0), 0u)
      << t.ctx.StkAvailError;
}
