#include "stockmaster/BranchRowBatches.h"

#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace BranchRowBatches {

namespace {

// The batches join the stage's transaction; the first that fails ends it.
bool SendRows(qshell::SvrContext& ctx, qdb::ResultSet& rows, int64_t batchSize,
              const std::function<std::string(const qdb::ResultSet&)>& statement, const std::string& logPrefix,
              const std::string& logSuffix, BatchProgress& progress) {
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

}  // namespace

StageEnd brb_WriteStage(qshell::SvrContext& ctx, const std::string& replaced, qdb::ResultSet& rows, int64_t batchSize,
                        const std::function<std::string(const qdb::ResultSet&)>& statement,
                        const std::string& logPrefix, const std::string& logSuffix, BatchProgress& progress) {
  qshell::pk_RequireEmptyBatch(ctx, "brb_WriteStage");
  qshell::sg_ClearSQL(ctx);
  progress.total = static_cast<int64_t>(rows.RecordCount());
  // Left without a commit (a failed batch, a value that is not of its
  // column's kind, a lost connection) the stage undoes itself: HQ keeps the
  // rows it had, never a part of the new ones.
  qshell::HqTransaction stage(ctx);
  try {
    if (!replaced.empty()) {
      qshell::sg_AddSQL(ctx, replaced);
      if (!qshell::sg_ExecSQL(ctx)) return StageEnd::DeleteFailed;
    }
    if (!SendRows(ctx, rows, batchSize, statement, logPrefix, logSuffix, progress)) return StageEnd::RowsFailed;
  } catch (...) {
    qshell::sg_ClearSQL(ctx);
    throw;
  }
  return stage.Commit() ? StageEnd::Committed : StageEnd::RowsFailed;
}

}  // namespace BranchRowBatches
