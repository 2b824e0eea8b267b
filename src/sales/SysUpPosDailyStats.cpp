#include "sales/SysUpPosDailyStats.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "sales/RowCopy.h"
#include "shell/Dispatch.h"
#include "shell/SysControl.h"
#include "shell/SysGen.h"

namespace SysUpPosDailyStats {

using qplat::Q;
using qsales::CopyKind;
using qshell::SvrContext;

namespace {

struct StatsUpload {
  qdb::ResultSet source;  // the branch row; the first row is the one copied
};

// Every statistic is replaced by the branch's current value, never added to.
const qsales::CopyColumns& UpdatedColumns() {
  static const qsales::CopyColumns cols = {
      {"Trantime", CopyKind::Text},       {"Salesexcl", CopyKind::Float},     {"Salesincl", CopyKind::Float},
      {"TotalVAT", CopyKind::Float},      {"Exemptsales", CopyKind::Float},   {"Taxablesales", CopyKind::Float},
      {"Discount", CopyKind::Float},      {"Slipcnt", CopyKind::Float},       {"Sliplines", CopyKind::Float},
      {"Avgslip", CopyKind::Float},       {"Avgslipprft", CopyKind::Float},   {"Totalcostexcl", CopyKind::Float},
      {"Profit", CopyKind::Float},        {"Gp", CopyKind::Float},            {"Rebates", CopyKind::Float},
      {"Nettcostexcl", CopyKind::Float},  {"Nettprofit", CopyKind::Float},    {"Nettgp", CopyKind::Float},
      {"Roundingup", CopyKind::Float},    {"Roundingdown", CopyKind::Float},  {"Charity", CopyKind::Float},
      {"Retnexcl", CopyKind::Float},      {"Retnincl", CopyKind::Float},      {"RetnVAT", CopyKind::Float},
      {"Retnprft", CopyKind::Float}};
  return cols;
}

std::string KeyCondition(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE CO = " + Q(t.CO) + " AND Branch = " + Q(t.Branch) + " AND TRANDATE = " + Q(t.CreateDate);
}

bool sud_ReadSourceRec(SvrContext& ctx, StatsUpload& up) {
  const auto& t = ctx.CurTrig;
  try {
    up.source = ctx.vData.Branch.Query(std::string("SELECT * FROM PosDailyStats WITH (NOLOCK) ") +
                                       " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) +
                                       " AND [TranDate] = " + Q(t.CreateDate));
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    const std::string what = "[SysUpPosDailyStats - sud_ReadSourceRec] Error Reading PosDailyStats";
    qshell::sg_Log(ctx, what + "\r" + e.what());
    qshell::sg_TriggerFailed(ctx, what, e.what());
    return false;
  }
  if (up.source.Eof()) {
    ctx.CurTrig.Status = "5";
    ctx.CurTrig.ReturnMsg = "NO PosDailyStats Record Found";
    return false;
  }
  return true;
}

std::string UpsertSQL(SvrContext& ctx, const qdb::ResultSet& row) {
  std::string values = qsales::CopyValue(row, {"CO", CopyKind::Text}) + "," +
                       qsales::CopyValue(row, {"Branch", CopyKind::Text}) + "," +
                       qsales::CopyValue(row, {"TranDate", CopyKind::Text});
  for (const auto& c : UpdatedColumns()) values += "," + qsales::CopyValue(row, c);
  return "IF EXISTS (  " + std::string("SELECT RECID FROM POSDAILYSTATS") + KeyCondition(ctx) + " ) " +
         "UPDATE POSDAILYSTATS SET " + qsales::CopyAssignments(UpdatedColumns(), row) + KeyCondition(ctx) +
         " ELSE " + "INSERT INTO PosDailyStats ( " +
         "[CO], [Branch], [TranDate], [Trantime], [Salesexcl], [Salesincl], [TotalVAT],  " +
         "[Exemptsales], [Taxablesales], [Discount], [Slipcnt], [Sliplines], [Avgslip],  " +
         "[Avgslipprft], [Totalcostexcl], [Profit], [Gp], [Rebates], [Nettcostexcl], [Nettprofit],  " +
         "[Nettgp], [Roundingup], [Roundingdown], [Charity], [Retnexcl], [Retnincl], [RetnVAT],  " +
         "[Retnprft]   " + " ) VALUES ( " + values + ")";
}

bool sud_WriteTargetData(SvrContext& ctx, StatsUpload& up) {
  up.source.First();
  qshell::sg_ClearSQL(ctx);
  qshell::sg_AddSQL(ctx, UpsertSQL(ctx, up.source));
  if (!qshell::sg_ExecSQL(ctx)) {
    qshell::sg_TriggerFailed(ctx, "[SysUpPosDailyStats - sud_WriteTargetData] Error Writing PosDailyStats",
                             ctx.LastBatchError);
    return false;
  }
  return true;
}

}  // namespace

bool sud_UploadPosDailyStats(SvrContext& ctx) {
  StatsUpload up;
  if (!sud_ReadSourceRec(ctx, up)) return false;
  if (!sud_WriteTargetData(ctx, up)) return false;
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadPosDailyStats, &sud_UploadPosDailyStats);
}  // namespace

}  // namespace SysUpPosDailyStats
