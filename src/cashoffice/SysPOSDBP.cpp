#include "cashoffice/SysPOSDBP.h"

#include "cashoffice/SuppPayout.h"
#include "platform/Formats.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysPOSDBP {

using qplat::Q;
using qshell::SvrContext;

namespace {

// The till that numbered the disbursement, as the trigger names it: in its
// sub-account, else in its till number; blank when it names none.
std::string TriggerTill(const qshell::CurTrigRec& t) {
  return qplat::Trim(t.SubAccount).empty() ? t.TillNo : t.SubAccount;
}

// Tills number their own disbursements: the read names the till, when the
// trigger does, and the pay-out code.
bool posdbp_ReadSourceDoc(SvrContext& ctx, qdb::ResultSet& source) {
  const auto& t = ctx.CurTrig;
  const std::string till = TriggerTill(t);
  auto read = qshell::pk_ReadBranch(ctx, std::string("SELECT * FROM POSPayOuts WITH (NOLOCK) ") + " WHERE [CO] = " +
                                         Q(t.CO) + "   AND [Branch] = " + Q(t.Branch) + "   AND [TxTp] = " + Q(t.TxTp) +
                                         "   AND [PayDate] = " + Q(t.Description1) + "   AND [DocNo] = " + Q(t.DocNo) +
                                         (qplat::Trim(till).empty() ? std::string() : "   AND [TillNo] = " + Q(till)) +
                                         "   AND [PayoutCode] = " + Q(t.StockCode));
  if (!read.ok) {
    qshell::sg_Log(ctx, std::string("[SysPOSDBP - posdbp_ReadSourceDoc] Error Reading POSPayOuts") + "\r" + read.error);
    qshell::sg_TriggerFailed(ctx, "[SysPOSDBP - posdbp_ReadSourceDoc]-SQL Error Reading Source POSPayOuts", read.error);
    return false;
  }
  source = std::move(read.rows);
  if (source.Eof()) {
    qshell::sg_TriggerFailed(ctx, "[SysPOSDBP - posdbp_ReadSourceDoc] - POSPayOuts Source Data NOT FOUND [" + t.CO + " - " +
                            t.Branch + "] - " + t.DocNo);
    return false;
  }
  return true;
}

// HQ's key of the branch row the cursor is on: its till is part of it.
std::string HqKey(const qdb::ResultSet& row) {
  return " WHERE [CO] = " + Q(row["CO"].AsString()) + " AND [Branch] = " + Q(row["Branch"].AsString()) +
         " AND [TxTp] = " + Q(row["TxTp"].AsString()) + " AND [TillNo] = " + Q(row["TillNo"].AsString()) +
         " AND [PayDate] = " + Q(row["PayDate"].AsString()) + " AND [DocNo] = " + Q(row["DocNo"].AsString()) +
         " AND [PayoutCode] = " + Q(row["PayoutCode"].AsString());
}

// A trigger that names no till may stand for any till's disbursement of the
// number: the first that HQ does not hold is the one copied, and the first
// of all once HQ holds every one. False when the look-up failed.
bool TakeFirstNotCopied(SvrContext& ctx, qdb::ResultSet& source) {
  for (source.First(); !source.Eof(); source.Next()) {
    const auto read = qshell::pk_ReadHQ(ctx, "SELECT [RecID] FROM [POSPayOuts] WITH (NOLOCK) " + HqKey(source));
    if (!read.ok)
      return qshell::sg_TriggerFailed(ctx, "[SysPOSDBP - posdbp_WriteTargetData] Error Reading POSPayOuts", read.error);
    if (read.rows.Eof()) return true;
  }
  source.First();
  return true;
}

// One branch row, inserted, or only the stamps of HQ's row of the same till
// renewed.
bool posdbp_WriteTargetData(SvrContext& ctx, qdb::ResultSet& source) {
  source.First();
  if (qplat::Trim(TriggerTill(ctx.CurTrig)).empty() && !TakeFirstNotCopied(ctx, source)) return false;
  const std::string key = HqKey(source);
  qshell::sg_AddSQL(ctx,
                    qrec::UpsertSQL("SELECT [RecID] FROM [POSPayOuts] WITH (NOLOCK) " + key,
                                    "UPDATE POSPayOuts SET [DTODate] = " + Q(qshell::sg_Date(ctx)) + "," +
                                        "[DTOTime] = " + Q(qshell::sg_Time()) + key,
                                    qrec::CopyInsert("POSPayOuts", qrec::POSPayOutsColumns(), source)),
                    "NEW");
  if (qshell::sg_ExecSQL(ctx)) return true;
  qshell::sg_TriggerFailed(ctx, "[SysPOSDBP - posdbp_WriteTargetData] Error Writing POSPayOuts", ctx.LastBatchError);
  return false;
}

}  // namespace

bool posdbp_Process(SvrContext& ctx) {
  qshell::sg_Log(ctx, "Till Disbursements - Reading Source Data");
  ctx.CurTrig.ReturnMsg.clear();
  qdb::ResultSet source;
  if (!posdbp_ReadSourceDoc(ctx, source)) return false;
  qshell::sg_Log(ctx, "Till Disbursements - Writing Target Data");
  if (!posdbp_WriteTargetData(ctx, source)) return false;
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  qshell::sg_Log(ctx, "Till Disbursements - Writing Target Data... DONE");
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::posdbp_Process, &posdbp_Process);
}  // namespace

}  // namespace SysPOSDBP
