#pragma once
// Brings HQ's balances of a branch up to date with every branch balance row
// stamped on ctx.BalByDTODate: one upsert per row, nothing deleted. Called for
// a dated balance trigger and by the stock take after its batch is posted.
#include "shell/SvrContext.h"

namespace SysSTKBalByDTO {

// True with nothing written when the branch has no row of the date (Status
// left as it was); Status "9" when rows were written; "5" on a read error or
// a batch that did not commit (the batches before it stay).
bool subald_Process(qshell::SvrContext& ctx);

}  // namespace SysSTKBalByDTO
