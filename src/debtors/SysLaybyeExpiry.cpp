#include "debtors/SysLaybyeExpiry.h"

#include "debtors/LaybyeRecords.h"
#include "debtors/LaybyeStockRelease.h"
#include "platform/Formats.h"
#include "shell/ProcessorKit.h"
#include "shell/SysGen.h"

namespace SysLaybyeExpiry {

using qplat::Q;
using qshell::SvrContext;

namespace {

const char* kUnit = "SysLaybyeExpiry";

struct Expiry {
  std::string LBCustNo, LBNo;
  int64_t HqHeader = 0;  // RecID of HQ's header; 0: HQ holds none
};

bool CheckAccount(SvrContext& ctx) {
  std::string error;
  const int account = LaybyeRecords::FindLaybyeAccount(ctx, "LBP-010", "DEBMASTER", error, kUnit);
  if (account < 0) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading DEBMaster", error);
    return false;
  }
  if (account == 0) {
    qshell::sg_ShowError(ctx, "LBP-009", "DEFAULT LAYBYE ACCOUNT NOT FOUND", kUnit, "slbe_Process");
    qshell::sg_TriggerFailed(ctx, "DEFAULT LAYBYE ACCOUNT NOT FOUND");
    return false;
  }
  return true;
}

// The branch header only proves that the laybye exists there.
bool CheckBranchHeader(SvrContext& ctx, Expiry& x) {
  const auto read =
      qshell::pk_ReadBranch(ctx, "SELECT [RecID], [Balance], [OpenBalance]  FROM POSLBHead WITH (NOLOCK)  WHERE "
                                 "[CO] = " + Q(ctx.CO) + "   AND [Branch] = " + Q(ctx.BRANCH) + "   AND [LBNo] = " +
                                 Q(x.LBNo));
  if (!read.ok) {
    qshell::sg_ShowError(ctx, "LBE-003", "SQL Error on Table: POSLBHead\r" + read.error, kUnit, "slbe_Process");
    return qshell::sg_TriggerFailed(ctx, "SQL Error Reading POSLBHead", read.error);
  }
  if (read.rows.Eof()) {
    const std::string message = "System Error : Laybye Header not found for : " + x.LBNo;
    qshell::sg_ShowError(ctx, "LBE-002", message, kUnit, "slbe_Process");
    qshell::sg_TriggerFailed(ctx, message);
    return false;
  }
  return true;
}

// 1 when HQ has expired this laybye before, 0 when not, -1 when that cannot
// be told. Only HQ's own expiry row in the ledger tells it: the header's
// Status is the branch's, carried in by every copy of the header (a sale sent
// again, an added item), so an "E" or "X" there says what the branch did, not
// that HQ released the goods.
int IsExpired(SvrContext& ctx, Expiry& x) {
  std::string error, status;
  const int found = LaybyeRecords::FindHqHeader(ctx, x.LBCustNo, x.LBNo, x.HqHeader, status, error, kUnit);
  if (found < 0) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading HQ POSLBHEAD", error);
    return -1;
  }
  // A header already refunded ("X") stays so: the expiry comes before the
  // refund in a laybye's life and does not set it back.
  if (found == 0 || status == "X") x.HqHeader = 0;
  qdb::ResultSet rs;
  if (!qshell::pk_ReadHQOrShow(ctx, rs, "POSLBTXAN",
                               "SELECT [RecID] FROM POSLBTXAN WITH (NOLOCK)  WHERE [CO] = " + Q(ctx.CO) +
                                   "   AND [Branch] = " + Q(ctx.BRANCH) + "   AND [LBCustNo] = " + Q(x.LBCustNo) +
                                   "   AND [LBNo] = " + Q(x.LBNo) + "   AND [TxTp] = " + Q("POSLEX") +
                                   "   AND [Details] = " + Q("LAYBYE EXPIRY") + "   AND [DTOUser] = " + Q(ctx.SvrUser),
                               error, kUnit, "slbe_Process")) {
    qshell::sg_TriggerFailed(ctx, "SQL Error Reading HQ POSLBTXAN", error);
    return -1;
  }
  return rs.Eof() ? 0 : 1;
}

bool WriteExpiry(SvrContext& ctx, Expiry& x) {
  qshell::sg_ClearSQL(ctx);
  if (x.HqHeader != 0)
    qshell::sg_AddSQL(ctx, "UPDATE POSLBHEAD SET [Status] = " + Q("E") + "," + qshell::sg_StampSet(ctx) +
                               " WHERE [RecID] = " + Q(qplat::IntToStr(x.HqHeader)));
  qrec::TPosLBTxan record(ctx.vData.Quenlor);
  LaybyeRecords::LedgerRow row;
  row.LBCustNo = x.LBCustNo;
  row.LBNo = x.LBNo;
  row.TxTp = "POSLEX";
  row.Details = "LAYBYE EXPIRY";
  row.DrCr = "D";
  row.Amount = 0;
  row.DialogCode = "LBE-005";
  row.DialogText = "Error Writing POSLBTXAN : ";
  std::string error;
  if (!LaybyeRecords::AddLedgerRow(ctx, record, row, error, kUnit, "slbe_Process")) {
    qshell::sg_TriggerFailed(ctx, "Error Writing POSLBTXAN : " + x.LBNo, error);
    return false;
  }
  if (!LaybyeStockRelease::slbe_Process_Details(ctx, x.LBNo, error)) {
    if (error.rfind("Error Reading STKMaster Stock Item : ", 0) == 0)
      qshell::sg_TriggerFailed(ctx, error);
    else
      qshell::sg_TriggerFailed(ctx, "Error Releasing Laybye Stock : " + x.LBNo, error);
    return false;
  }
  if (!qshell::pk_ExecBatch(ctx, "Error Writing Laybye Expiry : " + x.LBNo)) return false;
  return true;
}

bool Run(SvrContext& ctx, Expiry& x) {
  if (!CheckAccount(ctx) || !CheckBranchHeader(ctx, x)) return false;
  // The look-up that tells whether HQ expired the laybye before runs in the
  // transaction that expires it.
  qshell::HqTransaction expiry(ctx);
  const int expired = IsExpired(ctx, x);
  if (expired < 0) return false;
  if (expired == 1) {
    qshell::sg_TriggerDone(ctx, "Laybye Already Expired");
    qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
    return true;
  }
  if (!WriteExpiry(ctx, x)) {
    qshell::sg_ClearSQL(ctx);
    return false;
  }
  if (!expiry.Commit())
    return qshell::sg_TriggerFailed(ctx, "Error Writing Laybye Expiry : " + x.LBNo, ctx.LastBatchError);
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

}  // namespace

bool slbe_Process(SvrContext& ctx) {
  qshell::sg_ClearSQL(ctx);
  Expiry x;
  x.LBNo = ctx.CurTrig.Text2;
  x.LBCustNo = ctx.CurTrig.Text1;
  const bool ok = Run(ctx, x);
  if (!ok) qshell::sg_Log(ctx, ctx.CurTrig.ReturnMsg);
  return ok;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::slbe_Process, &slbe_Process);
}  // namespace

}  // namespace SysLaybyeExpiry
