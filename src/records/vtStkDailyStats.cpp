/*
 * Builds the statement for one daily statistics row of an item. It checks the key, then hands
 * UpsertSQL three parts: a RECID SELECT, an UPDATE that adds every measure to the stored row, and
 * the INSERT that would create the row. The SELECT and the UPDATE share one WHERE built from the
 * six key columns, so both address the same row. Prepare resets the columns before a row's
 * properties are set, and GenerateSQL reads them afterwards.
 */
#include "records/vtStkDailyStats.h"

namespace qrec {

QREC_DEFINE_COLUMNS(TStkDailyStats, QREC_TSTKDAILYSTATS_COLUMNS)

namespace {
constexpr std::string_view kPrefix = "[vtStkDailyStats]-";
}  // namespace

void TStkDailyStats::Prepare() { ResetColumns(); }

std::string TStkDailyStats::GenerateSQL() {
  Begin();
  const std::string prefix(kPrefix);
  // LastFailure means all five tests run and only the last one that failed is reported; a blank
  // Branch together with a DayNo of 0 reports code 5.
  Checks checks(Order::LastFailure);
  checks.Blank(CO, "1", prefix + "Company Code is Blank");
  checks.Blank(Branch, "2", prefix + "Branch Code is Blank");
  checks.Blank(StockCode, "3", prefix + "Stock Code is Blank");
  // Only zero is refused for Period and DayNo; negative numbers pass these tests and go into the
  // key as they are.
  checks.Test(Period == 0, "4", prefix + "Period Number is Zero");
  checks.Test(DayNo == 0, "5", prefix + "Day Number is Zero");
  if (checks.Failed()) return Fail(checks);

  // LinkCode is part of the key although no test checks it, so a blank LinkCode addresses the row
  // stored with a blank link code.
  const std::string where = " WHERE CO = " + Value("CO") + " AND BRANCH = " + Value("Branch") +
                            " AND STOCKCODE = " + Value("StockCode") + " AND LINKCODE = " + Value("LinkCode") +
                            " AND PERIOD = " + Value("Period") + " AND DAYNO = " + Value("DayNo");
  // Every measure is added, zero or not.
  const std::string update = "UPDATE STKDAILYSTATS SET " +
                             Assignments({{"SALEQTY      = SALEQTY      + ", "SaleQty"},
                                          {"SALECOSTEX   = SALECOSTEX   + ", "SaleCostEx"},
                                          {"SALEEXCL     = SALEEXCL     + ", "SaleExcl"},
                                          {"REBATEEXCL   = REBATEEXCL   + ", "RebateExcl"},
                                          {"LINKQTY      = LINKQTY      + ", "LinkQty"},
                                          {"ONHAND       = ONHAND       + ", "Onhand"},
                                          {"GRVQTY       = GRVQTY       + ", "GRVQty"},
                                          {"GRVLINKQTY   = GRVLINKQTY   + ", "GRVLinkQty"},
                                          {"GRVTOTALEXCL = GRVTOTALEXCL + ", "GRVTotalExcl"},
                                          {"GRVREBAMNT   = GRVREBAMNT   + ", "GRVRebAmnt"},
                                          {"RETURNQTY    = RETURNQTY    + ", "ReturnQty"},
                                          {"RETURNCOSTEX = RETURNCOSTEX + ", "ReturnCostEx"},
                                          {"RETURNEXCL   = RETURNEXCL   + ", "ReturnExcl"},
                                          {"PROMOQTY     = PROMOQTY     + ", "PromoQty"},
                                          {"PROMOLINKQTY = PROMOLINKQTY + ", "PromoLinkQty"},
                                          {"PROMOCOST    = PROMOCOST    + ", "PromoCost"},
                                          {"PROMOSALE    = PROMOSALE    + ", "PromoSale"},
                                          {"INTERQTY     = INTERQTY     + ", "InterQty"},
                                          {"INTERLINKQTY = INTERLINKQTY + ", "InterLinkQty"},
                                          {"INTERCOST    = INTERCOST    + ", "InterCost"},
                                          {"INTERSALE    = INTERSALE    + ", "InterSale"}}) +
                             where;
  // Because the UPDATE adds instead of setting, running the same record twice against an existing
  // row doubles its figures. A measure of 2 on a stored SALEQTY of 5 gives 7, and running it again
  // gives 9.
  return Succeed(UpsertSQL(" SELECT RECID FROM STKDAILYSTATS" + where, update, InsertSQL("STKDAILYSTATS")));
}

}  // namespace qrec
