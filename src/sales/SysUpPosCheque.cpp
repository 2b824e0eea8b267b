#include "sales/SysUpPosCheque.h"

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "posting/SysWriteSvrTrig.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "shell/ProcessorKit.h"

namespace SysUpPosCheque {

using qplat::Q;
using qshell::SvrContext;

namespace {

struct ChequeUpload {
  qdb::ResultSet source;  // the branch row; the first row is the one copied
};

// The cheque's key comes from the trigger, not from the row: a cheque is
// known by its branch, amount and the day the till recorded it.
std::string KeyCondition(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE CO = " + Q(t.CO) + " AND BRANCH = " + Q(t.Branch) + " AND AMOUNT     = " + Q(t.Text1) +
         " AND TRANDATE = " + Q(t.CreateDate);
}


// An existing row keeps its key; everything else is the branch's.
const qrec::CopyColumns& UpdatedColumns() {
  static const qrec::CopyColumns cols =
      qrec::ColumnsWithout(qrec::POSCHEQMSTColumns(), {"CO", "Branch", "TranDate", "Amount"});
  return cols;
}

bool sud_ReadSourceRec(SvrContext& ctx, ChequeUpload& up) {
  auto read = qshell::pk_ReadBranch(ctx, "SELECT * FROM POSCHEQMST " + KeyCondition(ctx));
  if (!read.ok) {
    const std::string what = "[SysUpPosCheque - sud_ReadSourceRec] Error Reading POSCHEQMST";
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  if (read.rows.Eof()) return qshell::sg_TriggerFailed(ctx, "NO PosCheque Record Found");
  up.source = std::move(read.rows);
  return true;
}

std::string UpsertSQL(SvrContext& ctx, const qdb::ResultSet& row) {
  return qrec::UpsertSQL("SELECT RECID FROM POSCHEQMST" + KeyCondition(ctx),
                         "UPDATE POSCHEQMST SET " + qrec::CopyAssignments(UpdatedColumns(), row) + KeyCondition(ctx),
                         qrec::CopyInsert("POSCHEQMST", qrec::POSCHEQMSTColumns(), row), {.open = "   ", .close = ""});
}

// The HQ row and the copies of the trigger commit together or not at all.
bool sud_WriteTargetData(SvrContext& ctx, ChequeUpload& up) {
  up.source.First();
  qshell::sg_ClearSQL(ctx);
  qshell::sg_AddSQL(ctx, UpsertSQL(ctx, up.source));
  if (!qpost::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, "Y", ctx.CurTrig.Branch)) {
    qshell::sg_Log(ctx, "[SysUpPosCheque - sud_WriteTargetData] " + ctx.CurTrig.ReturnMsg);
    qshell::sg_ClearSQL(ctx);
    return qshell::sg_TriggerFailed(ctx, "Error Creating SVRTrigger Records");
  }
  return qshell::pk_ExecBatch(ctx, "[SysUpPosCheque - sud_WriteTargetData] Error Writing POSCHEQMST");
}

}  // namespace

bool sud_UploadPosCheque(SvrContext& ctx) {
  ChequeUpload up;
  if (!sud_ReadSourceRec(ctx, up) || !sud_WriteTargetData(ctx, up)) return false;
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadPosCheque, &sud_UploadPosCheque);
}  // namespace

}  // namespace SysUpPosCheque
