// Goods-received voucher authorisation end to end: the voucher at the branch,
// one cycle through the real upload and authorisation, the postings at HQ.
#include <gtest/gtest.h>

#include <vector>

#include "GrvFixture.h"
#include "platform/Formats.h"
#include "support/CrashAtCommit.h"
#include "support/MockShop.h"
#include "support/SecondBranch.h"

using qtest::BranchRowSql;
using qtest::ServerFixture;

namespace {

using Row = std::map<std::string, std::string>;

// The rows of one voucher, without its key: VoucherRows adds the key columns, so header, lines and
// snapshots hold only the columns a test sets or overrides; txTp chooses both the key's TxTp and
// the trigger type.
struct Voucher {
  std::string txTp = "STKGRV";
  Row header;               // beyond the key
  std::vector<Row> lines;   // beyond the key; LineNo numbered here
  std::vector<Row> snapshots;  // STKGRVDAvgCosts rows beyond the key
};

// Every voucher in this file is account SUP1's number 55 in company 01; only the branch can vary,
// so a GRV and an STKRTD of number 55 differ by TxTp alone.
Row Key(const std::string& txTp, const std::string& branch = "001") {
  return {{"CO", "01"}, {"Branch", branch}, {"Account", "SUP1"}, {"TxTp", txTp}, {"GRVNo", "55"}};
}

// base is taken by value, so the caller's map is untouched; extra wins on a shared column, e.g.
// With({{"RecvQty","2"}}, {{"RecvQty","3"}}) gives RecvQty 3.
Row With(Row base, const Row& extra) {
  for (const auto& [k, v] : extra) base[k] = v;
  return base;
}

// A plain line: one item of 12 units a pack.
Row Line(const Row& extra = {}) {
  // The defaults agree with each other: 2 packs at 24 give the RecvTotal of 48, and with TaxRate
  // 15 the pack costs 27.6 including tax; overrides replace single columns and keep the rest.
  return With({{"StockCode", "ITEM1"}, {"Units", "12"}, {"RecvQty", "2"}, {"RecvPrice", "24"}, {"TaxRate", "15"},
               {"RecvTotal", "48"}},
              extra);
}

// One STKGRVDAvgCosts row per stock code; a GRV line whose item has none fails with "AvgCost
// Record NOT FOUND" unless company parameter 27 is Y.
Row Snapshot(const std::string& stockCode = "ITEM1", const std::string& rebate = "0") {
  return {{"StockCode", stockCode}, {"NewUnitRebAmnt", rebate}};
}

// The voucher's rows as the branch holds them.
std::string VoucherRows(const Voucher& v, const std::string& branch) {
  // The branch is passed in so the same voucher can be written at 002 as well as at 001.
  const Row key = Key(v.txTp, branch);
  // DocNo INV1 and OrderNo 0 are defaults laid under v.header, so a test's OrderNo 900 or WH
  // replaces them.
  std::string sql = BranchRowSql("STKGRVHead", With(With(key, {{"DocNo", "INV1"}, {"OrderNo", "0"}}), v.header), -1);
  int lineNo = 0;
  for (const auto& l : v.lines)
    sql += BranchRowSql("STKGRVDetl", With(With(key, {{"LineNo", std::to_string(++lineNo)}}), l), -1);
  // Snapshots take the key but no LineNo: they are kept per voucher and stock code.
  for (const auto& s : v.snapshots) sql += BranchRowSql("STKGRVDAvgCosts", With(key, s), -1);
  return sql;
}

// Writes the voucher at branch 001 and queues a trigger of its type; the trigger's DocNo is the
// GRVNo 55, not the header's DocNo. Nothing is processed until RunCycle; the returned id is what
// Status and Message read.
int64_t Send(ServerFixture& f, const Voucher& v) {
  f.Branch(VoucherRows(v, "001"));
  return f.AddTrigger(v.txTp, {{"Account", "SUP1"}, {"DocNo", "55"}});
}

// The item ITEM1 in packs of 12 (cost decimals 2) and 6 (cost decimals 2).
void SeedItem(ServerFixture& f) {
  // Both packs start with LastCostExcl 1, which FailuresPostNothing reads back as "1.0,1.0" to
  // show no cost was written.
  f.Hq("INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, Units, CostDecimal, LastCostExcl) VALUES "
       "('01','001','ITEM1','',12,2,1),('01','001','ITEM1','P6',6,2,1)");
}

// Order 900 with status O; BalQty starts equal to Quantity and BalFreeQty to FreeQty. The
// quantities are pasted into the SQL, so callers pass numeric text.
void SeedOrder(ServerFixture& f, const std::string& quantity, const std::string& freeQty = "0") {
  f.Hq("INSERT INTO PUROrdHdr (CO, Branch, Account, OrderNo, Status) VALUES ('01','001','SUP1',900,'O');"
       "INSERT INTO PUROrdDet (CO, Branch, Account, OrderNo, StockCode, LinkCode, Quantity, BalQty, FreeQty, "
       "BalFreeQty) VALUES ('01','001','SUP1',900,'ITEM1',''," + quantity + "," + quantity + "," + freeQty + "," +
       freeQty + ")");
}

// One token per balance row, StockCode@WH:Onhand/PurOrder, sorted by code and warehouse so the
// string is stable; with no rows the cases expect an empty string.
std::string Balances(const ServerFixture& f) {
  return f.HqScalar("SELECT group_concat(StockCode || '@' || WH || ':' || Onhand || '/' || PurOrder, ' ') FROM "
                    "(SELECT * FROM STKBalance ORDER BY StockCode, WH)");
}

}  // namespace

// Two orders for the same voucher of 2 packs: 3 packs ordered leaves the order partly received
// ("P"), 2 ordered fills it ("C").
TEST(GrvAuthorisation, PostsAVoucherAgainstAnOrder) {
  struct Case {
    const char* name;
    const char* ordered;    // packs on the order line
    const char* orderHead;  // the order's status afterwards
  };
  for (const Case c : {Case{"order short", "3", "P"}, Case{"order filled", "2", "C"}}) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedItem(f);
    SeedOrder(f, c.ordered);
    // 10 units on hand and 36 on order: adding 3 packs of 12 and taking 36 off PurOrder gives the
    // 46.0/0.0 checked below. The STKRTD header numbered 55 must stay "O", so authorisation stamps
    // only the header of its own type.
    f.Hq("INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand, PurOrder) VALUES ('01','001','ITEM1','W1',10,36);"
         "INSERT INTO STKGRVHead (CO, Branch, Account, TxTp, GRVNo, GRVStatus) VALUES "
         "('01','001','SUP1','STKRTD',55,'O')");
    Voucher v;
    v.header = {{"OrderNo", "900"}, {"WH", "W1"}};
    v.lines = {Line({{"RecvFreeQty", "1"}, {"RecvFreeLinkQty", "12"}})};
    // A rebate of 0.5 a unit is 6 on the pack of 12 and 3 on the pack of 6.
    v.snapshots = {Snapshot("ITEM1", "0.5")};
    const auto id = Send(f, v);
    // This movement's date gives DAYNO 5; GRVQTY counts the 2 bought packs but not the free one,
    // GRVLINKQTY their 24 units and GRVTOTALEXCL the line's 48.
    f.Branch("INSERT INTO STKTxan (CO, Branch, TxTp, RefNo, StockCode, TranDate) VALUES "
             "('01','001','STKGRV','55','ITEM1','2024/03/05')");
    f.RunCycle();

    // The message is streamed out only when the status check fails, to show why.
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.Message(id), "Transaction Successfull");
    // (2 packs + 1 free) x 12 units on hand, off the order.
    EXPECT_EQ(Balances(f), "ITEM1@W1:46.0/0.0");
    // Statistics under the voucher's stock date, in the posting period.
    EXPECT_EQ(f.HqScalar("SELECT PERIOD || ':' || DAYNO || ':' || GRVQTY || ':' || GRVLINKQTY || ':' || GRVTOTALEXCL "
                         "FROM STKDAILYSTATS"),
              "100:5:2.0:24.0:48.0");
    // BalQty is 3 − 2 = 1 or 2 − 2 = 0; the order had no free quantity, so the free pack drives
    // BalFreeQty to 0 − 1 = −1; the pack costs 24, or 24 × 1.15 = 27.6 with tax.
    EXPECT_EQ(f.HqScalar("SELECT RecvQty || ':' || BalQty || ':' || RecFreeQty || ':' || BalFreeQty || ':' || "
                         "GRVCostExcl || ':' || GRVCostIncl FROM PUROrdDet"),
              std::string("2.0:") + (std::string(c.ordered) == "3" ? "1.0" : "0.0") + ":1.0:-1.0:24.0:27.6");
    // Partly received orders take "P", filled ones "C", each with the voucher's number.
    EXPECT_EQ(f.HqScalar("SELECT Status || ':' || GRVNo FROM PUROrdHdr"), std::string(c.orderHead) + ":55");
    // 12 units at 24: 2 a unit, so the pack of 6 costs 12; the rebate 0.5 a unit.
    EXPECT_EQ(f.HqScalar("SELECT group_concat(LinkCode || ':' || LastCostExcl || '/' || LastCostIncl || '/' || "
                         "RebateLastExcl || '/' || RebateAvgExcl, ' ') FROM (SELECT * FROM STKMaster ORDER BY Units)"),
              "P6:12.0/13.8/3.0/3.0 :24.0/27.6/6.0/6.0");
    // The voucher's own header is closed and stamped with the authorising user HQSVR and the
    // context's MacID; the date is the one the closed-period failures name.
    EXPECT_EQ(f.HqScalar("SELECT GRVStatus || '|' || AuthDate || '|' || AuthTime || '|' || AuthUser || '|' || "
                         "AuthMacID FROM STKGRVHead WHERE TxTp = 'STKGRV'"),
              "C|2024/03/07|09:05:03|HQSVR|" + f.ctx.MacID);
    // The other voucher of the same number and another type keeps its "O".
    EXPECT_EQ(f.HqScalar("SELECT GRVStatus FROM STKGRVHead WHERE TxTp = 'STKRTD'"), "O");
  }
}

// The order's status is written whole: when HQ refuses the "P" of a short
// order, the order keeps the status it had rather than stay closed ("C").
TEST(GrvAuthorisation, AnOrderStatusRefusedHalfWayKeepsTheOrderAsItWas) {
  ServerFixture f;
  SeedItem(f);
  SeedOrder(f, "3");
  // Written straight to the HQ database: the trigger aborts only an update that sets "P", which is
  // what this 3-pack order receiving 2 packs would get.
  qtest::ExecRaw(f.hqPath, "CREATE TRIGGER RefuseShort BEFORE UPDATE ON PUROrdHdr WHEN NEW.Status = 'P' "
                           "BEGIN SELECT RAISE(ABORT, 'status refused'); END;");
  Voucher v;
  v.header = {{"OrderNo", "900"}, {"WH", "W1"}};
  v.lines = {Line()};
  v.snapshots = {Snapshot()};
  const auto id = Send(f, v);
  f.RunCycle();
  // The voucher itself still completes; only the order's status write is lost.
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  // The line's receipt is kept although its header update was refused.
  EXPECT_EQ(f.HqScalar("SELECT RecvQty || '' FROM PUROrdDet"), "2.0");
  // Status and GRVNo both stay as seeded: the header is not left half written.
  EXPECT_EQ(f.HqScalar("SELECT Status || ':' || GRVNo FROM PUROrdHdr"), "O:0");
}

// Cost per pack of the order line under tax modes and voucher-wide discounts and charges.
TEST(GrvAuthorisation, UnitCostsPerPack) {
  struct Case {
    const char* name;
    Row line;
    const char* costs;  // GRVCostExcl:GRVCostIncl of the order line
  };
  // Worked numbers: 115 including 15% tax is 100 excluding; 115 excluding is 132.25 including; (3
  // × 100 − 10) / 3 = 96.6667; (4 × 100 − 2 + 6) / 4 = 101; with no bought packs the discount and
  // charges have nothing to spread over and the cost is the price, 50.
  const Case cases[] = {
      {"price includes tax", {{"RecvPrice", "115"}, {"TaxIndicator", "I"}}, "100.0:115.0"},
      {"price excludes tax", {{"RecvPrice", "115"}, {"TaxIndicator", ""}}, "115.0:132.25"},
      {"voucher discount over 3 packs", {{"RecvPrice", "100"}, {"TaxRate", "0"}, {"RecvQty", "3"},
                                         {"RecvDocDisc", "10"}}, "96.6667:96.6667"},
      {"charges, less discount", {{"RecvPrice", "100"}, {"TaxRate", "0"}, {"RecvQty", "4"}, {"RecvDocDisc", "2"},
                                  {"RecvDocCharges", "6"}}, "101.0:101.0"},
      {"free goods only take no shares", {{"RecvPrice", "50"}, {"TaxRate", "0"}, {"RecvQty", "0"},
                                          {"RecvFreeQty", "2"}, {"RecvDocDisc", "10"}, {"RecvDocCharges", "5"}},
       "50.0:50.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedItem(f);
    // 10 packs ordered, so no case fills the order.
    SeedOrder(f, "10");
    Voucher v;
    v.header = {{"OrderNo", "900"}, {"WH", "W1"}};
    v.lines = {Line(c.line)};
    v.snapshots = {Snapshot()};
    const auto id = Send(f, v);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(f.HqScalar("SELECT GRVCostExcl || ':' || GRVCostIncl FROM PUROrdDet"), c.costs);
  }
}

// Returns lower stock, kits post to their components, and lines of other stock types or no
// quantity post no balance.
TEST(GrvAuthorisation, ReturnsKitsAndItemsWithoutStock) {
  struct Case {
    const char* name;
    const char* txTp;
    const char* orderNo;
    std::vector<Row> lines;
    const char* balances;
    const char* stats;  // GRVQTY/RETURNQTY/RETURNCOSTEX/RETURNEXCL per item
  };
  // No order is seeded here, yet plain lines still take their units off PurOrder (−24 for 2
  // packs). Returned lines subtract: 1 pack is −12 units and a return of 24. Kits post no
  // statistics, and ITEM3 with RecvQty 0 posts none either.
  const Case cases[] = {
      {"a returned line on a GRV lowers stock and counts as a return", "STKGRV", "0",
       {Line({{"ReturnLine", "Y"}, {"RecvQty", "1"}, {"RecvTotal", "24"}})}, "ITEM1@W1:-12.0/0.0",
       "ITEM1:0.0/1.0/24.0/24.0"},
      {"a return to supplier", "STKRTD", "0", {Line({{"RecvQty", "1"}, {"RecvTotal", "24"}})}, "ITEM1@W1:-12.0/0.0",
       "ITEM1:0.0/1.0/24.0/24.0"},
      {"a line on a GRV without an order still lowers PurOrder", "STKGRV", "0", {Line()}, "ITEM1@W1:24.0/-24.0",
       "ITEM1:2.0/0.0/0.0/0.0"},
      {"a kit without an order leaves its components' PurOrder", "STKGRV", "0",
       {{{"StockCode", "KIT1"}, {"StockType", "K"}, {"Units", "1"}, {"RecvQty", "2"}}},
       "COMPA@W1:4.0/0.0 COMPB@W1:6.0/0.0", ""},
      {"a kit on an order lowers its components' PurOrder", "STKGRV", "900",
       {{{"StockCode", "KIT1"}, {"StockType", "K"}, {"Units", "1"}, {"RecvQty", "2"}}},
       "COMPA@W1:4.0/-4.0 COMPB@W1:6.0/-6.0", ""},
      {"a returned kit goes to branch parameter 4's warehouse", "STKGRV", "900",
       {{{"StockCode", "KIT1"}, {"StockType", "K"}, {"Units", "1"}, {"RecvQty", "2"}, {"ReturnLine", "Y"}}},
       "COMPA@RET:-4.0/0.0 COMPB@RET:-6.0/0.0", ""},
      {"items without stock and lines without quantity", "STKGRV", "0",
       {Line({{"StockType", "X"}}), Line({{"StockCode", "ITEM2"}, {"StockType", "M"}}),
        Line({{"StockCode", "ITEM3"}, {"RecvQty", "0"}})},
       "", "ITEM1:2.0/0.0/0.0/0.0 ITEM2:2.0/0.0/0.0/0.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    // Branch parameter 4 names the warehouse a returned kit's components go to, RET instead of the
    // header's W1.
    f.ctx.ParamTables.par_Branch[4] = "RET";
    SeedItem(f);
    // For 2 kits: COMPA is 1 of 2 units, 2 × 1 × 2 = 4; COMPB is 3 of 1 unit, 2 × 3 × 1 = 6.
    f.Hq("INSERT INTO STKKitMaster (CO, Branch, StockCode, KitStockCode, KitQty, KitUnits) VALUES "
         "('01','001','KIT1','COMPB',3,1),('01','001','KIT1','COMPA',1,2)");
    Voucher v;
    v.txTp = c.txTp;
    v.header = {{"OrderNo", c.orderNo}, {"WH", "W1"}};
    v.lines = c.lines;
    // A snapshot for every plain item so no case fails for lack of one; KIT1 has none and its
    // cases still complete.
    for (const char* item : {"ITEM1", "ITEM2", "ITEM3"}) v.snapshots.push_back(Snapshot(item));
    const auto id = Send(f, v);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "9") << f.Message(id);
    EXPECT_EQ(Balances(f), c.balances);
    EXPECT_EQ(f.HqScalar("SELECT group_concat(STOCKCODE || ':' || GRVQTY || '/' || RETURNQTY || '/' || RETURNCOSTEX "
                         "|| '/' || RETURNEXCL, ' ') FROM (SELECT * FROM STKDAILYSTATS ORDER BY STOCKCODE)"),
              c.stats);
  }
}

// Each case must end with status 5 and its message, and leave stock, costs, order and header as
// seeded.
TEST(GrvAuthorisation, FailuresPostNothing) {
  struct Case {
    const char* name;
    const char* hqSql;
    const char* txTp;
    bool snapshot;
    const char* message;
  };
  const Case cases[] = {
      {"closed period", "UPDATE SysAP SET APOpen = 'N' WHERE AP = 100", "STKGRV", true,
       "[SysSTKAuthGRV : sagrv_ValidAP]-Accounting Period for : 2024/03/07 is NOT OPEN "},
      {"closed and inactive period", "UPDATE SysAP SET APOpen = 'N', APActive = 'N' WHERE AP = 100", "STKGRV", true,
       "[SysSTKAuthGRV : sagrv_ValidAP]-Accounting Period for : 2024/03/07 is NOT ACTIVE "},
      {"GRV without its cost snapshot", "", "STKGRV", false,
       "[SysSTKAuthGRV : sagrv_DetailLines]- GRV - GRVD AvgCost Record NOT FOUND ITEM1-"},
      {"RTD without its snapshot while STK 220 is Y",
       "INSERT INTO SYSParameter (CO, Branch, ModCode, UserCode, ParamNo, ParamValue) VALUES "
       "('01','001','STK','','220','Y')",
       "STKRTD", false, "[SysSTKAuthGRV : sagrv_DetailLines]- RTD - GRVD AvgCost Record NOT FOUND ITEM1-"},
      {"kit without components", "", "STKGRV", true,
       "[SysSTKAuthGRV : sagrv_DetailLines] NO Kit Child Items Linked to : KIT9"},
      {"order lines unreadable", "DROP TABLE PUROrdDet", "STKGRV", true,
       "[SysSTKAuthGRV][sagrv_UpdatePurOrderLines] SQL Error on Table: PURORDDET :-\rno such table"},
      {"main batch fails", "DROP TABLE STKDAILYSTATS", "STKGRV", true, "ExecSQL Not Successfull - no such table"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedItem(f);
    SeedOrder(f, "5");
    // An empty hqSql means the case changes nothing at HQ.
    if (*c.hqSql) f.Hq(c.hqSql);
    Voucher v;
    v.txTp = c.txTp;
    v.header = {{"OrderNo", "900"}, {"WH", "W1"}};
    v.lines = {Line()};
    // Only the "kit without components" case has "kit" in its name; KIT9 has no STKKitMaster rows.
    if (std::string(c.name).find("kit") != std::string::npos)
      v.lines.push_back({{"StockCode", "KIT9"}, {"StockType", "K"}, {"Units", "1"}, {"RecvQty", "1"}});
    // The two snapshot cases leave the voucher without one, so its ITEM1 line fails.
    if (c.snapshot) v.snapshots = {Snapshot()};
    const auto id = Send(f, v);
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    // rfind at position 0 tests the start only, since the messages end in database text or
    // trailing details.
    EXPECT_EQ(f.Message(id).rfind(c.message, 0), 0u) << f.Message(id);
    EXPECT_EQ(f.HqCount("STKBalance"), 0);
    EXPECT_EQ(f.HqScalar("SELECT group_concat(LastCostExcl) FROM STKMaster"), "1.0,1.0");
    // No header is left with an authorisation status.
    EXPECT_EQ(f.HqScalar("SELECT GRVStatus FROM STKGRVHead"), "");
    EXPECT_EQ(f.HqScalar("SELECT Status FROM PUROrdHdr"), "O");
    // The case that drops PUROrdDet cannot read the line back.
    if (std::string(c.hqSql).find("PUROrdDet") == std::string::npos) {
      EXPECT_EQ(f.HqScalar("SELECT RecvQty FROM PUROrdDet"), "0");
    }
  }
}

// With company parameter 27 Y a voucher without snapshots still posts stock and PurOrder, but the
// item's last costs stay at their seeded 1.
TEST(GrvAuthorisation, WithoutCostSnapshotsWhileParameter27IsY) {
  ServerFixture f;
  f.ctx.ParamTables.par_CO[27] = "Y";
  SeedItem(f);
  Voucher v;
  v.header = {{"WH", "W1"}};
  v.lines = {Line()};
  const auto id = Send(f, v);
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(Balances(f), "ITEM1@W1:24.0/-24.0");
  EXPECT_EQ(f.HqScalar("SELECT group_concat(LastCostExcl) FROM STKMaster"), "1.0,1.0");
}

// A voucher that failed is accepted when its trigger is queued again, posts once, and a further
// delivery is refused.
TEST(GrvAuthorisation, FailedTriggerSentAgainCompletesOnce) {
  ServerFixture f;
  SeedItem(f);
  SeedOrder(f, "5");
  // A closed period makes the first run fail, as in FailuresPostNothing.
  f.Hq("UPDATE SysAP SET APOpen = 'N' WHERE AP = 100");
  Voucher v;
  v.header = {{"OrderNo", "900"}, {"WH", "W1"}};
  // 2 + 1 packs of ITEM1: 36 units on hand, 36 off PurOrder, 3 received and 5 − 3 = 2 left on the
  // order.
  v.lines = {Line(), Line({{"RecvQty", "1"}, {"RecvTotal", "24"}})};  // two lines of one item
  v.snapshots = {Snapshot()};
  const auto id = Send(f, v);
  f.RunCycle();
  ASSERT_EQ(f.Status(id), "5");

  // The period opened, the branch sends the voucher again.
  f.Hq("UPDATE SysAP SET APOpen = 'Y' WHERE AP = 100");
  // Setting the branch trigger's status back to 0 queues the same trigger id again.
  f.Branch("UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9") << f.Message(id);
  EXPECT_EQ(Balances(f), "ITEM1@W1:36.0/-36.0");
  EXPECT_EQ(f.HqScalar("SELECT RecvQty || ':' || BalQty FROM PUROrdDet"), "3.0:2.0");
  EXPECT_EQ(f.HqScalar("SELECT GRVQTY FROM STKDAILYSTATS"), "3");
  // Two lines, not four: the second upload replaced HQ's copy instead of adding to it.
  EXPECT_EQ(f.HqCount("STKGRVDetl"), 2);

  // And once more after it completed: refused, nothing applied twice.
  f.Branch("UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
  // Once authorised, the voucher is refused and nothing is posted a second time.
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "5");
  EXPECT_EQ(f.Message(id), "[SysUploadStkGRV - sud_Validation]- Document Already Uploaded");
  EXPECT_EQ(Balances(f), "ITEM1@W1:36.0/-36.0");
  EXPECT_EQ(f.HqScalar("SELECT RecvQty FROM PUROrdDet"), "3");
  qtest::ExpectRedeliveryChangesNothing(f, id);
}

// With the shop settings on, a completed voucher updates the shop's stock of the received item.
TEST(GrvAuthorisation, PushesTheReceivedItemsToTheShop) {
  qtest::MockShop shop;
  ServerFixture f;
  f.ctx.AppActive = "Y";
  f.ctx.AppType = "WC";
  // Lower-case "y", as the parameter is set here.
  f.ctx.ParamTables.par_SYS[165] = "y";
  f.ctx.StoreURL = shop.BaseURL();
  f.ctx.OAuthConsumerKey = qtest::MockShop::kKey;
  f.ctx.OAuthConsumerSecret = qtest::MockShop::kSecret;
  // The shop product is matched to the stock code by its sku, ITEM1.
  shop.AddProduct(nlohmann::ordered_json::parse(R"({"id": 11, "sku": "ITEM1", "type": "simple"})"));
  SeedItem(f);
  Voucher v;
  v.header = {{"WH", "W1"}};
  v.lines = {Line({{"RecvQty", "3"}})};
  v.snapshots = {Snapshot()};
  const auto id = Send(f, v);
  f.RunCycle();
  EXPECT_EQ(f.Status(id), "9");
  EXPECT_EQ(f.Message(id), "Transaction Successfull");
  // Only PUT requests are kept; each is its path and body.
  std::vector<std::string> bodies;
  for (const auto& r : shop.Requests())
    if (r.method == "PUT") bodies.push_back(r.path + " " + r.body);
  // 36 units on hand in packs of 12.
  EXPECT_EQ(bodies, std::vector<std::string>{R"(/wp-json/wc/v3/products/11 {"stock_quantity":3,"manage_stock":true})"});
}

// Branch 002 shares branch 001's purchasing and stock (SHPUR and SHSTK "001")
// but orders for itself: its order 900 from SUP1 reaches HQ under 002, as the
// order upload files it, and 001 has its own order 900 (branches number their
// own orders) and its own voucher 55. 002's voucher 55 on its order receives
// 002's order of the voucher's supplier, and its statistics take the day of
// 002's own movement.
TEST(GrvAuthorisation, AVoucherReceivesItsOwnBranchsOrder) {
  // The other order 900 varies by branch and supplier, or is absent.
  struct Case {
    const char* name;
    const char* otherBranch;  // of the other order 900
    const char* otherOrder;   // its supplier, or none
  };
  for (const Case c : {Case{"001's order of the number from the voucher's supplier", "001", "SUP1"},
                       Case{"001's order of the number from another supplier", "001", "SUP2"},
                       Case{"002's order of the number from another supplier", "002", "SUP0"},
                       Case{"no other order of the number", "", ""}}) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    qtest::SecondBranch b(f, "002");
    // 002 shares 001's purchasing and stock.
    f.Hq("UPDATE SysBrShare SET SHPUR = '001', SHSTK = '001' WHERE BRANCH = '002'");
    SeedItem(f);
    // The other order is written at HQ directly, 5 packs with nothing received.
    if (*c.otherOrder)
      f.Hq(std::string("INSERT INTO PUROrdHdr (CO, Branch, Account, OrderNo, Status) VALUES ('01','") +
           c.otherBranch + "','" + c.otherOrder + "',900,'O');"
           "INSERT INTO PUROrdDet (CO, Branch, Account, OrderNo, StockCode, LinkCode, Quantity, BalQty) VALUES "
           "('01','" + c.otherBranch + "','" + c.otherOrder + "',900,'ITEM1','',5,5)");
    // 001's voucher 55, moved on 2024/03/02.
    f.Hq("INSERT INTO STKTxan (CO, Branch, TxTp, RefNo, StockCode, TranDate) VALUES "
         "('01','001','STKGRV','55','ITEM1','2024/03/02')");

    // 002's order goes through its own PURORD upload rather than straight into HQ.
    b.Exec("INSERT INTO PUROrdHdr (CO, Branch, Account, OrderNo, Status) VALUES ('01','002','SUP1',900,'O');"
           "INSERT INTO PUROrdDet (CO, Branch, Account, OrderNo, StockCode, LinkCode, Quantity, BalQty) VALUES "
           "('01','002','SUP1',900,'ITEM1','',2,2)");
    const auto order = b.AddTrigger("PURORD", {{"Account", "SUP1"}, {"DocNo", "900"}});
    b.RunCycle();
    ASSERT_EQ(b.Status(order), "9") << b.Message(order);

    Voucher v;
    v.header = {{"OrderNo", "900"}, {"WH", "W1"}};
    v.lines = {Line()};
    v.snapshots = {Snapshot()};
    // The voucher's rows are written under branch 002 with a movement dated 2024/03/05.
    b.Exec(VoucherRows(v, "002") +
           "INSERT INTO STKTxan (CO, Branch, TxTp, RefNo, StockCode, TranDate) VALUES "
           "('01','002','STKGRV','55','ITEM1','2024/03/05')");
    const auto id = b.AddTrigger("STKGRV", {{"Account", "SUP1"}, {"DocNo", "55"}});
    b.RunCycle();
    EXPECT_EQ(b.Status(id), "9") << b.Message(id);
    EXPECT_EQ(b.Message(id), "Transaction Successfull");

    // 002's order from SUP1: both packs received, the order filled; the other order untouched.
    qtest::Rows lines = {{"002", "SUP1", "2", "0", "24"}}, heads = {{"002", "SUP1", "C", "55"}};
    if (*c.otherOrder) {
      lines.push_back({c.otherBranch, c.otherOrder, "0", "5", "0"});
      heads.push_back({c.otherBranch, c.otherOrder, "O", "0"});
    }
    // The ORDER BY expression is false for 002's SUP1 row, so it sorts first; the others follow by
    // branch and account.
    EXPECT_EQ(f.HqRows("SELECT Branch, Account, RecvQty, BalQty, GRVCostExcl FROM PUROrdDet "
                       "ORDER BY Account <> 'SUP1' OR Branch <> '002', Branch, Account"),
              lines);
    EXPECT_EQ(f.HqRows("SELECT Branch, Account, Status, GRVNo FROM PUROrdHdr "
                       "ORDER BY Account <> 'SUP1' OR Branch <> '002', Branch, Account"),
              heads);
    // The statistics, kept under the stock-sharing branch, on the day of 002's movement.
    EXPECT_EQ(f.HqRows("SELECT Branch, Period, DayNo, GRVQty FROM STKDailyStats"),
              (qtest::Rows{{"001", "100", "5", "2"}}));
  }
}

// The server killed after any commit of a voucher against an order, without
// a creditor posting: the next delivery, refused as already uploaded, still
// leaves the order's status as one clean run does.
TEST(GrvAuthorisation, KilledAfterAnyCommitTheNextDeliveryCompletesIt) {
  // 3 packs ordered leaves the order partly received, 2 fills it.
  for (const char* ordered : {"3", "2"}) {
    SCOPED_TRACE(std::string("packs ordered: ") + ordered);
    // The lambda prepares each fresh fixture and returns the run built from 002-free setup and the
    // voucher's trigger.
    qtest::ExpectCompleteAfterACrashAtEveryCommit([&](ServerFixture& f) {
      SeedItem(f);
      SeedOrder(f, ordered);
      Voucher v;
      v.header = {{"OrderNo", "900"}, {"WH", "W1"}};
      v.lines = {Line()};
      v.snapshots = {Snapshot()};
      return qtest::CrashRun::OwnBranch(f, Send(f, v));
    });
  }
}

// A delivery that finds the voucher authorised but its order's status never
// written (the process died between the two) writes it; an order that names
// the voucher, or a later one of the branch, has had its status decided and
// is left as it is.
TEST(GrvAuthorisation, AnAuthorisedVoucherSentAgainCompletesItsOrdersStatus) {
  struct Case {
    const char* name;
    const char* orderBefore;  // Status, GRVNo of the order when the voucher comes again
    const char* orderAfter;
  };
  // 3 packs ordered and 2 received make "P". An order with no status or an earlier voucher's gets
  // "P:55"; one naming this voucher or a later one keeps what it has.
  for (const Case c : {Case{"status never written", "'O', 0", "P:55"},
                       Case{"an earlier voucher's status", "'P', 54", "P:55"},
                       Case{"this voucher's status", "'C', 55", "C:55"},
                       Case{"a later voucher's status", "'C', 56", "C:56"}}) {
    SCOPED_TRACE(c.name);
    ServerFixture f;
    SeedItem(f);
    SeedOrder(f, "3");
    Voucher v;
    v.header = {{"OrderNo", "900"}, {"WH", "W1"}};
    v.lines = {Line()};
    v.snapshots = {Snapshot()};
    const auto id = Send(f, v);
    f.RunCycle();
    ASSERT_EQ(f.Status(id), "9") << f.Message(id);
    // Row-value assignment sets Status and GRVNo together to the case's state before the
    // redelivery.
    f.Hq(std::string("UPDATE PUROrdHdr SET (Status, GRVNo) = (") + c.orderBefore + ")");
    // Kept to show the redelivery receives nothing again.
    const std::string lines = f.HqScalar("SELECT RecvQty || ':' || BalQty FROM PUROrdDet");

    // Queues the same trigger again, as the branch would after a lost reply.
    f.Branch("UPDATE SvrTrig SET Status = '0' WHERE RecID = " + std::to_string(id));
    f.RunCycle();
    EXPECT_EQ(f.Status(id), "5");
    EXPECT_EQ(f.Message(id), "[SysUploadStkGRV - sud_Validation]- Document Already Uploaded");
    EXPECT_EQ(f.HqScalar("SELECT Status || ':' || GRVNo FROM PUROrdHdr"), c.orderAfter);
    EXPECT_EQ(f.HqScalar("SELECT RecvQty || ':' || BalQty FROM PUROrdDet"), lines);
  }
}
