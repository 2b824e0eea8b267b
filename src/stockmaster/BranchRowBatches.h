#pragma once
// Sending a set of branch rows to HQ as statements, a fixed number of rows to
// one batch, all batches of a stage in one transaction: the bulk copies of
// balances, costs and daily statistics.
#include <cstdint>
#include <functional>
#include <string>

#include "db/ResultSet.h"
#include "shell/SvrContext.h"

namespace BranchRowBatches {

struct BatchProgress {
  int64_t sent = 0;   // rows of the full batches, raised before each one runs
  int64_t total = 0;  // rows read
};

// How a stage ended. Whatever did not commit left HQ as it was.
enum class StageEnd { Committed, DeleteFailed, RowsFailed };

// One stage written whole: replaced (the delete of the rows the branch rows
// replace; "" when nothing is replaced), then one statement per row of rows
// (from the first), SQLBatch executed after every batchSize rows and once
// after the last row (an empty last batch is nothing to run), all of it in
// one HQ transaction committed after the last batch. A full batch that runs
// logs logPrefix + "sent/total" + logSuffix. At the first batch that fails
// the stage is undone and later rows are not sent: RowsFailed, with
// progress.sent including the failed batch when it was a full one; a commit
// refused is RowsFailed too. ctx.LastBatchError holds the database's text.
StageEnd brb_WriteStage(qshell::SvrContext& ctx, const std::string& replaced, qdb::ResultSet& rows, int64_t batchSize,
                        const std::function<std::string(const qdb::ResultSet&)>& statement,
                        const std::string& logPrefix, const std::string& logSuffix, BatchProgress& progress);

}  // namespace BranchRowBatches
