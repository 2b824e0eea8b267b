/*
 * Copies one laybye customer from a branch to HQ. slbc_Process takes LBCustNo from the trigger's
 * Account and reads the branch's POSLBCust row by CO, Branch and that number. It hands the row to
 * LaybyeRecords::Upsert with the same key test, then executes the statement as a batch. A missing
 * branch row, a failed read or a failed write fails the trigger; success marks it done.
 */
#include "debtors/SysLaybyeCustomer.h"

#include "debtors/LaybyeRecords.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysLaybyeCustomer {

using qplat::Q;
using qshell::SvrContext;

namespace {

const char* kUnit = "SysLaybyeCustomer";

struct CustomerCopy {
  std::string LBCustNo;
  qdb::ResultSet source;
};

// The same test serves the branch read and the HQ upsert, so the row is found at HQ under the same
// CO, Branch and LBCustNo.
std::string KeyTest(const SvrContext& ctx, const CustomerCopy& c) {
  return " WHERE [CO] = " + Q(ctx.CurTrig.CO) + " AND [Branch] = " + Q(ctx.CurTrig.Branch) +
         " AND [LBCustNo] = " + Q(c.LBCustNo);
}

bool slbc_ReadSourceData(SvrContext& ctx, CustomerCopy& c) {
  std::string error;
  if (!qshell::pk_ReadBranchOrShow(ctx, c.source, "POSLBCust",
                                   std::string("SELECT * FROM POSLBCust WITH (NOLOCK) ") + KeyTest(ctx, c), error, kUnit,
                                   "slbc_ReadSourceData")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading Source POSLBCust", error);
    return false;
  }
  if (c.source.Eof()) {
    qshell::sg_TriggerFailed(ctx, "Laybye Customer NOT FOUND at Branch : " + c.LBCustNo);
    return false;
  }
  return true;
}

bool slbc_UpdateCustomer(SvrContext& ctx, CustomerCopy& c) {
  const auto& t = ctx.CurTrig;
  // The key written is the trigger's, whatever the branch row's key columns hold.
  const qrec::CopyOverrides key = {{"CO", t.CO}, {"Branch", t.Branch}, {"LBCustNo", c.LBCustNo}};
  const std::string sql = LaybyeRecords::Upsert("POSLBCust", KeyTest(ctx, c), LaybyeRecords::CustomerDataColumns(),
                                                LaybyeRecords::CustomerColumns(), c.source, key);
  qshell::sg_AddSQL(ctx, sql, "NEW");
  // On failure the trigger is not marked done and slbc_Process returns false at once.
  if (!qshell::pk_ExecBatch(ctx, "Error Writing Laybye Customer : " + c.LBCustNo)) return false;
  return true;
}

}  // namespace

bool slbc_Process(SvrContext& ctx) {
  CustomerCopy c;
  c.LBCustNo = ctx.CurTrig.Account;
  // Cleared so that a failure leaves only this run's message.
  ctx.CurTrig.ReturnMsg.clear();
  if (!slbc_ReadSourceData(ctx, c)) return false;
  if (!slbc_UpdateCustomer(ctx, c)) return false;
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

namespace {
// Binds the routine to slbc_Process when the program is loaded.
const bool registered = qshell::RegisterProcessor(qshell::Routine::slbc_Process, &slbc_Process);
}  // namespace

}  // namespace SysLaybyeCustomer
