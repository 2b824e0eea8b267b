/*
 * Validates one stock movement and returns its INSERT into STKTxan. Before that, it completes the
 * costs and the quantity on hand that the caller left at zero, read through the HQ connection
 * given to the constructor. The Units and LinkQty defaults are set before the check result is
 * read, so they change the record even when it is refused. The look-ups run only after every check
 * passes. Each failure returns through Fail with a code and a message, and success returns the
 * INSERT through Succeed.
 */
#include "records/vtStkTxan.h"

#include "db/DbError.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TStkTxan, QREC_TSTKTXAN_COLUMNS)

void TStkTxan::Prepare() { ResetColumns(); }

std::string TStkTxan::GenerateSQL() {
  Begin();
  Checks checks(Order::LastFailure);
  // A row must name the program that wrote it; "0.0.0.0" is the version of a
  // program that could not read its own.
  checks.Test(qplat::Trim(Version).empty() || qplat::Trim(Version) == "0.0.0.0", "99", "Version Code is Blank");
  checks.Blank(CO, "1", "[vtSTKTxan] Company Code is Blank");
  checks.Blank(Branch, "2", "[vtSTKTxan] Branch Code is Blank");
  checks.Blank(StockCode, "3", "[vtSTKTxan] Stock Code is Blank");
  checks.Blank(TxTp, "4", "[vtSTKTxan] Transaction Type is Blank");
  checks.Blank(TranDate, "11", "[vtSTKTxan] Transaction Date is Blank");
  // AP is tested only for zero. The message carries TranDate so the date whose period is missing
  // can be found.
  checks.Test(AP == 0, "5", "[vtSTKTxan] Accounting Period is Blank for " + TranDate);
  checks.Blank(DTODate, "6", "[vtSTKTxan] TimeStamp : Date is Blank");
  checks.Blank(DTOTime, "7", "[vtSTKTxan] TimeStamp : Time is Blank");
  checks.Blank(DTOUser, "8", "[vtSTKTxan] TimeStamp : User Code is Blank");
  checks.Blank(DTOMacID, "9", "[vtSTKTxan] TimeStamp : MacAddress is Blank");
  checks.Blank(WH, "10", "[vtSTKTxan] Warehouse Code is Blank");
  // A Units of zero or below becomes 1, and a zero LinkQty takes Qty; for example, Qty 4 with
  // LinkQty 0 writes LinkQty 4.
  if (Units <= 0) Units = 1;
  if (LinkQty == 0) LinkQty = Qty;
  if (checks.Failed()) return Fail(checks);

  using qplat::Q;
  // The look-ups use the values whole; the statement cuts them to width.
  if (LastCostExcl == 0) {
    qdb::ResultSet master;
    try {
      master = zDatabase->Query(std::string("SELECT [LastCostExcl], [LastCostIncl], [AvgCostExcl], [AvgCostIncl], [Units] ") +
                                " FROM STKMaster WITH (NOLOCK) " + " WHERE [CO] = " + Q(CO) + " AND [Branch] = " +
                                Q(Branch) + " AND [StockCode] = " + Q(StockCode) + " AND [LinkCode] = " + Q(LinkCode));
    } catch (const qdb::DbError& e) {
      return Fail("99", std::string("SQL Error Reading STKMaster - ") + e.what());
    }
    // When no STKMaster row matches CO, Branch, StockCode and LinkCode, the movement is refused
    // with code 99 and no statement.
    if (master.Eof()) return Fail("99", "Stock Item : " + StockCode + "/" + LinkCode + " NOT FOUND ");
    // Only the costs the caller did not give are taken from the item.
    if (LastCostExcl <= 0) LastCostExcl = master.FieldByName("LastCostExcl").AsFloat();
    if (LastCostIncl <= 0) LastCostIncl = master.FieldByName("LastCostIncl").AsFloat();
    if (AvgCostExcl <= 0) AvgCostExcl = master.FieldByName("AvgCostExcl").AsFloat();
    if (AvgCostIncl <= 0) AvgCostIncl = master.FieldByName("AvgCostIncl").AsFloat();
  }
  // An Onhand of zero is replaced by the sum over the item's STKBalance rows for that warehouse.
  // This sum does not filter on LinkCode, so rows holding 3 and 4 give 7.
  if (Onhand == 0) {
    std::string sql = std::string("SELECT SUM([Onhand]) AS Onhand ") + " FROM STKBalance WITH (NOLOCK) " +
                      " WHERE [CO] = " + Q(CO) + " AND [Branch] = " + Q(Branch) + " AND [StockCode] = " + Q(StockCode);
    if (!qplat::Trim(WH).empty()) sql += " AND [WH] = " + Q(WH);
    try {
      const qdb::ResultSet sum = zDatabase->Query(sql);
      // An empty result gives 0.
      Onhand = sum.Eof() ? 0 : sum.FieldByName("Onhand").AsFloat();
    } catch (const qdb::DbError& e) {
      return Fail("99", std::string("SQL Error Reading STKBalance - ") + e.what());
    }
  }
  return Succeed(InsertSQL("[STKTxan]"));
}

}  // namespace qrec
