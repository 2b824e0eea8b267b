/*
 * Builds the SQL that keeps one stock balance row up to date, keyed by company, branch, stock code
 * and warehouse. Quantity changes are added to what the row holds, and given attributes overwrite
 * it. A missing row is inserted whole. GenerateSQL refuses a blank key or stamp before any SQL is
 * built. STKBalanceByDateColumns gives a fixed subset of this record's columns: quantities,
 * last-received details and stamp.
 */
#include "records/vtStkBalance.h"

#include "records/TableColumns.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TStkBalance, QREC_TSTKBALANCE_COLUMNS)

const CopyColumns& STKBalanceByDateColumns() {
  static const CopyColumns cols =
      ColumnsOnly(ColumnsOf<TStkBalance>(), {"Onhand", "SalesOrder", "PurOrder", "Laybye", "Dispatch", "LastSupplier",
                                             "LastQuantity", "LastCostExcl", "LastInvoiceNo", "LastGRVNo", "DTODate",
                                             "DTOTime", "DTOUser", "DTOMacID"});
  return cols;
}

void TStkBalance::Prepare() { ResetColumns(); }

std::string TStkBalance::GenerateSQL() {
  Begin();
  // The key checks are judged on their own, so a blank key is reported before the stamp is looked
  // at.
  Checks key(Order::FirstFailure);
  key.Blank(CO, "1", "Company Code is Blank");
  key.Blank(Branch, "2", "Branch Code is Blank");
  key.Blank(StockCode, "3", "Stock Code is Blank");
  key.Blank(WH, "4", "Warehouse Code is Blank");
  if (key.Failed()) return Fail(key);
  // The stamp must be given here, not filled in: it is the one part of the SET list that is always
  // written.
  Checks stamp(Order::LastFailure);
  stamp.Blank(DTODate, "6", "Timestamp : DTODate is Blank");
  stamp.Blank(DTOTime, "7", "Timestamp : DTOTime is Blank");
  stamp.Blank(DTOUser, "8", "Timestamp : DTOUser is Blank");
  stamp.Blank(DTOMacID, "9", "Timestamp : DTOMacID is Blank");
  if (stamp.Failed()) return Fail(stamp);

  // One WHERE clause serves both the existence query and the update, so both address the same row.
  const std::string where = " WHERE CO = " + Value("CO") + " AND Branch = " + Value("Branch") +
                            " AND StockCode = " + Value("StockCode") + " AND WH = " + Value("WH");
  // Changes are added, attributes overwritten only when given; the stamp is
  // always set, so the SET list is never empty. The last-received details,
  // link code and day columns belong to a new row only.
  const std::string update = "UPDATE STKBalance SET " +
                             Assignments({{"[Onhand] = [Onhand] + ", "Onhand", Omit::WhenZero},
                                          {"[SalesOrder] = [SalesOrder] + ", "SalesOrder", Omit::WhenZero},
                                          {"[PurOrder] = [PurOrder] + ", "PurOrder", Omit::WhenZero},
                                          {"[Laybye] = [Laybye] + ", "Laybye", Omit::WhenZero},
                                          {"[Dispatch] = [Dispatch] + ", "DispatchQty", Omit::WhenZero},
                                          {"[Consignment] = [Consignment] + ", "Consignment", Omit::WhenZero},
                                          {"[Unpacked] = [Unpacked] + ", "UnPacked", Omit::WhenZero},
                                          {"[Intransit] = [Intransit] + ", "InTransit", Omit::WhenZero},
                                          {"[Cases] = [Cases] + ", "Cases", Omit::WhenZero},
                                          {"[Weight] = [Weight] + ", "Weight", Omit::WhenZero},
                                          {"[SplitQty] = [SplitQty] + ", "SplitQty", Omit::WhenZero},
                                          {"[BinLoc1] = ", "BinLoc1", Omit::WhenBlank},
                                          {"[BinLoc2] = ", "BinLoc2", Omit::WhenBlank},
                                          {"[BinLoc3] = ", "BinLoc3", Omit::WhenBlank},
                                          {"[BinLoc4] = ", "BinLoc4", Omit::WhenBlank},
                                          {"[BinLoc5] = ", "BinLoc5", Omit::WhenBlank},
                                          {"[LastInvoiceNo] = ", "LastInvoiceNo", Omit::WhenBlank},
                                          {"[LastCostExcl] = ", "LastCostExcl", Omit::WhenZero},
                                          "DTODate",
                                          "DTOTime",
                                          "DTOUser",
                                          "DTOMacID"}) +
                             where;
  // Example: a sale of 3 units with Onhand = -3 adds -3 to the stored Onhand, while a zero
  // SalesOrder and a blank BinLoc1 drop out of the SET list. A new row gets every column,
  // including the last-received details. The property DispatchQty lands in the [Dispatch] column.
  return Succeed(UpsertSQL("SELECT RECID FROM STKBalance" + where, update, InsertSQL("STKBalance")));
}

}  // namespace qrec
