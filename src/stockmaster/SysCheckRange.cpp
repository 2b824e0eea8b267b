#include "stockmaster/SysCheckRange.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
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
  auto read = qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID], [StockCode], [LinkCode]") +
                           " FROM GSMMaster WITH (NOLOCK) " + " WHERE [StockCode] = " + Q(input.StockCode) +
                           " ORDER BY [RecID]");
  if (!read.ok) {
    qshell::sg_ShowError(ctx, "888001", std::string("SQL Error on Table: GSMMaster") + "\r" + read.error,
                         "SysCheckRange", "gsmcr_ReadGSMMaster");
    return false;
  }
  rs = std::move(read.rows);
  try {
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
  const auto read =
        qshell::pk_ReadHQ(ctx, std::string("SELECT [RecID] FROM STKMaster WITH (NOLOCK) ") +
                                " WHERE [CO] = " + Q(input.CO) + " AND [Branch] = " + Q(input.Branch) +
                                " AND [StockCode] = " + Q(input.StockCode) + " AND [LinkCode] = " + Q(input.LinkCode));
  if (!read.ok) {
    qshell::sg_ShowError(ctx, "100151", std::string("SQL Error on Table: STKMASTER") + "\r" + read.error,
                         "SysCheckRange", "gsmrc_GetStockMaster");
    return false;
  }
  return !read.rows.Eof();
}

}  // namespace

bool gsmcr_CheckRange(SvrContext& ctx, CheckRangeInputRec& input) {
  if (!gsmcr_ReadGSMMaster(ctx, input)) return false;
  if (gsmrc_GetStockMaster(ctx, input)) {
    // A parent's rows are ranged one transaction each, its own row first, and
    // that row is what this look-up finds: a server killed between two rows
    // left the rest undone, and only a check of the item comes back to it.
    // The answer stays True, as it was, whether or not the rest can be
    // ranged now.
    SysGSMRanging::gsmrg_CompleteParent(ctx, {input.Branch, input.StockCode, input.LinkCode});
    return true;
  }
  return SysGSMRanging::gsmrg_Process(ctx, {input.Branch, input.StockCode, input.LinkCode});
}

}  // namespace SysCheckRange
