#pragma once
// One day's movement figures of an item, added to its daily statistics row of
// that period and day, or inserted as a new row.
#include <string>

#include "db/DbConnection.h"
#include "records/RecordClass.h"

namespace qrec {

// Columns in statement order: name as written, property, kind, cut, value written.
// clang-format off
#define QREC_TSTKDAILYSTATS_COLUMNS(C)                 \
  C("CO",           CO,           Text,    0,    AsIs) \
  C("BRANCH",       Branch,       Text,    0,    AsIs) \
  C("STOCKCODE",    StockCode,    Text,    0,    AsIs) \
  C("LINKCODE",     LinkCode,     Text,    0,    AsIs) \
  C("PERIOD",       Period,       Integer, 0,    AsIs) \
  C("DAYNO",        DayNo,        Integer, 0,    AsIs) \
  C("SALEQTY",      SaleQty,      Float,   0,    AsIs) \
  C("SALECOSTEX",   SaleCostEx,   Float,   0,    AsIs) \
  C("SALEEXCL",     SaleExcl,     Float,   0,    AsIs) \
  C("REBATEEXCL",   RebateExcl,   Float,   0,    AsIs) \
  C("LINKQTY",      LinkQty,      Float,   0,    AsIs) \
  C("ONHAND",       Onhand,       Float,   0,    AsIs) \
  C("GRVQTY",       GRVQty,       Float,   0,    AsIs) \
  C("GRVLINKQTY",   GRVLinkQty,   Float,   0,    AsIs) \
  C("GRVTOTALEXCL", GRVTotalExcl, Float,   0,    AsIs) \
  C("GRVREBAMNT",   GRVRebAmnt,   Float,   0,    AsIs) \
  C("RETURNQTY",    ReturnQty,    Float,   0,    AsIs) \
  C("RETURNCOSTEX", ReturnCostEx, Float,   0,    AsIs) \
  C("RETURNEXCL",   ReturnExcl,   Float,   0,    AsIs) \
  C("PROMOQTY",     PromoQty,     Float,   0,    AsIs) \
  C("PROMOLINKQTY", PromoLinkQty, Float,   0,    AsIs) \
  C("PROMOCOST",    PromoCost,    Float,   0,    AsIs) \
  C("PROMOSALE",    PromoSale,    Float,   0,    AsIs) \
  C("INTERQTY",     InterQty,     Float,   0,    AsIs) \
  C("INTERLINKQTY", InterLinkQty, Float,   0,    AsIs) \
  C("INTERCOST",    InterCost,    Float,   0,    AsIs) \
  C("INTERSALE",    InterSale,    Float,   0,    AsIs)
// clang-format on

class TStkDailyStats : public Record<TStkDailyStats> {
 public:
  // Takes the HQ connection like the other stock records; it reads nothing.
  explicit TStkDailyStats(qdb::DbConnection& xDatabase) : zDatabase(&xDatabase) {}

  QREC_PROPERTIES(TStkDailyStats, QREC_TSTKDAILYSTATS_COLUMNS)

  void Prepare();
  // Every test runs and the last failure is reported.
  [[nodiscard]] std::string GenerateSQL();

 private:
  [[maybe_unused]] qdb::DbConnection* zDatabase;
};

}  // namespace qrec
