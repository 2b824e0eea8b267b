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

bool posdbp_ReadSourceDoc(SvrContext& ctx, qdb::ResultSet& source) {
  const auto& t = ctx.CurTrig;
  auto read = qshell::pk_ReadBranch(ctx, std::string("SELECT * FROM POSPayOuts WITH (NOLOCK) ") + " WHERE [CO] = " +
                                         Q(t.CO) + "   AND [Branch] = " + Q(t.Branch) + "   AND [TxTp] = " + Q(t.TxTp) +
                                         "   AND [PayDate] = " + Q(t.Description1) + "   AND [DocNo] = " + Q(t.DocNo));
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

// The first branch row, inserted, or only the stamps of HQ's row renewed.
bool posdbp_WriteTargetData(SvrContext& ctx, qdb::ResultSet& source) {
  const auto& t = ctx.CurTrig;
  const std::string key = " WHERE [CO] = " + Q(t.CO) + " AND [Branch] = " + Q(t.Branch) + " AND [TxTp] = " +
                          Q(t.TxTp) + " AND [TillNo] = " + Q(t.SubAccount) + " AND [PayDate] = " +
                          Q(t.Description1) + " AND [DocNo] = " + Q(t.DocNo) + " AND [PayoutCode] = " +
                          Q(t.StockCode);
  source.First();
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
