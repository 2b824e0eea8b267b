#include "sales/SysUpPosCheque.h"

#include "platform/Formats.h"
#include "records/RowCopy.h"
#include "records/SysWriteSvrTrig.h"
#include "shell/ProcessorKit.h"

namespace SysUpPosCheque {

using qplat::Q;
using qrec::CopyKind;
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

const qrec::CopyColumns& UpdatedColumns() {
  static const qrec::CopyColumns cols = {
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

const qrec::CopyColumns& InsertedColumns() {
  static const qrec::CopyColumns cols = {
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
  std::string values;
  for (const auto& c : InsertedColumns()) values += (values.empty() ? "" : ",") + qrec::CopyValue(row, c);
  return "IF EXISTS (   " + std::string("SELECT RECID FROM POSCHEQMST") + KeyCondition(ctx) + ") " +
         "UPDATE POSCHEQMST SET " + qrec::CopyAssignments(UpdatedColumns(), row) + KeyCondition(ctx) + " ELSE " +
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
  if (!qrec::swst_WriteTrigger(ctx, ctx.CurTrig.TxTp, "Y", ctx.CurTrig.Branch)) {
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
