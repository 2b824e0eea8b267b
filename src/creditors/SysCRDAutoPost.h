#pragma once
// Automatic posting of an authorised goods-received voucher (or return to
// supplier) to the creditor ledger: the third stage of "STKGRV" and "STKRTD"
// while company parameter 89 is "Y".
#include <string>

#include "shell/SvrContext.h"

namespace SysCRDAutoPost {

// The creditor's GRVAutoGLog flag ("N" when it cannot be read); only "Y"
// lets the posting run.
std::string sap_GetGRVAutoGLog(qshell::SvrContext& ctx);

// Posts the voucher named by ctx.AutoPostInput in one transaction: an invoice
// ("CRDINV") or credit note ("CRDDBN") per supplier row with its ledger
// posting, the non-costed charges' ledger rows, the simplifier and transporter
// rows, the claims ("CRDCLM"/"CRDCLR") and the agreement's rebates, header
// discounts and tonnage rebate ("CRDREB"/"CRDRRV") settled against it, and the
// GRV log's posting stamps; then the creditors' aged balances.
// False with the cause in the trigger's return message, nothing posted.
bool sap_AutoPost(qshell::SvrContext& ctx);

}  // namespace SysCRDAutoPost
