#pragma once
// Debtor payment reversals: "DEBPMR", "DEBPXR"; runs after the document upload.
#include "shell/SvrContext.h"

namespace SysDebPaymentReversal {

// Posts HQ's copy of the reversal: ledger, debtor transaction, balance change
// and re-broadcast in one transaction.
bool spr_PaymentReversal(qshell::SvrContext& ctx);

}  // namespace SysDebPaymentReversal
