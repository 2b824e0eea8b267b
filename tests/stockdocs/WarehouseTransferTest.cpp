// Warehouse transfer end to end: branch 001 moves stock from warehouse "01"
// to "02"; the upload copies the document to HQ, the transfer moves the HQ
// balances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/CrashAtCommit.h"
#include "support/MockShop.h"
#include "support/ServerFixture.h"
#include "support/TestDb.h"

using qtest::Rows;
using qtest::ServerFixture;

namespace {

const char* kDone = "WareHouse Transfer Successfull";

// Transfer 12 of branch 001 from "01" to "02", made on 2024/03/06.
struct Transfer {
  explicit Transfer(ServerFixture& f) : f(f) {
    f.Branch(
        "INSERT INTO STKDocHdr (CO, Branch, TxTp, DocNo, TranDate, Details, FromBranch, ToBranch, FromWH, ToWH, "
        "Status, AP) VALUES ('01','001','STKWHT',12,'2024/03/06','To the back store','001','','01','02','3',100)");
    f.Hq("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, StockType, Units) VALUES "
         "('01','001','ITEM','','S',1);"
         "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','001','ITEM','01',20)");
  }
  void Line(int lineNo, const std::string& stockCode, const std::string& linkCode, double qty) const {
    f.Branch("INSERT INTO STKDocDet (CO, Branch, TxTp, DocNo, LineNo, StockCode, LinkCode, StockType, Quantity, "
             "LinkQty, Units) VALUES ('01','001','STKWHT',12," +
             std::to_string(lineNo) + ",'" + stockCode + "','" + linkCode + "','S'," + std::to_string(qty) + "," +
             std::to_string(qty) + ",1)");
  }
  int64_t Send() const { return f.AddTrigger("STKWHT", {{"DocNo", "12"}, {"CreateDate", "2024/03/06"}}); }
  Rows Balances() const {
    return f.HqRows(
        "SELECT StockCode, WH, Onhand, LastInvoiceNo, DTODate, DTOTime, DTOUser FROM STKBalance "
        "ORDER BY StockCode, WH");
  }
  ServerFixture& f;
};

}  // namespace

TEST(WarehouseTransfer, MovesTheQuantityBetweenTheWarehousesOnce) {
  ServerFixture f;
  Transfer t(f);
  t.Line(1, "ITEM", "", 12);
  const auto id = t.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), kDone);
  EXPECT_EQ(t.Balances(), (Rows{{"ITEM", "01", "8", "12", "2024/03/07", "09:05:03", "HQSVR"},
                                {"ITEM", "02", "12", "12", "2024/03/07", "09:05:03", "HQSVR"}}));
  EXPECT_EQ(f.HqCount("STKTxan"), 0);
  EXPECT_EQ(f.HqScalar("SELECT Status FROM STKDocHdr"), "9");

  // Sent again, and sent again after the branch changed the document: the
  // posted HQ copy stays, nothing moves.
  qtest::ExpectRedeliveryChangesNothing(f, id);
  EXPECT_EQ(f.Message(id), "Document Already Processed");
  f.Branch("UPDATE STKDocDet SET LinkQty = 50");
  const auto again = t.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(again), "9");
  EXPECT_EQ(f.Message(again), "Document Already Processed");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(Onhand) FROM STKBalance"), "8.0,12.0");
  EXPECT_EQ(f.HqScalar("SELECT LinkQty FROM STKDocDet"), "12");
}

// The branch has never held the item: it is ranged there from the group
// master, and the HQ line takes the group master's codes.
TEST(WarehouseTransfer, RangesAnItemTheBranchLacksAndRecodesItsLine) {
  ServerFixture f;
  Transfer t(f);
  t.Line(1, "ITEM", "", 2);
  t.Line(2, "MUG", "OLD", 5);
  f.Hq("INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1, Units) VALUES "
       "('MUG','','S','Coffee mug',1);"
       "INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, Excl, Incl) VALUES "
       "('MUG','','01','Retail',10,11.5)");
  const auto id = t.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), kDone);
  EXPECT_EQ(f.HqRows("SELECT Branch, StockCode, LinkCode FROM STKMaster WHERE StockCode = 'MUG'"),
            (Rows{{"001", "MUG", ""}}));
  EXPECT_EQ(f.HqRows("SELECT Branch, TxTp, StockCode, PriceCode FROM SvrTrig ORDER BY RecID"),
            (Rows{{"001", "STKMSA", "MUG", ""}, {"001", "STKSPA", "MUG", "01"}}));
  EXPECT_EQ(f.HqRows("SELECT LineNo, StockCode, LinkCode FROM STKDocDet ORDER BY LineNo"),
            (Rows{{"1", "ITEM", ""}, {"2", "MUG", ""}}));
  EXPECT_EQ(f.HqRows("SELECT StockCode, WH, Onhand FROM STKBalance ORDER BY StockCode, WH"),
            (Rows{{"ITEM", "01", "18"}, {"ITEM", "02", "2"}, {"MUG", "01", "-5"}, {"MUG", "02", "5"}}));
}

TEST(WarehouseTransfer, RefusedTransfersMoveNothing) {
  struct Case {
    std::string name, stockCode, fromWH;
    std::string status, message, hdrStatus;
  };
  const Case cases[] = {
      {"item the group master lacks", "GHOST", "01", "5", "Stock Code NOT FOUND at HQ : GHOST - X", "7"},
      {"balance row refused", "ITEM", "", "5", "4 - Warehouse Code is Blank", "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    Transfer t(f);
    t.Line(1, "ITEM", "", 3);
    t.Line(2, c.stockCode, c.stockCode == "GHOST" ? "X" : "", 4);
    f.Branch("UPDATE STKDocHdr SET FromWH = '" + c.fromWH + "'");
    const auto id = t.Send();
    f.RunCycle();
    EXPECT_EQ(f.Status(id), c.status);
    EXPECT_EQ(f.Message(id), c.message);
    EXPECT_EQ(f.HqRows("SELECT StockCode, WH, Onhand FROM STKBalance"), (Rows{{"ITEM", "01", "20"}}));
    EXPECT_EQ(f.HqScalar("SELECT Status FROM STKDocHdr"), c.hdrStatus);
  }
}

// A branch that books its own stock: its transfer of 4 from "01" to "02"
// reaches HQ with its stock transactions (on hand 6 at "01", 4 at "02"
// after the move), and HQ's balances already hold those figures from the
// branch's balance copy. Dated the day the trigger was made, they tell that
// the branch moved the stock: HQ moves nothing. Dated another day, they do
// not, and HQ moves the stock once.
TEST(WarehouseTransfer, StockTheBranchBookedTheDayOfTheTriggerIsNotMovedAgain) {
  struct Case {
    std::string txanDate, message;
    Rows balances;
    std::string hdrStatus, again;
  };
  const std::string booked = "StkTxan Already Exists - Document Already Processed Successfully";
  const Case cases[] = {
      {"2024/03/06", booked, {{"01", "6"}, {"02", "4"}}, "7", booked},
      {"2024/03/05", kDone, {{"01", "2"}, {"02", "8"}}, "9", "Document Already Processed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("branch transactions dated " + c.txanDate);
    ServerFixture f;
    Transfer t(f);
    t.Line(1, "ITEM", "", 4);
    f.Hq("UPDATE STKBalance SET Onhand = 6;"
         "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','001','ITEM','02',4)");
    f.Branch("INSERT INTO STKTxan (CO, Branch, StockCode, TxTp, TranDate, DocNo, Qty, DrCr, Onhand, WH) VALUES "
             "('01','001','ITEM','STKWHT','" + c.txanDate + "','12',4,'C',6,'01'),"
             "('01','001','ITEM','STKWHT','" + c.txanDate + "','12',4,'D',4,'02')");
    const auto id = t.Send();
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Message(id), c.message);
    EXPECT_EQ(f.HqRows("SELECT WH, Onhand FROM STKBalance ORDER BY WH"), c.balances);
    EXPECT_EQ(f.HqCount("STKTxan", "TxTp = 'STKWHT' AND DocNo = '12'"), 2);
    EXPECT_EQ(f.HqScalar("SELECT Status FROM STKDocHdr"), c.hdrStatus);

    // A copy the posting has not marked "9" is replaced by the upload: new rows.
    qtest::ExpectRedeliveryChangesNothing(f, id, {"RecID"});
    EXPECT_EQ(f.Status(id), "9");
    EXPECT_EQ(f.Message(id), c.again);
  }
}

// The shop gets the item's available stock over all warehouses once the
// transfer is posted; its moves do not change it.
TEST(WarehouseTransfer, PushesTheItemsToTheShop) {
  qtest::MockShop shop;
  ServerFixture f;
  f.ctx.AppActive = "Y";
  f.ctx.AppType = "WC";
  f.ctx.ParamTables.par_SYS[165] = "Y";
  f.ctx.StoreURL = shop.BaseURL();
  f.ctx.OAuthConsumerKey = qtest::MockShop::kKey;
  f.ctx.OAuthConsumerSecret = qtest::MockShop::kSecret;
  shop.AddProduct(nlohmann::ordered_json::parse(R"({"id": 11, "sku": "ITEM", "type": "simple"})"));
  Transfer t(f);
  f.Hq("INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Status) VALUES ('ITEM','','S','A')");
  t.Line(1, "ITEM", "", 12);
  const auto id = t.Send();
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  std::vector<std::string> bodies;
  for (const auto& r : shop.Requests())
    if (r.method == "PUT") bodies.push_back(r.path + " " + r.body);
  EXPECT_EQ(bodies, std::vector<std::string>{R"(/wp-json/wc/v3/products/11 {"stock_quantity":20,"manage_stock":true})"});
}

// The server killed after any commit of the transfer (the upload, each ranged
// row, each recoded line, the balances): the next delivery leaves HQ as one
// clean run does, a parent's ranging completed, every line posted once.
TEST(WarehouseTransfer, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  struct Case {
    const char* name;
    void (*seed)(ServerFixture&, const Transfer&);
  };
  const Case cases[] = {
      {"items the branch holds", [](ServerFixture&, const Transfer& t) { t.Line(1, "ITEM", "", 12); }},
      {"an item ranged and its line recoded",
       [](ServerFixture& f, const Transfer& t) {
         t.Line(1, "ITEM", "", 2);
         t.Line(2, "MUG", "OLD", 5);
         f.Hq("INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1, Units) VALUES "
              "('MUG','','S','Coffee mug',1);"
              "INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, Excl, Incl) VALUES "
              "('MUG','','01','Retail',10,11.5)");
       }},
      {"a parent ranged row by row",
       [](ServerFixture& f, const Transfer& t) {
         t.Line(1, "TEE", "OLD", 4);
         t.Line(2, "ITEM", "", 1);
         f.Hq("INSERT INTO GSMMaster (StockCode, LinkCode, StockType, Description1, Units) VALUES "
              "('TEE','','P','T-shirt',1),('TEE','RED','S','T-shirt red',1),('TEE','BLUE','S','T-shirt blue',1);"
              "INSERT INTO GSMPrice (StockCode, LinkCode, PriceCode, Description, Excl, Incl) VALUES "
              "('TEE','RED','01','Retail',10,11.5),('TEE','BLUE','01','Retail',10,11.5)");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      const Transfer t(f);
      c.seed(f, t);
      return qtest::CrashRun::OwnBranch(f, t.Send());
    });
  }
}
