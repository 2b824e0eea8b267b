#pragma once
// Debtor payments (receipts): "DEBPMT" into the branch's cash, "DEBPMX" into
// a bank account; runs after the document upload.
#include "shell/SvrContext.h"

namespace SysPayments {

// Posts HQ's copy of the receipt: ledger, allocations, debtor transaction,
// balance change and re-broadcast in one transaction, then the aged balances.
bool spm_Process(qshell::SvrContext& ctx);

}  // namespace SysPayments
