#pragma once
// Sending a set of branch rows to HQ as statements, a fixed number of rows to
// one transaction: the bulk copies of balances, costs and daily statistics.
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

// One statement per row of rows (from the first), SQLBatch executed after
// every batchSize rows and once after the last row (an empty last batch
// succeeds). A full batch that commits logs logPrefix + "sent/total" +
// logSuffix. False at the first batch that does not commit: the batches sent
// before it stay at HQ, later rows are not sent, ctx.LastBatchError holds the
// database's text and progress.sent includes the failed batch when it was a
// full one.
bool brb_SendRows(qshell::SvrContext& ctx, qdb::ResultSet& rows, int64_t batchSize,
                  const std::function<std::string(const qdb::ResultSet&)>& statement, const std::string& logPrefix,
                  const std::string& logSuffix, BatchProgress& progress);

// Runs one statement alone in its own transaction (the delete that comes
// before a replacement). False when it does not commit.
bool brb_ExecAlone(qshell::SvrContext& ctx, const std::string& sql, const std::string& routine);

}  // namespace BranchRowBatches
