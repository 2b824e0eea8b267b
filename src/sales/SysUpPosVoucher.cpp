/*
 * Uploads a POS voucher to HQ: the branch's POSVouchers row and its "POSVSA" sale in DEBTxan are
 * read first, and the voucher is then upserted at HQ in its own batch. The sale is added through
 * the TDebTxan record class only when HQ lacks it, and in either case the debtor's aged balance is
 * recalculated for the sale's period. Failures of the voucher write and of the recalculation are
 * held and reported only after the sale has been dealt with, so one failing step never keeps the
 * others from running.
 */
#include "sales/SysUpPosVoucher.h"

#include "platform/Formats.h"
#include "posting/SysDEBBalance_ReCalc.h"
#include "records/vtDebTxan.h"
#include "records/RowCopy.h"
#include "records/TableColumns.h"
#include "records/Upsert.h"
#include "shell/ProcessorKit.h"

namespace SysUpPosVoucher {

using qplat::Q;
using qshell::SvrContext;

namespace {

struct VoucherUpload {
  qdb::ResultSet voucher;  // the branch's POSVouchers row
  qdb::ResultSet sale;     // the branch's "POSVSA" DEBTxan rows; the first is copied
  int64_t ap = 0;          // the copied sale's period, for the recalculation
};

std::string VoucherKey(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  // The voucher's branch and number are the trigger's Branch and DocNo.
  return " WHERE [CO] = " + Q(t.CO) + "   AND [VoucherBranch] = " + Q(t.Branch) + "   AND [VoucherNo] = " + Q(t.DocNo);
}

std::string SaleSelect(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  // The same statement reads the branch and, in SaleAlreadyAtHq, HQ, so "already there" means a
  // row with this company, source branch, account, "POSVSA" and the number from the trigger's
  // Text1.
  return std::string("SELECT * FROM DEBTxan WITH (NOLOCK)") + " WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " +
         Q(t.Branch) + "   AND [Account] = " + Q(t.Account) + "   AND [TxTp] = " + Q("POSVSA") +
         "   AND [DocNo] = " + Q(t.Text1);
}

// The branch's rows, or false with the trigger ended "5".
bool ReadSource(SvrContext& ctx, qdb::ResultSet& out, const std::string& table, const std::string& sql,
                const std::string& missing) {
  auto read = qshell::pk_ReadBranch(ctx, sql);
  if (!read.ok) {
    const std::string what = "[SysUpPosVoucher - sud_ReadSourceRec] Error Reading " + table;
    qshell::sg_Log(ctx, what + "\r" + read.error);
    return qshell::sg_TriggerFailed(ctx, what, read.error);
  }
  if (read.rows.Eof()) return qshell::sg_TriggerFailed(ctx, missing);
  out = std::move(read.rows);
  return true;
}

bool sud_ReadSourceRec(SvrContext& ctx, VoucherUpload& up) {
  // The voucher is read first; if that fails the sale is never read.
  if (!ReadSource(ctx, up.voucher, "POSVOUCHERS", "SELECT * FROM POSVouchers WITH (NOLOCK) " + VoucherKey(ctx),
                  "NO POSVouchers Record Found") ||
      !ReadSource(ctx, up.sale, "DEBTxan", SaleSelect(ctx), "NO DEBTxan Record Found"))
    return false;
  // Taken while the freshly read sale result sits on its first row, the row sud_Create_DEBTxan
  // copies.
  up.ap = up.sale["AP"].AsInteger();
  return true;
}

bool sud_RecalcBalance(SvrContext& ctx, const VoucherUpload& up) {
  // The trigger's Account is the sale's account too, since SaleSelect filters on it.
  return SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, ctx.CurTrig.Account, up.ap);
}

// Updates HQ's row of the voucher, or inserts it.
bool WriteVoucher(SvrContext& ctx, VoucherUpload& up) {
  const auto& cols = qrec::POSVouchersColumns();
  // The SET list skips the first three columns of POSVouchers' column list; the INSERT still
  // writes them all.
  const qrec::CopyColumns updated(cols.begin() + 3, cols.end());
  qshell::sg_ClearSQL(ctx);
  qshell::sg_AddSQL(
      ctx, qrec::UpsertSQL("SELECT [RecID] FROM POSVouchers WITH (NOLOCK)" + VoucherKey(ctx),
                           "UPDATE POSVouchers SET " + qrec::CopyAssignments(updated, up.voucher) + VoucherKey(ctx),
                           qrec::CopyInsert("POSVouchers", cols, up.voucher), {.open = "", .close = ""}));
  // Runs now as its own batch, so the voucher can commit while the sale later fails, or the
  // reverse.
  return qshell::sg_ExecSQL(ctx);
}

enum class SaleAtHq { No, Yes, ReadFailed };

// A read that fails must not count as "not there": the sale would be posted twice.
SaleAtHq SaleAlreadyAtHq(SvrContext& ctx) {
  const auto read = qshell::pk_ReadHQ(ctx, SaleSelect(ctx));
  // Read succeeded: no rows means No, any row means Yes.
  if (read.ok) return read.rows.Eof() ? SaleAtHq::No : SaleAtHq::Yes;
  const std::string what = "[SysUpPosVoucher - sud_UploadPosVoucher] SQL Error Reading DEBTxan";
  qshell::sg_Log(ctx, what + "\r" + read.error);
  // The trigger is already ended failed here, so the caller only has to return false.
  qshell::sg_TriggerFailed(ctx, what, read.error);
  return SaleAtHq::ReadFailed;
}

bool sud_Create_DEBTxan(SvrContext& ctx, VoucherUpload& up) {
  const qdb::ResultSet& r = up.sale;
  // r refers to up.sale, so this rewind also moves r; only the first sale row is posted.
  up.sale.First();
  qrec::TDebTxan t;
  t.Prepare();
  t.CO = r["CO"].AsString();
  t.Branch = r["Branch"].AsString();
  t.DebtorType = r["DebtorType"].AsString();
  t.Account = r["Account"].AsString();
  t.SourceBranch = r["SourceBranch"].AsString();
  t.TranDate = r["TranDate"].AsString();
  t.AP = static_cast<int32_t>(up.ap);
  t.DocType = r["DocType"].AsString();
  t.DocNo = r["DocNo"].AsString();
  t.TxTp = r["TxTp"].AsString();
  t.Reference = r["Reference"].AsString();
  t.Details = r["Details"].AsString();
  t.Amount = r["Amount"].AsFloat();
  t.DrCr = r["DrCr"].AsString();
  t.Balance = r["Balance"].AsFloat();
  t.PaidAmount = r["PaidAmount"].AsFloat();
  t.DCurr = r["DCURR"].AsFloat();
  t.DTODate = r["DTODate"].AsString();
  t.DTOTime = r["DTOTime"].AsString();
  t.DTOUser = r["DTOUser"].AsString();
  t.DTOMacID = r["DTOMacID"].AsString();
  // The row is queued into the batch cleared before the HQ check; on failure the callback shows
  // error "100319" and fails the trigger.
  return qshell::pk_AddRecordRow(ctx, t, [&](const std::string& result) {
    qshell::sg_ShowError(ctx, "100319", result, "SysUpPosVoucher", "sud_Create_DEBTxan");
    return qshell::sg_TriggerFailed(ctx, "[SysUpPosVoucher - sud_Create_DEBTxan] Error Creating DEBTxan", result);
  });
}

}  // namespace

bool sud_UploadPosVoucher(SvrContext& ctx) {
  VoucherUpload up;
  if (!sud_ReadSourceRec(ctx, up)) return false;
  // The sale is copied whether or not the voucher row could be written; the
  // trigger reports the voucher's failure at the end.
  const bool voucherWritten = WriteVoucher(ctx, up);
  // Copied now because the later batches overwrite LastBatchError.
  const std::string voucherError = ctx.LastBatchError;
  auto voucherFailed = [&] {
    return qshell::sg_TriggerFailed(ctx, "[SysUpPosVoucher - sud_UploadPosVoucher] Error Writing POSVouchers",
                                    voucherError);
  };

  // Empties the batch so the voucher's statements do not run a second time with the sale's row.
  qshell::sg_ClearSQL(ctx);
  switch (SaleAlreadyAtHq(ctx)) {
    case SaleAtHq::ReadFailed: return false;
    case SaleAtHq::Yes:
      // The sale may have committed on a run that stopped before its
      // recalculation; rewriting the balance from the transactions is harmless.
      if (!sud_RecalcBalance(ctx, up))
        qshell::sg_Log(ctx, "[SysUpPosVoucher - sud_UploadPosVoucher] Aged balance recalculation failed for " +
                                ctx.CurTrig.Account);
      if (!voucherWritten) return voucherFailed();
      qshell::sg_TriggerDone(ctx, "DEBTxan records already exist!");
      return false;
    case SaleAtHq::No: break;
  }
  if (!sud_Create_DEBTxan(ctx, up)) return false;
  const bool saleWritten = qshell::sg_ExecSQL(ctx);
  const std::string saleError = ctx.LastBatchError;
  // Runs even when the sale's batch failed, before any failure is reported.
  const bool recalculated = sud_RecalcBalance(ctx, up);
  // Reported in this order: sale write, then voucher write, then recalculation; e.g. voucher
  // failed, sale written, recalculation done ends with the voucher's error.
  if (!saleWritten)
    return qshell::sg_TriggerFailed(ctx, "[SysUpPosVoucher - sud_UploadPosVoucher] Error Writing DEBTxan", saleError);
  if (!voucherWritten) return voucherFailed();
  if (!recalculated)
    return qshell::sg_TriggerFailed(ctx, "[SysUpPosVoucher - sud_UploadPosVoucher] Error Recalculating DEBBalance",
                                    "Account " + ctx.CurTrig.Account);
  return qshell::sg_TriggerDone(ctx, "Transaction Successfull");
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadPosVoucher, &sud_UploadPosVoucher);
}  // namespace

}  // namespace SysUpPosVoucher
