#pragma once
// One stock movement of one item (and link code) at one warehouse. The item's
// costs and the quantity on hand, when the caller leaves them at zero, are
// completed from the HQ database.
#include <string>

#include "db/DbConnection.h"
#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TSTKTXAN_COLUMNS(C)                         \
  C("CO",            CO,            Text,    10,   AsIs) \
  C("Branch",        Branch,        Text,    10,   AsIs) \
  C("StockCode",     StockCode,     Text,    25,   AsIs) \
  C("LinkCode",      LinkCode,      Text,    25,   AsIs) \
  C("TxTp",          TxTp,          Text,    6,    AsIs) \
  C("TranDate",      TranDate,      Text,    10,   AsIs) \
  C("AP",            AP,            Integer, 0,    AsIs) \
  C("DocNo",         DocNo,         Text,    20,   AsIs) \
  C("RefNo",         RefNo,         Text,    30,   AsIs) \
  C("Qty",           Qty,           Float,   0,    AsIs) \
  C("LinkQty",       LinkQty,       Float,   0,    AsIs) \
  C("Price",         Price,         Float,   0,    AsIs) \
  C("Amount",        Amount,        Float,   0,    AsIs) \
  C("DrCr",          DrCr,          Text,    1,    AsIs) \
  C("TaxAmount",     TaxAmount,     Float,   0,    AsIs) \
  C("TaxRate",       TaxRate,       Float,   0,    AsIs) \
  C("TaxIndicator",  TaxIndicator,  Text,    1,    AsIs) \
  C("LastCostExcl",  LastCostExcl,  Float,   0,    AsIs) \
  C("LastCostIncl",  LastCostIncl,  Float,   0,    AsIs) \
  C("AvgCostExcl",   AvgCostExcl,   Float,   0,    AsIs) \
  C("AvgCostIncl",   AvgCostIncl,   Float,   0,    AsIs) \
  C("Adjustment",    Adjustment,    Text,    1,    AsIs) \
  C("Details",       Details,       Text,    50,   AsIs) \
  C("Onhand",        Onhand,        Float,   0,    AsIs) \
  C("WH",            WH,            Text,    10,   AsIs) \
  C("RebateAmnt",    RebateAmnt,    Float,   0,    AsIs) \
  C("Supervisor",    Supervisor,    Text,    10,   AsIs) \
  C("BatchNo",       BatchNo,       Text,    10,   AsIs) \
  C("DTODate",       DTODate,       Text,    10,   AsIs) \
  C("DTOTime",       DTOTime,       Text,    8,    AsIs) \
  C("DTOUser",       DTOUser,       Text,    10,   AsIs) \
  C("DTOMacID",      DTOMacID,      Text,    20,   AsIs) \
  C("KitQty",        KitQty,        Float,   0,    AsIs) \
  C("Version",       Version,       Text,    20,   AsIs) \
  C("Units",         Units,         Integer, 0,    AsIs) \
  C("RebateAvgExcl", RebateAvgExcl, Float,   0,    AsIs) \
  C("LineNo",        LineNo,        Integer, 0,    AsIs) \
  C("Cases",         Cases,         Integer, 0,    AsIs)
// clang-format on

class TStkTxan : public Record<TStkTxan> {
 public:
  // Reads STKMaster and STKBalance in the HQ database through xDatabase.
  explicit TStkTxan(qdb::DbConnection& xDatabase) : zDatabase(&xDatabase) {}

  QREC_PROPERTIES(TStkTxan, QREC_TSTKTXAN_COLUMNS)

  void Prepare();
  // Every test runs and the last failure is reported. Version must be the
  // real program version (the context's PrgVersion): blank or "0.0.0.0" is
  // code 99. May change Units, LinkQty, the four costs and Onhand, also when a
  // later step fails. A database error of a look-up gives code 99; a failed
  // connection is raised.
  [[nodiscard]] std::string GenerateSQL();

 private:
  qdb::DbConnection* zDatabase;
};

}  // namespace qrec
