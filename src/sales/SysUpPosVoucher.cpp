#include "sales/SysUpPosVoucher.h"

#include "db/DbError.h"
#include "platform/Formats.h"
#include "records/SysDEBBalance_ReCalc.h"
#include "records/vtDebTxan.h"
#include "sales/RowCopy.h"
#include "shell/Dispatch.h"
#include "shell/SysControl.h"
#include "shell/SysGen.h"

namespace SysUpPosVoucher {

using qplat::Q;
using qsales::CopyKind;
using qshell::SvrContext;

namespace {

struct VoucherUpload {
  qdb::ResultSet voucher;  // the branch's POSVouchers row
  qdb::ResultSet sale;     // the branch's "POSVSA" DEBTxan rows; the first is copied
  int64_t ap = 0;          // the copied sale's period, for the recalculation
};

// The voucher's 56 columns in the order they are written; the first three are
// its key.
const qsales::CopyColumns& VoucherColumns() {
  static const qsales::CopyColumns cols = {
      {"CO", CopyKind::Text},             {"VoucherBranch", CopyKind::Text},    {"Voucherno", CopyKind::Text},
      {"VoucherType", CopyKind::Text},    {"Datecreated", CopyKind::Text},      {"VoucherexpDate", CopyKind::Text},
      {"Amount", CopyKind::Float},        {"Vat", CopyKind::Float},             {"VoucherTxTp", CopyKind::Text},
      {"Status", CopyKind::Text},         {"DocTxTp", CopyKind::Text},          {"Docno", CopyKind::Text},
      {"Tillno", CopyKind::Text},         {"Account", CopyKind::Text},          {"Name", CopyKind::Text},
      {"Address1", CopyKind::Text},       {"Address2", CopyKind::Text},         {"Address3", CopyKind::Text},
      {"Address4", CopyKind::Text},       {"Phone", CopyKind::Text},            {"Idno", CopyKind::Text},
      {"Description", CopyKind::Text},    {"PaidDate", CopyKind::Text},         {"Paidtillno", CopyKind::Text},
      {"PaidTxTp", CopyKind::Text},       {"PaidDocNo", CopyKind::Text},        {"Cashed", CopyKind::Text},
      {"BaseBranch", CopyKind::Text},     {"Basevoucherno", CopyKind::Text},    {"Basevoucheramnt", CopyKind::Float},
      {"TargetBranch", CopyKind::Text},   {"Targetvoucherno", CopyKind::Text},  {"Targetvoucheramnt", CopyKind::Float},
      {"DTODate", CopyKind::Text},        {"DTOTime", CopyKind::Text},          {"DTOUser", CopyKind::Text},
      {"DTOMacID", CopyKind::Text},       {"Voucherkey", CopyKind::Text},       {"Pensionno", CopyKind::Text},
      {"Externalno", CopyKind::Text},     {"Handlingfee", CopyKind::Float},     {"RetnCounterNo", CopyKind::Text},
      {"OrigInvoiceNo", CopyKind::Text},  {"PickupDate", CopyKind::Text},       {"PickupTime", CopyKind::Text},
      {"CashUpNo", CopyKind::Integer},    {"PickupTill", CopyKind::Text},       {"EmptiesVerified", CopyKind::Text},
      {"ReferenceNo", CopyKind::Text},    {"EMail", CopyKind::Text},            {"OrderNo", CopyKind::Integer},
      {"BufferPeriod", CopyKind::Integer}, {"CCYCode", CopyKind::Text},         {"CCYRateDate", CopyKind::Text},
      {"CCYRate", CopyKind::Float},       {"CCYAmount", CopyKind::Float}};
  return cols;
}

std::string VoucherKey(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return " WHERE [CO] = " + Q(t.CO) + "   AND [VoucherBranch] = " + Q(t.Branch) + "   AND [VoucherNo] = " + Q(t.DocNo);
}

std::string SaleSelect(const SvrContext& ctx) {
  const auto& t = ctx.CurTrig;
  return std::string("SELECT * FROM DEBTxan WITH (NOLOCK)") + " WHERE [CO] = " + Q(t.CO) + "   AND [SourceBranch] = " +
         Q(t.Branch) + "   AND [Account] = " + Q(t.Account) + "   AND [TxTp] = " + Q("POSVSA") +
         "   AND [DocNo] = " + Q(t.Text1);
}

bool ReadFailed(SvrContext& ctx, const std::string& table, const qdb::DbError& e) {
  const std::string what = "[SysUpPosVoucher - sud_ReadSourceRec] Error Reading " + table;
  qshell::sg_Log(ctx, what + "\r" + e.what());
  qshell::sg_TriggerFailed(ctx, what, e.what());
  return false;
}

bool sud_ReadSourceRec(SvrContext& ctx, VoucherUpload& up) {
  try {
    up.voucher = ctx.vData.Branch.Query("SELECT * FROM POSVouchers WITH (NOLOCK) " + VoucherKey(ctx));
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    return ReadFailed(ctx, "POSVOUCHERS", e);
  }
  if (up.voucher.Eof()) {
    ctx.CurTrig.Status = "5";
    ctx.CurTrig.ReturnMsg = "NO POSVouchers Record Found";
    return false;
  }
  try {
    up.sale = ctx.vData.Branch.Query(SaleSelect(ctx));
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    return ReadFailed(ctx, "DEBTxan", e);
  }
  if (up.sale.Eof()) {
    ctx.CurTrig.Status = "5";
    ctx.CurTrig.ReturnMsg = "NO DEBTxan Record Found";
    return false;
  }
  return true;
}

// Updates HQ's row of the voucher, or inserts it.
bool WriteVoucher(SvrContext& ctx, VoucherUpload& up) {
  const auto& cols = VoucherColumns();
  const qsales::CopyColumns updated(cols.begin() + 3, cols.end());
  qshell::sg_ClearSQL(ctx);
  qshell::sg_AddSQL(ctx, "IF EXISTS (" + std::string("SELECT [RecID] FROM POSVouchers WITH (NOLOCK)") +
                             VoucherKey(ctx) + ") " + "UPDATE POSVouchers SET " +
                             qsales::CopyAssignments(updated, up.voucher) + VoucherKey(ctx) + " ELSE " +
                             qsales::CopyInsert("POSVouchers", cols, up.voucher));
  return qshell::sg_ExecSQL(ctx);
}

enum class SaleAtHq { No, Yes, ReadFailed };

// A read that fails must not count as "not there": the sale would be posted twice.
SaleAtHq SaleAlreadyAtHq(SvrContext& ctx) {
  try {
    return ctx.vData.Quenlor.Query(SaleSelect(ctx)).Eof() ? SaleAtHq::No : SaleAtHq::Yes;
  } catch (const qdb::DbConnectionError&) {
    throw;
  } catch (const qdb::DbError& e) {
    const std::string what = "[SysUpPosVoucher - sud_UploadPosVoucher] SQL Error Reading DEBTxan";
    qshell::sg_Log(ctx, what + "\r" + e.what());
    qshell::sg_TriggerFailed(ctx, what, e.what());
    return SaleAtHq::ReadFailed;
  }
}

bool sud_Create_DEBTxan(SvrContext& ctx, VoucherUpload& up) {
  const qdb::ResultSet& r = up.sale;
  up.sale.First();
  up.ap = r["AP"].AsInteger();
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
  const std::string result = t.GenerateSQL();
  if (result != "0") {
    qshell::sg_ShowError(ctx, "100319", result, "SysUpPosVoucher", "sud_Create_DEBTxan");
    qshell::sg_TriggerFailed(ctx, "[SysUpPosVoucher - sud_Create_DEBTxan] Error Creating DEBTxan", result);
    return false;
  }
  qshell::sg_AddSQL(ctx, t.ReturnSQL());
  return true;
}

}  // namespace

bool sud_UploadPosVoucher(SvrContext& ctx) {
  VoucherUpload up;
  if (!sud_ReadSourceRec(ctx, up)) return false;
  // The sale is copied whether or not the voucher row could be written; the
  // trigger reports the voucher's failure at the end.
  const bool voucherWritten = WriteVoucher(ctx, up);
  const std::string voucherError = ctx.LastBatchError;
  auto voucherFailed = [&] {
    qshell::sg_TriggerFailed(ctx, "[SysUpPosVoucher - sud_UploadPosVoucher] Error Writing POSVouchers", voucherError);
    return false;
  };

  qshell::sg_ClearSQL(ctx);
  switch (SaleAlreadyAtHq(ctx)) {
    case SaleAtHq::ReadFailed: return false;
    case SaleAtHq::Yes:
      if (!voucherWritten) return voucherFailed();
      qshell::sg_TriggerDone(ctx, "DEBTxan records already exist!");
      return false;
    case SaleAtHq::No: break;
  }
  if (!sud_Create_DEBTxan(ctx, up)) return false;
  const bool saleWritten = qshell::sg_ExecSQL(ctx);
  const std::string saleError = ctx.LastBatchError;
  const bool recalculated = SysDEBBalance_ReCalc::deb_Calc_OI_Aged_Balance(ctx, ctx.CurTrig.Account, up.ap);
  if (!saleWritten) {
    qshell::sg_TriggerFailed(ctx, "[SysUpPosVoucher - sud_UploadPosVoucher] Error Writing DEBTxan", saleError);
    return false;
  }
  if (!voucherWritten) return voucherFailed();
  if (!recalculated) {
    qshell::sg_TriggerFailed(ctx, "[SysUpPosVoucher - sud_UploadPosVoucher] Error Recalculating DEBBalance",
                             "Account " + ctx.CurTrig.Account);
    return false;
  }
  qshell::sg_TriggerDone(ctx, "Transaction Successfull");
  return true;
}

namespace {
const bool registered = qshell::RegisterProcessor(qshell::Routine::sud_UploadPosVoucher, &sud_UploadPosVoucher);
}  // namespace

}  // namespace SysUpPosVoucher
