// The stock records: the balance and daily statistics upserts that add
// changes to the stored row, and the movement row that completes its costs
// and quantity on hand from HQ. Statements run on a real SQLite HQ database;
// the texts SQL Server receives are compared whole.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/DbError.h"
#include "platform/Clock.h"
#include "records/HqTap.h"
#include "records/RecordCases.h"
#include "records/RecordFixture.h"
#include "records/RecordValues.h"
#include "records/vtStkBalance.h"
#include "records/vtStkDailyStats.h"
#include "records/vtStkTxan.h"
#include "shell/SysGen.h"
#include "support/TestDb.h"

using namespace qrec;
using rectest::InsertedValue;
using rectest::RunCases;

namespace {

// Each test gets its own context t. The expected messages and statement texts below rely on the
// record classes reading their HQ connection and version from it. Run and Rows come from
// rectest::RecordTest: Run executes a record's statement on HQ, and Rows queries HQ.
class StockRecords : public rectest::RecordTest {
 protected:
  StockRecords() { t.ctx.PrgVersion = QUENLOR_VERSION; }
};

// ---- Balance ------------------------------------------------------------------

TStkBalance Balance() {
  // A valid balance keyed by CO, Branch, StockCode and WH, with all four stamp fields set. Tests
  // change fields from this base. kBalanceKey spells out these same key values, so the two must
  // change together.
  TStkBalance b;
  b.Prepare();
  b.CO = "01";
  b.Branch = "002";
  b.StockCode = "ITEM1";
  b.WH = "W1";
  b.DTODate = "2024/03/07";
  b.DTOTime = "09:05:03";
  b.DTOUser = "HQSVR";
  b.DTOMacID = "1A2B3C4D";
  return b;
}

// Runs two records with one key, then checks that the second updated the row the first inserted.
TEST_F(StockRecords, BalanceRunTwiceAddsTheChangesToOneRow) {
  TStkBalance first = Balance();
  first.Onhand = -2;
  first.Cases = 1;
  first.LastSupplier = "SUP1";
  first.LastQuantity = 12;
  first.LastGRVNo = 501;
  first.BinLoc1 = "A1";
  Run(first);
  TStkBalance second = Balance();
  second.Onhand = 5;
  second.Laybye = 1.5;
  second.LastSupplier = "SUP2";  // new rows only
  second.LastQuantity = 99;
  second.LastGRVNo = 777;
  second.LastInvoiceNo = "INV9";
  second.LastCostExcl = 4.25;
  second.BinLoc2 = "B2";
  second.DTOUser = "CLERK";
  Run(second);

  // One row: the quantities add, so Onhand is -2 + 5 = 3, Laybye is 0 + 1.5 and Cases is 1 + 0.
  // LastInvoiceNo, LastCostExcl, BinLoc2 and DTOUser take the second run's values. LastSupplier,
  // LastQuantity and LastGRVNo keep the first run's SUP1, 12 and 501, because the update branch
  // never sets them.
  auto row = Rows("SELECT * FROM STKBalance");
  ASSERT_EQ(row.RecordCount(), 1u);
  EXPECT_EQ(row["Onhand"].AsFloat(), 3);
  EXPECT_EQ(row["Laybye"].AsFloat(), 1.5);
  EXPECT_EQ(row["Cases"].AsInteger(), 1);
  EXPECT_EQ(row["LastSupplier"].AsString(), "SUP1");
  EXPECT_EQ(row["LastQuantity"].AsFloat(), 12);
  EXPECT_EQ(row["LastGRVNo"].AsInteger(), 501);
  EXPECT_EQ(row["LastInvoiceNo"].AsString(), "INV9");
  EXPECT_EQ(row["LastCostExcl"].AsFloat(), 4.25);
  EXPECT_EQ(row["BinLoc1"].AsString(), "A1") << "a blank bin leaves the stored one";
  EXPECT_EQ(row["BinLoc2"].AsString(), "B2");
  EXPECT_EQ(row["DTOUser"].AsString(), "CLERK");
  EXPECT_EQ(row["LinkCode"].AsString(), "");
  // Builds Damaged + Onhand01 + ... + Onhand31 in one SELECT. The "0" pad gives names like
  // Onhand07 for d = 7. The insert writes '0' to each of these columns and the update never names
  // them, so the sum stays 0.
  std::string days = "SELECT Damaged";
  for (int d = 1; d <= 31; ++d) days += std::string(" + Onhand") + (d < 10 ? "0" : "") + std::to_string(d);
  EXPECT_EQ(Rows(days + " AS Days FROM STKBalance")["Days"].AsFloat(), 0) << "the day columns stay 0";

  // Another warehouse is another row.
  TStkBalance other = Balance();
  // WH is part of the key, so the IF EXISTS test misses and the ELSE branch inserts a second row.
  other.WH = "W2";
  other.Onhand = 1;
  Run(other);
  EXPECT_EQ(Rows("SELECT * FROM STKBalance").RecordCount(), 2u);
}

// Each case blanks fields of a fresh valid balance and names the message GenerateSQL must return.
// A blank key field wins over a blank stamp field: company and date give code 1. Among key fields
// the first failure wins: branch and stock code give code 2. Among stamp fields the later failure
// wins: date and machine id give 9, and date and time give 7. A value of blanks, such as " ",
// counts as blank.
TEST_F(StockRecords, BalanceTestsTheKeyFirstAndTheStampLast) {
  RunCases<TStkBalance>(Balance, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - Company Code is Blank"},
      {"company and stamp date", [](auto& r) { r.CO = r.DTODate = ""; }, "1 - Company Code is Blank"},
      {"branch and stock code", [](auto& r) { r.Branch = r.StockCode = " "; }, "2 - Branch Code is Blank"},
      {"stock code", [](auto& r) { r.StockCode = ""; }, "3 - Stock Code is Blank"},
      {"warehouse and machine id", [](auto& r) { r.WH = r.DTOMacID = ""; }, "4 - Warehouse Code is Blank"},
      {"date", [](auto& r) { r.DTODate = ""; }, "6 - Timestamp : DTODate is Blank"},
      {"time", [](auto& r) { r.DTOTime = " "; }, "7 - Timestamp : DTOTime is Blank"},
      {"user", [](auto& r) { r.DTOUser = ""; }, "8 - Timestamp : DTOUser is Blank"},
      {"machine id", [](auto& r) { r.DTOMacID = ""; }, "9 - Timestamp : DTOMacID is Blank"},
      {"date and machine id", [](auto& r) { r.DTODate = r.DTOMacID = ""; }, "9 - Timestamp : DTOMacID is Blank"},
      {"date and time", [](auto& r) { r.DTODate = r.DTOTime = ""; }, "7 - Timestamp : DTOTime is Blank"},
  });
}

// Gives ", [Onhand01]" through ", [Onhand31]", the 31 day columns in the order the insert lists
// them, between [DTOMacID] and [Damaged].
std::string DayColumns() {
  std::string out;
  for (int d = 1; d <= 31; ++d) out += std::string(", [Onhand") + (d < 10 ? "0" : "") + std::to_string(d) + "]";
  return out;
}
// Each copy carries its own leading comma, so it appends straight after the preceding value.
// Zeros(31) fills the day columns.
std::string Zeros(int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += ",'0'";
  return out;
}
// Appears twice in each expected upsert: in the IF EXISTS lock test and on the UPDATE.
const std::string kBalanceKey = " WHERE CO = '01' AND Branch = '002' AND StockCode = 'ITEM1' AND WH = 'W1'";
// The head of the ELSE branch. The values in each expected text must follow this column order,
// with the day columns and their zeros in the same place.
const std::string kBalanceColumns =
    "INSERT INTO STKBalance ( [CO], [Branch], [StockCode], [LinkCode], [WH], [Onhand], [SalesOrder], [PurOrder], "
    "[Laybye], [Dispatch], [Consignment], [Unpacked], [Intransit], [LastSupplier], [LastQuantity], "
    "[LastCostExcl], [LastInvoiceNo], [LastGRVNo], [BinLoc1], [BinLoc2], [BinLoc3], [BinLoc4], [BinLoc5], "
    "[DTODate], [DTOTime], [DTOUser], [DTOMacID]" +
    DayColumns() + ", [Damaged], [Cases], [Weight], [SplitQty] ) VALUES ( ";

// Every accumulating quantity becomes [col] = [col] + 'value'. DispatchQty, UnPacked and InTransit
// write [Dispatch], [Unpacked] and [Intransit]. The update has no LastSupplier, LastQuantity or
// LastGRVNo, and it sets only the bins that are not blank.
TEST_F(StockRecords, BalanceUpsertWithEveryAssignment) {
  TStkBalance b = Balance();
  b.Onhand = -2;
  b.SalesOrder = 1;
  b.PurOrder = 2;
  b.Laybye = 3;
  b.DispatchQty = 4;
  b.Consignment = 5;
  b.UnPacked = 6;
  b.InTransit = 7;
  b.Cases = 8;
  b.Weight = 0.5;
  b.SplitQty = 9;
  b.LastSupplier = "SUP1";
  b.LastQuantity = 10;
  // The embedded quote is doubled to 'INV''1' in both the update and the insert.
  b.LastInvoiceNo = "INV'1";
  b.LastCostExcl = -1.5;  // only zero is left out
  b.LastGRVNo = 11;
  b.BinLoc1 = "A1";
  b.BinLoc2 = "   ";  // blanks only: left out of the update, written by the insert
  // This is not all blanks, so it is written as given in both branches, leading blank included.
  b.BinLoc4 = " B4";
  b.BinLoc5 = "C5";
  // "0" is the success result. Any other text is a coded failure message.
  ASSERT_EQ(b.GenerateSQL(), "0");
  EXPECT_EQ(b.ReturnSQL(),
            "IF EXISTS ( SELECT RECID FROM STKBalance WITH (UPDLOCK, HOLDLOCK)" + kBalanceKey +
                " ) UPDATE STKBalance SET [Onhand] = [Onhand] + '-2',[SalesOrder] = [SalesOrder] + '1',"
                "[PurOrder] = [PurOrder] + '2',[Laybye] = [Laybye] + '3',[Dispatch] = [Dispatch] + '4',"
                "[Consignment] = [Consignment] + '5',[Unpacked] = [Unpacked] + '6',"
                "[Intransit] = [Intransit] + '7',[Cases] = [Cases] + '8',[Weight] = [Weight] + '0.5',"
                "[SplitQty] = [SplitQty] + '9',[BinLoc1] = 'A1',[BinLoc4] = ' B4',[BinLoc5] = 'C5',"
                "[LastInvoiceNo] = 'INV''1',[LastCostExcl] = '-1.5',[DTODate] = '2024/03/07',"
                "[DTOTime] = '09:05:03',[DTOUser] = 'HQSVR',[DTOMacID] = '1A2B3C4D'" +
                kBalanceKey + " ELSE " + kBalanceColumns +
                "'01','002','ITEM1','','W1','-2','1','2','3','4','5','6','7','SUP1','10','-1.5','INV''1','11',"
                "'A1','   ','',' B4','C5','2024/03/07','09:05:03','HQSVR','1A2B3C4D'" +
                Zeros(31) + ",'0','8','0.5','9')");
}

// With every quantity 0 and every optional field blank, the update sets only the four stamp
// fields. The insert still writes '0' or '' for each column.
TEST_F(StockRecords, BalanceUpsertWithoutChangesSetsOnlyTheStamp) {
  TStkBalance b = Balance();
  ASSERT_EQ(b.GenerateSQL(), "0");
  EXPECT_EQ(b.ReturnSQL(),
            "IF EXISTS ( SELECT RECID FROM STKBalance WITH (UPDLOCK, HOLDLOCK)" + kBalanceKey +
                " ) UPDATE STKBalance SET [DTODate] = '2024/03/07',[DTOTime] = '09:05:03',[DTOUser] = 'HQSVR',"
                "[DTOMacID] = '1A2B3C4D'" +
                kBalanceKey + " ELSE " + kBalanceColumns +
                "'01','002','ITEM1','','W1','0','0','0','0','0','0','0','0','','0','0','','0','','','','','',"
                "'2024/03/07','09:05:03','HQSVR','1A2B3C4D'" +
                Zeros(31) + ",'0','0','0','0')");
}

// ---- Movement -----------------------------------------------------------------

class StockMovement : public StockRecords {
 protected:
  // Seeds HQ with item ITEM1/L1 (costs 10, 11.5, 9, 10.35; Units 6) and four balances. Only
  // '002'/ITEM1/W1 (4) matches a default movement. Summing W2 would give 7, ITEM9 would give 11
  // and branch 003 would give 54, so each filter in the on-hand look-up is tested.
  StockMovement() {
    qtest::Exec(t.hqPath,
                "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl, LastCostIncl, AvgCostExcl, "
                "AvgCostIncl, Units) VALUES ('01','002','ITEM1','L1',10,11.5,9,10.35,6);"
                "INSERT INTO STKBalance (CO, Branch, StockCode, WH, Onhand) VALUES ('01','002','ITEM1','W1',4),"
                "('01','002','ITEM1','W2',3),('01','002','ITEM9','W1',7),('01','003','ITEM1','W1',50)");
  }

  // Takes the connection as a parameter so tests can pass a tapped one. Qty 3 is what the LinkQty
  // default copies.
  TStkTxan Movement(qdb::DbConnection& hq) {
    TStkTxan m(hq);
    m.Prepare();
    m.Version = t.ctx.PrgVersion;
    m.CO = "01";
    m.Branch = "002";
    m.StockCode = "ITEM1";
    m.LinkCode = "L1";
    m.TxTp = "POSCSH";
    m.TranDate = "2024/03/07";
    m.AP = 202403;
    m.DocNo = "123";
    m.Qty = 3;
    m.DrCr = "C";
    m.WH = "W1";
    m.DTODate = "2024/03/07";
    m.DTOTime = "09:05:03";
    m.DTOUser = "HQSVR";
    m.DTOMacID = "1A2B3C4D";
    return m;
  }
  // Uses the context's HQ connection.
  TStkTxan Movement() { return Movement(t.ctx.vData.Quenlor); }
};

// Costs and Onhand all start at 0, so GenerateSQL fills the costs from STKMaster and Onhand from
// the W1 balance sum of 4. Units 0 is written as 1 and LinkQty 0 as Qty, so the item's Units of 6
// does not reach the row.
TEST_F(StockMovement, ZeroCostsComeFromTheItemAndAZeroOnHandFromTheBalances) {
  TStkTxan m = Movement();
  Run(m);
  EXPECT_EQ(m.LastCostExcl, 10);
  EXPECT_EQ(m.LastCostIncl, 11.5);
  EXPECT_EQ(m.AvgCostExcl, 9);
  EXPECT_EQ(m.AvgCostIncl, 10.35);
  EXPECT_EQ(m.Onhand, 4) << "the warehouse's balance";
  auto row = Rows("SELECT * FROM STKTxan");
  ASSERT_EQ(row.RecordCount(), 1u);
  EXPECT_EQ(row["LastCostExcl"].AsFloat(), 10);
  EXPECT_EQ(row["AvgCostIncl"].AsFloat(), 10.35);
  EXPECT_EQ(row["Onhand"].AsFloat(), 4);
  EXPECT_EQ(row["Version"].AsString(), t.ctx.PrgVersion);
  EXPECT_EQ(row["Units"].AsInteger(), 1);
  EXPECT_EQ(row["LinkQty"].AsFloat(), 3);
}

TEST_F(StockMovement, GivenCostsAndOnHandAreKept) {
  // The rows pin the rules. The item is read only when LastCostExcl is 0, and then each cost at or
  // below 0 takes the item's value: -1 and -2 become 11.5 and 9, while 12.5 is kept. A nonzero
  // LastCostExcl, even -1, leaves the other costs 0. The on-hand sum runs only when Onhand is 0,
  // even when the item is skipped.
  const struct {
    const char* name;
    double lastExcl, lastIncl, avgExcl, avgIncl, onhand;
    double wantLastExcl, wantLastIncl, wantAvgExcl, wantAvgIncl, wantOnhand;
  } cases[] = {
      {"an including cost given", 0, 12.5, 0, 0, 0, 10, 12.5, 9, 10.35, 4},
      {"a negative cost is not a cost", 0, -1, -2, 0, 0, 10, 11.5, 9, 10.35, 4},
      {"a negative excluding cost skips the item", -1, 0, 0, 0, 0, -1, 0, 0, 0, 4},
      {"a cost given skips the item", 8, 0, 0, 0, 0, 8, 0, 0, 0, 4},
      {"a negative on hand skips the sum", 8, 0, 0, 0, -1, 8, 0, 0, 0, -1},
      {"an on hand given", 8, 0, 0, 0, 2.5, 8, 0, 0, 0, 2.5},
  };
  // Each case starts from a fresh movement, so filled costs from one case cannot reach the next.
  // SCOPED_TRACE names the case in any failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStkTxan m = Movement();
    m.LastCostExcl = c.lastExcl;
    m.LastCostIncl = c.lastIncl;
    m.AvgCostExcl = c.avgExcl;
    m.AvgCostIncl = c.avgIncl;
    m.Onhand = c.onhand;
    ASSERT_EQ(m.GenerateSQL(), "0");
    const std::string sql = m.ReturnSQL();
    EXPECT_EQ(InsertedValue<TStkTxan>(sql, "LastCostExcl"), qplat::QF(c.wantLastExcl));
    EXPECT_EQ(InsertedValue<TStkTxan>(sql, "LastCostIncl"), qplat::QF(c.wantLastIncl));
    EXPECT_EQ(InsertedValue<TStkTxan>(sql, "AvgCostExcl"), qplat::QF(c.wantAvgExcl));
    EXPECT_EQ(InsertedValue<TStkTxan>(sql, "AvgCostIncl"), qplat::QF(c.wantAvgIncl));
    EXPECT_EQ(InsertedValue<TStkTxan>(sql, "Onhand"), qplat::QF(c.wantOnhand));
  }
}

// NEW1 has no STKBalance rows, so SUM over no rows yields NULL in SQL. The insert still writes
// '0'. The item is found with a blank link code and gives cost 5.
TEST_F(StockMovement, AnItemWithoutBalancesHasNothingOnHand) {
  qtest::Exec(t.hqPath,
              "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl) VALUES ('01','002','NEW1','',5)");
  TStkTxan m = Movement();
  m.StockCode = "NEW1";
  m.LinkCode = "";
  ASSERT_EQ(m.GenerateSQL(), "0");
  EXPECT_EQ(InsertedValue<TStkTxan>(m.ReturnSQL(), "Onhand"), "'0'");
  EXPECT_EQ(InsertedValue<TStkTxan>(m.ReturnSQL(), "LastCostExcl"), "'5'");
}

// Every query sent through hq.db is recorded in hq.tap->queries. The item is inserted after the
// record is built and is still found, because the look-ups run in GenerateSQL.
TEST_F(StockMovement, LookUpsAsTheServerReceivesThem) {
  rectest::TappedHq hq(t.hqPath);
  TStkTxan m = Movement(hq.db);
  m.StockCode = "IT'EM1";
  qtest::Exec(t.hqPath,
              "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode, LastCostExcl) VALUES "
              "('01','002','IT''EM1','L1',5)");
  ASSERT_EQ(m.GenerateSQL(), "0");
  // The item look-up comes first and filters on LinkCode. The on-hand sum filters on CO, Branch,
  // StockCode and WH but not LinkCode. Both double the quote in IT'EM1.
  ASSERT_EQ(hq.tap->queries.size(), 2u);
  EXPECT_EQ(hq.tap->queries[0],
            "SELECT [LastCostExcl], [LastCostIncl], [AvgCostExcl], [AvgCostIncl], [Units]  FROM STKMaster "
            "WITH (NOLOCK)  WHERE [CO] = '01' AND [Branch] = '002' AND [StockCode] = 'IT''EM1' "
            "AND [LinkCode] = 'L1'");
  EXPECT_EQ(hq.tap->queries[1],
            "SELECT SUM([Onhand]) AS Onhand  FROM STKBalance WITH (NOLOCK)  WHERE [CO] = '01' "
            "AND [Branch] = '002' AND [StockCode] = 'IT''EM1' AND [WH] = 'W1'");
}

// ITEM9 has a W1 balance of 7 but no item. The failure stops before the sum, so only one query
// runs and Onhand stays 0. After a failed GenerateSQL, ReturnSQL throws RecordError.
TEST_F(StockMovement, AMissingItemFailsBeforeTheOnHandIsRead) {
  rectest::TappedHq hq(t.hqPath);
  TStkTxan m = Movement(hq.db);
  m.StockCode = "ITEM9";  // has a balance, but no item
  EXPECT_EQ(m.GenerateSQL(), "99 - Stock Item : ITEM9/L1 NOT FOUND ");
  EXPECT_EQ(hq.tap->queries.size(), 1u);
  EXPECT_EQ(m.Onhand, 0);
  EXPECT_THROW((void)m.ReturnSQL(), RecordError);

  // The new item has link code X, which does not match the blank code, so the look-up still fails.
  // The message then shows "ITEM9/" with nothing after the slash.
  m.LinkCode = "";  // the item is found by its link code too
  qtest::Exec(t.hqPath, "INSERT INTO STKMaster (CO, Branch, StockCode, LinkCode) VALUES ('01','002','ITEM9','X')");
  EXPECT_EQ(m.GenerateSQL(), "99 - Stock Item : ITEM9/ NOT FOUND ");
}

// Errors from the look-ups come back as code-99 result text rather than exceptions, each naming
// the table and carrying SQLite's error. rfind(..., 0) == 0 is a starts-with test.
TEST_F(StockMovement, DatabaseErrorsOfTheLookUpsAreCode99) {
  {
    qtest::Exec(t.hqPath, "DROP TABLE STKBalance");
    TStkTxan m = Movement();
    const std::string result = m.GenerateSQL();
    // The item read already filled LastCostExcl before the missing STKBalance failed the sum.
    EXPECT_EQ(m.LastCostExcl, 10) << "the cost was read before the sum failed";
    EXPECT_EQ(result.rfind("99 - SQL Error Reading STKBalance - ", 0), 0u) << result;
    EXPECT_NE(result.find("no such table"), std::string::npos) << result;
  }
  // With STKMaster dropped as well, the first look-up fails, so the message names STKMaster.
  qtest::Exec(t.hqPath, "DROP TABLE STKMaster");
  TStkTxan m = Movement();
  const std::string result = m.GenerateSQL();
  EXPECT_EQ(result.rfind("99 - SQL Error Reading STKMaster - ", 0), 0u) << result;
  EXPECT_NE(result.find("no such table"), std::string::npos) << result;
}

// Points HQ at a file that does not exist. Unlike the SQL errors above, a connection failure
// escapes GenerateSQL as qdb::DbConnectionError.
TEST_F(StockMovement, ALostConnectionIsRaised) {
  t.ctx.vData.Quenlor.Disconnect();
  t.ctx.vData.Quenlor.SetConnectString("Database=" + t.dir.File("missing.db") + ";", "SQLITE");
  TStkTxan m = Movement();
  EXPECT_THROW((void)m.GenerateSQL(), qdb::DbConnectionError);
  m.LastCostExcl = 1;  // the on-hand sum
  EXPECT_THROW((void)m.GenerateSQL(), qdb::DbConnectionError);
  // After a throw, as after a failed result, the record has no statement to return.
  EXPECT_THROW((void)m.ReturnSQL(), RecordError);
}

// Each case changes a valid movement and names the message expected. The later failure wins: an
// unknown version with no warehouse gives 10, and a blank date with period 0 gives 5 rather than
// 11. The period message ends with TranDate, which is empty in the second case. A version padded
// with blanks still fails, and a blank LinkCode passes.
TEST_F(StockMovement, ReportsTheLastFailureAndNeedsTheRealVersion) {
  const std::function<TStkTxan()> valid = [this] {
    TStkTxan m = Movement();
    m.LastCostExcl = m.Onhand = 1;  // no look-ups
    return m;
  };
  RunCases<TStkTxan>(valid, {
      {"the program's version", [](auto&) {}, "0"},
      {"no version", [](auto& r) { r.Version = ""; }, "99 - Version Code is Blank"},
      {"an unknown version", [](auto& r) { r.Version = "0.0.0.0"; }, "99 - Version Code is Blank"},
      {"an unknown version in blanks", [](auto& r) { r.Version = " 0.0.0.0 "; }, "99 - Version Code is Blank"},
      {"an unknown version and no warehouse", [](auto& r) { r.Version = "0.0.0.0"; r.WH = ""; },
       "10 - [vtSTKTxan] Warehouse Code is Blank"},
      {"company", [](auto& r) { r.CO = ""; }, "1 - [vtSTKTxan] Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = ""; }, "2 - [vtSTKTxan] Branch Code is Blank"},
      {"stock code", [](auto& r) { r.StockCode = " "; }, "3 - [vtSTKTxan] Stock Code is Blank"},
      {"type", [](auto& r) { r.TxTp = ""; }, "4 - [vtSTKTxan] Transaction Type is Blank"},
      {"date", [](auto& r) { r.TranDate = ""; }, "11 - [vtSTKTxan] Transaction Date is Blank"},
      {"period", [](auto& r) { r.AP = 0; r.TranDate = "2024/05/31"; },
       "5 - [vtSTKTxan] Accounting Period is Blank for 2024/05/31"},
      {"date and period", [](auto& r) { r.AP = 0; r.TranDate = ""; },
       "5 - [vtSTKTxan] Accounting Period is Blank for "},
      {"stamp date", [](auto& r) { r.DTODate = ""; }, "6 - [vtSTKTxan] TimeStamp : Date is Blank"},
      {"stamp time", [](auto& r) { r.DTOTime = ""; }, "7 - [vtSTKTxan] TimeStamp : Time is Blank"},
      {"stamp user", [](auto& r) { r.DTOUser = ""; }, "8 - [vtSTKTxan] TimeStamp : User Code is Blank"},
      {"stamp machine", [](auto& r) { r.DTOMacID = ""; }, "9 - [vtSTKTxan] TimeStamp : MacAddress is Blank"},
      {"warehouse", [](auto& r) { r.WH = ""; }, "10 - [vtSTKTxan] Warehouse Code is Blank"},
      {"link code is not tested", [](auto& r) { r.LinkCode = ""; }, "0"},
  });
}

// Units at or below 0 becomes 1. LinkQty 0 becomes Qty, so Qty -2 gives '-2'. Any nonzero LinkQty,
// -1 included, is kept.
TEST_F(StockMovement, UnitsAndLinkQuantityDefaultEvenWhenFailing) {
  const struct {
    int units;
    double qty, linkQty;
    const char *wantUnits, *wantLinkQty;
  } cases[] = {{0, 3, 0, "'1'", "'3'"}, {-3, 3, 0, "'1'", "'3'"}, {6, 3, 2, "'6'", "'2'"},
               {1, -2, 0, "'1'", "'-2'"}, {1, 3, -1, "'1'", "'-1'"}};
  for (const auto& c : cases) {
    TStkTxan m = Movement();
    m.Units = c.units;
    m.Qty = c.qty;
    m.LinkQty = c.linkQty;
    ASSERT_EQ(m.GenerateSQL(), "0");
    EXPECT_EQ(InsertedValue<TStkTxan>(m.ReturnSQL(), "Units"), c.wantUnits) << c.units;
    EXPECT_EQ(InsertedValue<TStkTxan>(m.ReturnSQL(), "LinkQty"), c.wantLinkQty) << c.linkQty;
  }
  // The defaults are set even when the checks fail, but no look-up follows a failure, so
  // LastCostExcl stays 0.
  TStkTxan failing = Movement();
  failing.Version = "0.0.0.0";
  EXPECT_NE(failing.GenerateSQL(), "0");
  EXPECT_EQ(failing.Units, 1);
  EXPECT_EQ(failing.LinkQty, 3);
  EXPECT_EQ(failing.LastCostExcl, 0) << "no look-up after a failed test";
}

// The table name is bracketed here, unlike the balance upsert. The 25-character DocNo is written
// as its first 20 characters. Units 0 becomes 1 and LinkQty becomes 3. LastCostExcl 8.5 and Onhand
// -1 skip both look-ups, so the other costs are written '0'.
TEST_F(StockMovement, InsertAsTheServerReceivesIt) {
  TStkTxan m = Movement();
  m.DocNo = "DOC-0123456789-ABCDEFGHIJ";  // 25 characters
  m.Details = "Sale to O'Neill";
  m.Price = 19.99;
  m.Amount = 59.97;
  m.TaxAmount = 7.82;
  m.TaxRate = 15;
  m.TaxIndicator = "Y";
  m.LastCostExcl = 8.5;
  m.Onhand = -1;
  m.Units = 0;
  m.LineNo = 2;
  m.Cases = -1;
  m.Version = "1.2.3";
  ASSERT_EQ(m.GenerateSQL(), "0");
  EXPECT_EQ(m.ReturnSQL(),
            "INSERT INTO [STKTxan] ( [CO], [Branch], [StockCode], [LinkCode], [TxTp], [TranDate], [AP], [DocNo], "
            "[RefNo], [Qty], [LinkQty], [Price], [Amount], [DrCr], [TaxAmount], [TaxRate], [TaxIndicator], "
            "[LastCostExcl], [LastCostIncl], [AvgCostExcl], [AvgCostIncl], [Adjustment], [Details], [Onhand], "
            "[WH], [RebateAmnt], [Supervisor], [BatchNo], [DTODate], [DTOTime], [DTOUser], [DTOMacID], [KitQty], "
            "[Version], [Units], [RebateAvgExcl], [LineNo], [Cases] ) VALUES ( '01','002','ITEM1','L1','POSCSH',"
            "'2024/03/07','202403','DOC-0123456789-ABCDE','','3','3','19.99','59.97','C','7.82','15','Y','8.5',"
            "'0','0','0','','Sale to O''Neill','-1','W1','0','','','2024/03/07','09:05:03','HQSVR','1A2B3C4D',"
            "'0','1.2.3','1','0','2','-1')");
}

// ---- Daily statistics ---------------------------------------------------------

TStkDailyStats Stats(qdb::DbConnection& hq) {
  // A valid key (CO, Branch, StockCode, LinkCode, Period, DayNo) with every measure 0.
  TStkDailyStats s(hq);
  s.Prepare();
  s.CO = "01";
  s.Branch = "002";
  s.StockCode = "ITEM1";
  s.LinkCode = "L1";
  s.Period = 202403;
  s.DayNo = 7;
  return s;
}

// The 21 measures, in the order the upsert's SET and insert lists give them.
const char* const kMeasures[] = {"SaleQty",      "SaleCostEx", "SaleExcl",     "RebateExcl",   "LinkQty",
                                 "Onhand",       "GRVQty",     "GRVLinkQty",   "GRVTotalExcl", "GRVRebAmnt",
                                 "ReturnQty",    "ReturnCostEx", "ReturnExcl", "PromoQty",     "PromoLinkQty",
                                 "PromoCost",    "PromoSale",  "InterQty",     "InterLinkQty", "InterCost",
                                 "InterSale"};

// Running the same record twice inserts, then adds through the update, so each stored measure ends
// at twice its value.
TEST_F(StockRecords, DailyStatisticsRunTwiceDoubleEveryMeasure) {
  TStkDailyStats s = Stats(t.ctx.vData.Quenlor);
  for (size_t i = 0; i < std::size(kMeasures); ++i)
    s.*std::get<double TStkDailyStats::*>(TStkDailyStats::ColumnOf(kMeasures[i]).member) =
        (i % 2 ? -1.0 : 1.0) * (static_cast<double>(i) + 0.25);
  Run(s);
  Run(s);
  auto row = Rows("SELECT * FROM STKDAILYSTATS");
  ASSERT_EQ(row.RecordCount(), 1u);
  for (size_t i = 0; i < std::size(kMeasures); ++i) {
    const auto& c = TStkDailyStats::ColumnOf(kMeasures[i]);
    EXPECT_EQ(row[std::string(c.name)].AsFloat(), 2 * s.*std::get<double TStkDailyStats::*>(c.member)) << c.name;
  }

  // A blank link code is a key of its own, as is another day.
  TStkDailyStats blankLink = Stats(t.ctx.vData.Quenlor);
  // A blank link code is part of the key. Run twice, its SaleQty reaches 2 in a row of its own,
  // and DayNo 8 adds a third row.
  blankLink.LinkCode = "";
  blankLink.SaleQty = 1;
  Run(blankLink);
  Run(blankLink);
  TStkDailyStats nextDay = Stats(t.ctx.vData.Quenlor);
  nextDay.DayNo = 8;
  Run(nextDay);
  EXPECT_EQ(Rows("SELECT * FROM STKDAILYSTATS").RecordCount(), 3u);
  // SQLite matches identifiers without regard to case, so the upper-case names find the mixed-case
  // columns.
  EXPECT_EQ(Rows("SELECT SALEQTY FROM STKDAILYSTATS WHERE LINKCODE = ''")["SALEQTY"].AsFloat(), 2);
}

TEST_F(StockRecords, DailyStatisticsReportTheLastFailure) {
  const std::function<TStkDailyStats()> valid = [this] { return Stats(t.ctx.vData.Quenlor); };
  // A blank of spaces counts as blank, and a blank LinkCode passes. With company and day both bad,
  // the later day check is the one reported.
  RunCases<TStkDailyStats>(valid, {
      {"company", [](auto& r) { r.CO = ""; }, "1 - [vtStkDailyStats]-Company Code is Blank"},
      {"branch", [](auto& r) { r.Branch = " "; }, "2 - [vtStkDailyStats]-Branch Code is Blank"},
      {"stock code", [](auto& r) { r.StockCode = ""; }, "3 - [vtStkDailyStats]-Stock Code is Blank"},
      {"period", [](auto& r) { r.Period = 0; }, "4 - [vtStkDailyStats]-Period Number is Zero"},
      {"day", [](auto& r) { r.DayNo = 0; }, "5 - [vtStkDailyStats]-Day Number is Zero"},
      {"company and day", [](auto& r) { r.CO = ""; r.DayNo = 0; }, "5 - [vtStkDailyStats]-Day Number is Zero"},
      {"blank link code", [](auto& r) { r.LinkCode = ""; }, "0"},
  });
}

// Unlike the balance upsert, the update adds every measure, including those that are '0', with
// names padded to line up. The key uses upper-case names and quotes Period and DayNo as text.
TEST_F(StockRecords, DailyStatisticsUpsertAsTheServerReceivesIt) {
  TStkDailyStats s = Stats(t.ctx.vData.Quenlor);
  s.SaleQty = -2;
  s.InterSale = 12.5;
  ASSERT_EQ(s.GenerateSQL(), "0");
  const std::string key =
      " WHERE CO = '01' AND BRANCH = '002' AND STOCKCODE = 'ITEM1' AND LINKCODE = 'L1' AND PERIOD = '202403' "
      "AND DAYNO = '7'";
  EXPECT_EQ(s.ReturnSQL(),
            "IF EXISTS (  SELECT RECID FROM STKDAILYSTATS WITH (UPDLOCK, HOLDLOCK)" + key +
                " ) UPDATE STKDAILYSTATS SET SALEQTY      = SALEQTY      + '-2',"
                "SALECOSTEX   = SALECOSTEX   + '0',SALEEXCL     = SALEEXCL     + '0',"
                "REBATEEXCL   = REBATEEXCL   + '0',LINKQTY      = LINKQTY      + '0',"
                "ONHAND       = ONHAND       + '0',GRVQTY       = GRVQTY       + '0',"
                "GRVLINKQTY   = GRVLINKQTY   + '0',GRVTOTALEXCL = GRVTOTALEXCL + '0',"
                "GRVREBAMNT   = GRVREBAMNT   + '0',RETURNQTY    = RETURNQTY    + '0',"
                "RETURNCOSTEX = RETURNCOSTEX + '0',RETURNEXCL   = RETURNEXCL   + '0',"
                "PROMOQTY     = PROMOQTY     + '0',PROMOLINKQTY = PROMOLINKQTY + '0',"
                "PROMOCOST    = PROMOCOST    + '0',PROMOSALE    = PROMOSALE    + '0',"
                "INTERQTY     = INTERQTY     + '0',INTERLINKQTY = INTERLINKQTY + '0',"
                "INTERCOST    = INTERCOST    + '0',INTERSALE    = INTERSALE    + '12.5'" +
                key +
                " ELSE INSERT INTO STKDAILYSTATS ( [CO], [BRANCH], [STOCKCODE], [LINKCODE], [PERIOD], [DAYNO], "
                "[SALEQTY], [SALECOSTEX], [SALEEXCL], [REBATEEXCL], [LINKQTY], [ONHAND], [GRVQTY], [GRVLINKQTY], "
                "[GRVTOTALEXCL], [GRVREBAMNT], [RETURNQTY], [RETURNCOSTEX], [RETURNEXCL], [PROMOQTY], "
                "[PROMOLINKQTY], [PROMOCOST], [PROMOSALE], [INTERQTY], [INTERLINKQTY], [INTERCOST], "
                "[INTERSALE] ) VALUES ( '01','002','ITEM1','L1','202403','7','-2','0','0','0','0','0','0','0','0',"
                "'0','0','0','0','0','0','0','0','0','0','0','12.5')");
}

}  // namespace
