/*
 * Builds the filter that finds a voucher's creditor posting in CRDTxans, used both by the posted
 * check and by the recalculation. The recalculation reads each account the voucher's rows stand
 * under, with its earliest period, and runs the creditor aged-balance recalculation from that
 * period.
 */
#include "posting/GrvCreditorPosted.h"

#include "platform/Formats.h"
#include "posting/SysCRDBalance_ReCalc.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace qpost {

using qplat::Q;
using qplat::QI;

namespace {

std::string GrvPostedWhere(const GrvPostedKey& key) {
  // The type is trimmed before comparing; every type other than "STKGRV" is taken as a return and
  // looks for "CRDDBN" rows.
  const bool grv = qplat::Trim(key.TxTp) == "STKGRV";
  return " WHERE [CO] = " + Q(key.CO) + " AND [Branch] = " + Q(key.Branch) + " AND [SourceBranch] = " +
         Q(key.SourceBranch) + " AND [TxTp] = " + Q(grv ? "CRDINV" : "CRDDBN") + " AND [GRVNo] = " + QI(key.GRVNo);
}

}  // namespace

std::string GrvPostedQuery(const GrvPostedKey& key) {
  return "SELECT [RecID] FROM CRDTxans WITH (NOLOCK)" + GrvPostedWhere(key);
}

bool RecalcGrvCreditors(qshell::SvrContext& ctx, const GrvPostedKey& key) {
  const std::string origin = "[GrvCreditorPosted - RecalcGrvCreditors] ";
  // Grouping by account with MIN([AP]) gives one recalculation per creditor. Each starts at the
  // earliest period the voucher posted to, since later periods are recalculated after it.
  auto read = qshell::pk_ReadHQ(
      ctx, "SELECT [Account], MIN([AP]) AS [AP] FROM CRDTxans WITH (NOLOCK)" + GrvPostedWhere(key) +
               " GROUP BY [Account]");
  if (!read.ok) {
    qshell::sg_Log(ctx, origin + "Error Reading CRDTxans\r" + read.error);
    return false;
  }
  bool ok = true;
  for (auto& rows = read.rows; !rows.Eof(); rows.Next()) {
    const std::string account = rows["Account"].AsString();
    // A failed account is logged and the loop goes on, so the other creditors are still
    // recalculated; the result is then false.
    if (SysCRDBalance_ReCalc::Calc_OI_Aged_Balance(ctx, {account, rows["AP"].AsInteger()})) continue;
    qshell::sg_Log(ctx, origin + "Aged balance recalculation failed for " + account);
    ok = false;
  }
  return ok;
}

}  // namespace qpost
