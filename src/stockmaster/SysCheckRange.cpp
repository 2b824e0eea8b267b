#include "stockmaster/SysCheckRange.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/SysGen.h"
#include "stockmaster/SysGSMRanging.h"

namespace SysCheckRange {

using qplat::Q;
using qshell::SvrContext;

namespace {

// The item's first row (in the order they were created) gives the codes the
// check goes on with, whatever link code the caller asked for.
bool gsmcr_ReadGSMMaster(SvrContext& ctx, CheckRangeInputRec& input) {
  qdb::ResultSet rs;
  try {
    rs = ctx.vData.Quenlor.Query(std::string("SELECT [RecID], [StockCode], [LinkCode]") +
                                 " FROM GSMMaster WITH (NOLOCK) " + " WHERE [StockCode] = " + Q(input.StockCode) +
                                 " ORDER BY [RecID]");
    if (rs.Eof()) return false;
    const std::string stockCode = rs["StockCode"].AsString();
    const std::string linkCode = rs["LinkCode"].AsString();
    input.StockCode = stockCode;
    input.LinkCode = linkCode;
    return true;
  } catch (const qdb::DbError& e) {
    qshell::sg_ShowError(ctx, "888001", std::string("SQL Error on Table: GSMMaster") + "\r" + qshell::sg_DbText(e),
                         "SysCheckRange", "gsmcr_ReadGSMMaster");
    return false;
  }
}

// A failed read counts as a missing row: the ranging that follows finds the
// row itself and refreshes it rather than doubling it.
bool gsmrc_GetStockMaster(SvrContext& ctx, const CheckRangeInputRec& input) {
  try {
    const auto rs =
        ctx.vData.Quenlor.Query(std::string("SELECT [RecID] FROM STKMaster WITH (NOLOCK) ") +
                                " WHERE [CO] = " + Q(input.CO) + " AND [Branch] = " + Q(input.Branch) +
                                " AND [StockCode] = " + Q(input.StockCode) + " AND [LinkCode] = " + Q(input.LinkCode));
    return !rs.Eof();
  } catch (const qdb::DbError& e) {
    qshell::sg_ShowError(ctx, "100151", std::string("SQL Error on Table: STKMASTER") + "\r" + qshell::sg_DbText(e),
                         "SysCheckRange", "gsmrc_GetStockMaster");
    return false;
  }
}

}  // namespace

bool gsmcr_CheckRange(SvrContext& ctx, CheckRangeInputRec& input) {
  if (!gsmcr_ReadGSMMaster(ctx, input)) return false;
  if (gsmrc_GetStockMaster(ctx, input)) return true;
  return SysGSMRanging::gsmrg_Process(ctx, {input.Branch, input.StockCode, input.LinkCode});
}

}  // namespace SysCheckRange
