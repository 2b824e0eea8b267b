#include "stockmaster/BranchRowBatches.h"

#include "shell/ProcessorKit.h"

namespace BranchRowBatches {

bool brb_SendRows(qshell::SvrContext& ctx, qdb::ResultSet& rows, int64_t batchSize,
                  const std::function<std::string(const qdb::ResultSet&)>& statement, const std::string& logPrefix,
                  const std::string& logSuffix, BatchProgress& progress) {
  qshell::pk_RequireEmptyBatch(ctx, "brb_SendRows");
  qshell::sg_ClearSQL(ctx);
  progress.total = static_cast<int64_t>(rows.RecordCount());
  int64_t inBatch = 0;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    qshell::sg_AddSQL(ctx, statement(rows));
    if (++inBatch < batchSize) continue;
    inBatch = 0;
    progress.sent += batchSize;
    if (!qshell::sg_ExecSQL(ctx)) return false;
    qshell::sg_Log(ctx, logPrefix + std::to_string(progress.sent) + "/" + std::to_string(progress.total) + logSuffix);
  }
  return qshell::sg_ExecSQL(ctx);
}

bool brb_ExecAlone(qshell::SvrContext& ctx, const std::string& sql, const std::string& routine) {
  qshell::pk_RequireEmptyBatch(ctx, routine);
  qshell::sg_AddSQL(ctx, sql, "NEW");
  return qshell::sg_ExecSQL(ctx);
}

}  // namespace BranchRowBatches
