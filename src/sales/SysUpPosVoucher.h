#pragma once
// POS voucher upload: "POSVCA", "POSVCU", "POSVCD".
#include "shell/SvrContext.h"

namespace SysUpPosVoucher {

// Writes the branch's voucher at HQ, copies its sale ("POSVSA" debtor
// transaction) unless HQ has it, and recalculates the debtor's aged balance.
bool sud_UploadPosVoucher(qshell::SvrContext& ctx);

}  // namespace SysUpPosVoucher
