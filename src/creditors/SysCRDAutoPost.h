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
// GRV log's posting stamps; then the creditors' aged balances. A posting the
// voucher already has leaves the trigger done with that said; a voucher
// authorised on an earlier run (ctx.AutoPostInput.Reentry) ends done when
// posted. False with the trigger ended "5", "Failed To Post" and the cause,
// nothing posted.
bool sap_AutoPost(qshell::SvrContext& ctx);

}  // namespace SysCRDAutoPost
