#pragma once
// General-ledger look-ups for processors that compose ledger lines themselves
// (with TGlgAccTxans): an account's description and flags, a branch's
// cash-on-hand account, and the next trace number. All work for the context's
// company on the HQ connection; an error of the connection itself is raised.
#include <cstdint>
#include <string>

#include "shell/SvrContext.h"

namespace SysGLG {

// True when the account exists in ctx.CO's chart. The registers are cleared
// first; then Int[0] GLAccNo, Str[0] Description, Str[1] GroupDescription,
// Str[2] GLCategory, Str[3] AllowJnls, Str[4] AllowVAT, Str[5] VATCode,
// Str[6] ControlAcc. An SQL error shows dialog "900001" and gives false.
bool glg_GetAccName(qshell::SvrContext& ctx, int32_t GLAccNo);

// The cash-on-hand account of a branch: general-ledger parameter 6, or the
// branch's own parameter 171 (type "B") unless company parameter 91 is "N".
// An SQL error shows dialog "999999" and leaves parameter 6.
void glg_Get_Branch_COH_Account(qshell::SvrContext& ctx, const std::string& Branch, std::string& Account);

// The next trace number of ctx.CO, already committed; 0 when none could be
// taken (a failed update is reported as a failed batch is). Statements queued
// in SQLBatch before the call are discarded: execute them first.
int32_t glg_GetNextTraceNo(qshell::SvrContext& ctx);

}  // namespace SysGLG
