#include "sales/SysUpPosCheque.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "sales/RowCopy.h"
#include "shell/Dispatch.h"
#include "shell/SysControl.h"
#include "shell/SysGen.h"
#include "shell/SysWriteSvrTrig.h"

namespace SysUpPosCheque {

using qplat::Q;
using qsales::CopyKind;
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

const qsales::CopyColumns& UpdatedColumns() {
  static const qsales::CopyColumns cols = {
      {"Account", CopyKind::Text},     {"Name", CopyKind::Text},           {"CheqDate", CopyKind::Text},
      {"Cheqno", CopyKind::Text},      {"CheqAccNo", CopyKind::Text},      {"CheqName", CopyKind::Text},
      {"Cheqbank", CopyKind::Text},    {"Phone", CopyKind::Text},          {"Idno", CopyKind::Text},
      {"Supervisor", CopyKind::Text},  {"DocTxTp", CopyKind::Text},        {"Docno", CopyKind::Text},
      {"Tillno", CopyKind::Text},      {"DepositDate", CopyKind::Text},    {"Status", CopyKind::Text},
      {"RescheduleDate", CopyKind::Text}, {"DTODate", CopyKind::Text},     {"DTOTime", CopyKind::Text},
      {"DTOUser", CopyKind::Text},     {"DTOMacID", CopyKind::Text},       {"Comment", CopyKind::Text},
      {"PdcIndicator", CopyKind::Text}};
  return cols;
}

const qsales::CopyColumns& InsertedColumns() {
  static const qsales::CopyColumns cols = {
      {"CO", CopyKind::Text},          {"Branch", CopyKind::Text},        {"TranDate", CopyKind::Text},
      {"Account", CopyKind::Text},     {"Name", CopyKind::Text},          {"CheqDate", CopyKind::Text},
      {"Cheqno", CopyKind::Text},      {"CheqAccNo", CopyKind::Text},     {"CheqName", CopyKind::Text},
      {"Cheqbank", CopyKind::Text},    {"Phone", CopyKind::Text},         {"Idno", CopyKind::Text},
      {"Amount", CopyKind::Float},     {"Supervisor", CopyKind::Text},    {"DocTxTp", CopyKind::Text},
      {"Docno", CopyKind::Text},       {"Tillno", CopyKind::Text},        {"DepositDate", CopyKind::Text},
      {"Status", CopyKind::Text},      {"RescheduleDate", CopyKind::Text}, {"DTODate", CopyKind::Text},
      {"DTOTime", CopyKind::Text},     {"DTOUser", CopyKind::Text},       {"DTOMacID", CopyKind::Text},
      {"Comment", CopyKind::Text},     {"PdcIndicator", CopyKind::Text}};
  return cols;
}

bool sud_ReadSourceRec(SvrContext& ctx, ChequeUpload& up) {
  try {
    up.source = ctx.vData.Branch.Query("SELECT * FROM POSCHEQMST " + KeyCondition(ctx));
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    const std::string what = "[SysUpPosCheque - sud_ReadSourceRec] Error Reading POSCHEQMST";
    qshell::sg_Log(ctx, what + "\r" + e.what());
    qshell::sg_TriggerFailed(ctx, what, e.what());
    return false;
  }
  if (up.source.Eof()) {
    ctx.CurTrig.Status = "5";
    ctx.CurTrig.ReturnMsg = "NO PosCheque Record Found";
    return false;
  }
  return true;
}

std::string UpsertSQL(SvrContext& ctx, const qdb::ResultSet& row) {
  std::string values;
  for (const auto& c : InsertedColumns()) values += (values.empty() ? "" : ",") + qsales::CopyValue(row, c);
  return "IF EXISTS (   " + std::string("SELECT RECID FROM POSCHEQMST") + KeyCondition(ctx) + ") " +
         "UPDATE POSCHEQMST SET " + qsales::CopyAssignments(UpdatedColumns(), row) + KeyCondition(ctx) + " ELSE " +
         "INSERT INTO POSCHEQMST ( " +
         "[CO], [Branch], [TranDate], [Account], [Name], [CheqDate], [Cheqno], [CheqAccNo],  " +
         "[CheqName], [Cheqbank], [Phone], [Idno], [Amount], [Supervisor], [DocTxTp],  " +
         "[Docno], [Tillno], [DepositDate], [Status], [RescheduleDate], [DTODate], [DTOTime],  " +
         "[DTOUser], [DTOMacID], [Comment], [PdcIndicator]   " + " ) VALUES ( " + values + ")";
}

// The HQ row and the copies of the trigger commit together or not at all.
bool sud_WriteTargetData(SvrContext& ctx, ChequeUpload& up) {
  up.source.First();
  qshell::sg_ClearSQL(ctx);
  qshell::sg_AddSQL(ctx, UpsertSQL(ctx, up.source));
  if (!qshell::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, "Y", ctx.CurTrig.Branch)) {
    qshell::sg_Log(ctx, "[SysUpPosCheque - sud_WriteTargetData] " + ctx.CurTrig.ReturnMsg);
    qshell::sg_ClearSQL(ctx);
    ctx.CurTrig.Status = "5";
    ctx.CurTrig.ReturnMsg = "Error Creating SVRTrigger Records";
    return false;
  }
  if (!qshell::sg_ExecSQL(ctx)) {
    qshell::sg_TriggerFailed(ctx, "[SysUpPosCheque - sud_WriteTargetData] Error Writing POSCHEQMST",
                             ctx.LastBatchError);
    return false;
  }
  return true;
}

}  // namespace

bool sud_UploadPosCheque(SvrContext& ctx) {
  ChequeUpload up;
  if (!sud_ReadSourceRec(ctx, up)) return false;
  if (!sud_WriteTargetData(ctx, up)) return false;
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor("sud_UploadPosCheque", &sud_UploadPosCheque);
}  // namespace

}  // namespace SysUpPosCheque
