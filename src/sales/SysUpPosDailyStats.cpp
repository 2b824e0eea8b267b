/*
 * Copies one PosDailyStats row, the branch's figures for the trigger's company, branch and day, to
 * HQ. sud_UploadPosDailyStats reads the branch row, then queues a single statement built from the
 * HQ key, an UPDATE and an INSERT, and runs it as one batch. A failed read, an empty read or a
 * failed batch stops the upload; only a written row ends the trigger done.
 */
#include "sales/SysUpPosDailyStats.h"

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "shell/ProcessorKit.h"

namespace SysUpPosDailyStats {

using qplat::Q;
using qshell::SvrContext;

namespace {

struct StatsUpload {
  qdb::ResultSet source;  // the branch row; the first row is the one copied
};

// Every statistic is replaced by the branch's current value, never added to.
const qrec::CopyColumns& UpdatedColumns() {
  // Built once on first use; the three key columns are left out so the SET list never rewrites the
  // columns the WHERE matches on.
  static const qrec::CopyColumns cols = qrec::ColumnsWithout(qrec::PosDailyStatsColumns(), {"CO", "Branch", "TranDate"});
  return cols;
}

std::string KeyCondition(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  // The trigger's CreateDate stands for TranDate, so HQ holds one row per company, branch and day.
  return " WHERE CO = " + Q(t.CO) + " AND Branch = " + Q(t.Branch) + " AND TRANDATE = " + Q(t.CreateDate);
}

bool sud_ReadSourceRec(SvrContext& ctx, StatsUpload& up) {
  const auto& t = ctx.CurTrig;
  auto read = qshell::pk_ReadBranch(ctx, std::string("SELECT * FROM PosDailyStats WITH (NOLOCK) ") + " WHERE [CO] = " +
                                             Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [TranDate] = " +
                                             Q(t.CreateDate));
  if (!read.ok) {
    const std::string what = "[SysUpPosDailyStats - sud_ReadSourceRec] Error Reading PosDailyStats";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  // An empty branch read fails the trigger instead of writing nothing.
  if (read.rows.Eof()) return qshell::sg_TriggerFailed(ctx, "NO PosDailyStats Record Found");
  up.source = std::move(read.rows);
  return true;
}

std::string UpsertSQL(SvrContext& ctx, const qdb::ResultSet& row) {
  return qrec::UpsertSQL(" SELECT RECID FROM POSDAILYSTATS" + KeyCondition(ctx),
                         "UPDATE POSDAILYSTATS SET " + qrec::CopyAssignments(UpdatedColumns(), row) + KeyCondition(ctx),
                         qrec::CopyInsert("PosDailyStats", qrec::PosDailyStatsColumns(), row));
}

bool sud_WriteTargetData(SvrContext& ctx, StatsUpload& up) {
  // Rewinds before building the statement: only the first row's values are copied, so a read
  // returning several rows still writes one.
  up.source.First();
  qshell::sg_ClearSQL(ctx);
  qshell::sg_AddSQL(ctx, UpsertSQL(ctx, up.source));
  return qshell::pk_ExecBatch(ctx, "[SysUpPosDailyStats - sud_WriteTargetData] Error Writing PosDailyStats");
}

}  // namespace

bool sud_UploadPosDailyStats(SvrContext& ctx) {
  StatsUpload up;
  if (!sud_ReadSourceRec(ctx, up) || !sud_WriteTargetData(ctx, up)) return false;
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

namespace {
// Runs at static initialisation, tying the routine to this function; the bool only holds the
// call's result.
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadPosDailyStats, &sud_UploadPosDailyStats);
}  // namespace

}  // namespace SysUpPosDailyStats
