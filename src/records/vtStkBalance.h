#pragma once
// One change of an item's stock balance at one warehouse, written as one
// statement that adds the changes to the stored row or inserts a row holding
// them. The caller gives changes (negative to take off), not totals.
#include <string>

#include "records/RecordClass.h"
#include "records/RowCopy.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// LinkCode, the day columns and Damaged are only written by the INSERT, as
// fixed values.
// clang-format off
#define QREC_TSTKBALANCE_COLUMNS(C)                            \
  C("CO",            CO,            Text,    0,    AsIs)       \
  C("Branch",        Branch,        Text,    0,    AsIs)       \
  C("StockCode",     StockCode,     Text,    0,    AsIs)       \
  C("LinkCode",      NoProperty,    Const,   0,    Fixed(""))  \
  C("WH",            WH,            Text,    0,    AsIs)       \
  C("Onhand",        Onhand,        Float,   0,    AsIs)       \
  C("SalesOrder",    SalesOrder,    Float,   0,    AsIs)       \
  C("PurOrder",      PurOrder,      Float,   0,    AsIs)       \
  C("Laybye",        Laybye,        Float,   0,    AsIs)       \
  C("Dispatch",      DispatchQty,   Float,   0,    AsIs)       \
  C("Consignment",   Consignment,   Float,   0,    AsIs)       \
  C("Unpacked",      UnPacked,      Float,   0,    AsIs)       \
  C("Intransit",     InTransit,     Float,   0,    AsIs)       \
  C("LastSupplier",  LastSupplier,  Text,    0,    AsIs)       \
  C("LastQuantity",  LastQuantity,  Float,   0,    AsIs)       \
  C("LastCostExcl",  LastCostExcl,  Float,   0,    AsIs)       \
  C("LastInvoiceNo", LastInvoiceNo, Text,    0,    AsIs)       \
  C("LastGRVNo",     LastGRVNo,     Integer, 0,    AsIs)       \
  C("BinLoc1",       BinLoc1,       Text,    0,    AsIs)       \
  C("BinLoc2",       BinLoc2,       Text,    0,    AsIs)       \
  C("BinLoc3",       BinLoc3,       Text,    0,    AsIs)       \
  C("BinLoc4",       BinLoc4,       Text,    0,    AsIs)       \
  C("BinLoc5",       BinLoc5,       Text,    0,    AsIs)       \
  C("DTODate",       DTODate,       Text,    0,    AsIs)       \
  C("DTOTime",       DTOTime,       Text,    0,    AsIs)       \
  C("DTOUser",       DTOUser,       Text,    0,    AsIs)       \
  C("DTOMacID",      DTOMacID,      Text,    0,    AsIs)       \
  C("Onhand01",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand02",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand03",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand04",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand05",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand06",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand07",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand08",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand09",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand10",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand11",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand12",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand13",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand14",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand15",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand16",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand17",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand18",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand19",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand20",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand21",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand22",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand23",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand24",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand25",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand26",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand27",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand28",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand29",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand30",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Onhand31",      NoProperty,    Const,   0,    Fixed("0")) \
  C("Damaged",       NoProperty,    Const,   0,    Fixed("0")) \
  C("Cases",         Cases,         Integer, 0,    AsIs)       \
  C("Weight",        Weight,        Float,   0,    AsIs)       \
  C("SplitQty",      SplitQty,      Integer, 0,    AsIs)
// clang-format on

class TStkBalance : public Record<TStkBalance> {
 public:
  QREC_PROPERTIES(TStkBalance, QREC_TSTKBALANCE_COLUMNS)

  void Prepare();
  // The key is tested first failure first; the stamp, required, last failure.
  [[nodiscard]] std::string GenerateSQL();
};

// The 14 of the record's columns a dated refresh of the balances changes on
// a row HQ holds: the quantities on hand and on order, the last receipt and
// the stamps.
const CopyColumns& STKBalanceByDateColumns();

}  // namespace qrec
